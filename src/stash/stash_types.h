#pragma once
// The stash's records: one page (Stash) and the stash's extension of the game's player data
// (StashPlayerData, 28 bytes at player data + 0x16C), with the build-time settings of the pages and the
// offsets of the game records the stash reads.
#include <windows.h>

#include <cstddef>

#include "host/game_records.h"
#include "host/game_types.h"

struct Stash {
    DWORD id;              // number within its row, from 0, never repeated within a character
    DWORD flags;           // StashShared, StashIndex, StashMainIndex
    char* name;            // owned copy, null for no name
    UnitAny* ptListItem;   // first item while the page is not current, chained through the item's next link
    Stash* previousStash;
    Stash* nextStash;
};

struct StashPlayerData {
    DWORD extFlags;        // ExtLoaded, ExtShowShared
    DWORD reserved;        // always 0; the parameter of update message 25
    DWORD nextSelfId;
    DWORD nextSharedId;
    Stash* currentStash;
    Stash* selfStash;
    Stash* sharedStash;
};
static_assert(sizeof(StashPlayerData) == 28);

constexpr DWORD StashShared = 1;       // flags bit 0: the page belongs to the shared row
constexpr DWORD PersonalRow = 0;       // a row named as its flag bit: the personal row, or StashShared
constexpr DWORD StashIndex = 2;        // flags bit 1: an index page
constexpr DWORD StashMainIndex = 4;    // flags bit 2: a main index page (only with bit 1)
constexpr DWORD StashSwapped = 8;      // flags bit 3: only in update messages

constexpr DWORD ExtLoaded = 1;         // extFlags bit 0: the extended data was loaded and will be saved
constexpr DWORD ExtShowShared = 4;     // extFlags bit 2: the stash window shows the shared row

constexpr BYTE StashItemPage = 4;      // the item page of the game's stash grid

// Build-time settings (stash_settings.cpp).
extern DWORD maxSelfPages;       // 99: a personal page numbered this or more has no next page
extern DWORD nbPagesPerIndex;    // 10
extern DWORD nbPagesPerIndex2;   // 100
extern DWORD ShowSharedOnEntry;  // 0


// The player's stash extension, or null for a null unit, a unit that is no player, no player data, or a
// record the stash's allocation did not make (made before the plug-in came: it has no room for one).
StashPlayerData* GetStashData(UnitAny* ptChar);
Inventory* CharInventory(UnitAny* ptChar);
GameStruct* CharGame(UnitAny* ptChar);
void* CharPool(UnitAny* ptChar);   // the memory pool of the character's game, null without a game
const char* CharName(UnitAny* ptChar);  // the text at the start of the player data, null without one

// An item's next link (item data + 0x64), which chains inventories and page lists alike.
UnitAny* NextLinked(UnitAny* item);
void SetNextLinked(UnitAny* item, UnitAny* next);
