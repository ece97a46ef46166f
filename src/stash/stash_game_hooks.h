#pragma once
// The stash's hooks into the rest of the game: room for the stash's extension in the player data and its
// release, the game's release walks continued through the pages, the page switch before the game acts on
// a stash item, the row shown on entering a game, and the rule for unique items a character may carry
// only once. InstallMultiPageStash runs the two installers last, InstallStashDataHooks first.
#include <windows.h>

#include "host/game_types.h"

void InstallStashDataHooks();
void InstallCarryOneHooks();

// Non-zero refuses the item move. item may be null: then itemId is looked up in the character's game, and
// an id that resolves to nothing allows the move. page is the item page the move goes to; onto the stash
// page (4) a move is always allowed.
extern "C" DWORD __stdcall CheckCarryOne(UnitAny* ptChar, UnitAny* item, DWORD itemId, DWORD page);

// The inventory item after item; after the last, the first item of the next page that holds any, personal
// row first, whose list the page gives up (the walk takes its items over). Null at the end, and for a
// unit that is no player with stash data.
extern "C" UnitAny* __stdcall NextItemAcrossPages(UnitAny* ptChar, UnitAny* item);

// In a game with the flag at GameStruct+0x70, a stash item on a page that is not current: that page
// becomes current (and the client is told).
extern "C" void __stdcall ItemOnOtherPage(UnitAny* item, UnitAny* ptChar);

// A character enters a game: with the game flag, the row ShowSharedOnEntry names is shown from its
// first page; the client always gets update message 25.
extern "C" void __stdcall OnEnterGame(UnitAny* ptChar);

// In place of the game's Fog::D2AllocMem and Fog::D2FreeMem calls for a player's data in D2Common, with
// their arguments: the record is 28 bytes longer, those bytes zero; on release every page and page name
// goes first (the items are the game's).
void* __fastcall AllocPlayerData(void* pool, DWORD size, const char* file, DWORD line, DWORD flags);
void __fastcall FreePlayerData(void* pool, void* memory, const char* file, DWORD line, DWORD flags);

// The entry stubs (stash_hook_stubs.S); only their addresses are used from C++.
extern "C" {
void SetItemPageCarryStub();    // D2Game+0xCF1E2, the call of D2Common::D2SetItemPage
void GetItemPageCarryStub();    // D2Game+0xD10C7, the call of D2Common::D2GetItemPage
void CanPutItemCarryStub();     // D2Game+0xD7B74, the call of D2Common::D2CanPutItemInInv
void StashItemSkipStub();       // D2Game+0xD211B
void ItemOnOtherPageEsiStub();  // D2Game+0x9BB91, the item in esi
void ItemOnOtherPageEcxStub();  // D2Game+0x9BBF1, the item in ecx
void EnterGameStub();           // D2Game+0x4BF12
void NextItemServerStub();      // D2Game+0xE1161, the call of D2Common::D2GetNextInventoryItem
void NextItemClientStub();      // D2Client+0xA5C93, the same call on the client
}
