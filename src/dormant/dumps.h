#pragma once
// Server-side listings and small operations kept beside the item-use handlers (dormant, with no caller
// of their own): a unit's class skills on the standard output, a player's item codes in the chat, a
// potion refusal and a spawn by code text.
#include <windows.h>

#include "host/game_types.h"

// "Skill ID: %d, Level: %d" for each class skill the unit has, one line each on the standard output.
void __stdcall DumpSkills(UnitAny* unit);

// "Item Code: %s" for each item of the player's inventory chain, in the chat (colour 1).
void __stdcall DumpInventory(DWORD ignored, UnitAny* player);

// A skill-function handler that refuses potions: one chat line; answers 0 (nothing done).
DWORD __fastcall RefusePotionUse(void* ignoredEcx, void* ignoredEdx, DWORD a, DWORD b);

// D2Game::D2SpawnItem with the value of a code text ("r05", "r05s").
UnitAny* __stdcall SpawnItemByCode(GameStruct* game, UnitAny* player, const char* code, DWORD a, DWORD b,
                                   DWORD c);

inline constexpr const wchar_t* RefusePotionText = L"¡No puedes usar pociones!";
