#pragma once
// Rune stacking (dormant): a stacked rune ("r01s" to "r33s") is an item whose quantity (stat 70) counts
// the runes it holds. Using a single rune puts it into the player's stack of that rune, or starts one;
// using a stack takes one rune out. Both are one item-use handler in D2Game's item spell table.
#include <windows.h>

#include <string>
#include <unordered_map>

#include "host/game_types.h"

// Rune code ("r05 ", with its blank) to its stack's code ("r05s"), 33 entries.
extern const std::unordered_map<std::string, std::string> RuneToStack;
// Stack code ("r05s") to its rune's code, written without the blank ("r05"), 33 entries.
extern const std::unordered_map<std::string, std::string> StackToRune;

// The item-use handler, in the shape of the game's item spell functions: game in ecx, player in edx,
// then the item, a second unit and three integers (only the item is read). 1 when the used item is
// spent (it went into a stack, or was the last rune of its stack), 0 when it stays.
DWORD __fastcall UseRuneItem(GameStruct* game, UnitAny* player, UnitAny* item, UnitAny* other, DWORD a,
                             DWORD b, DWORD c);

// The first item of the player's inventory chain, in the inventory itself (location byte 0), whose code
// has the value given; null when none. The game is not read.
UnitAny* FindStackItem(GameStruct* game, UnitAny* player, DWORD codeValue);

// Player-facing chat texts of rune stacking.
inline constexpr const wchar_t* AddedToStackText = L"Agregando al stack";
inline constexpr const wchar_t* NewStackText =
    L"No se encontró ningún elemento apilable; se está creando un nuevo stack.";
inline constexpr const wchar_t* InventoryFullText = L"No hay espacio en el inventario.";
inline constexpr const wchar_t* StackFullText = L"No hay espacio en el stack.";
