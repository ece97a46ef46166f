#pragma once
// The game's item-list writer as the stash needs it at D2Game+0x53BA4 and +0xEC230: for a character whose
// extended data is loaded (or that character's hireling) the list is empty, every item, the cursor's
// included, being in the extended save file; for everyone else the game's own writer runs unchanged.
#include <windows.h>

#include "host/game_types.h"

// The game's convention: ecx the buffer, edx the inventory, then six words of which the third is the room
// in bytes. Answers the bytes written or -1, removing the six words.
extern "C" int __fastcall SaveItemListCursorOnly(BYTE* buffer, Inventory* inventory, DWORD unit, DWORD game,
                                                 DWORD room, DWORD a4, DWORD a5, DWORD a6);
// True when the inventory's list leaves out every item: its owner is a player whose extended
// data is loaded, or a unit whose player (D2Game::D2GetPlayerFromPet) is.
bool StripsItemList(Inventory* inventory);
