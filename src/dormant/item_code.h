#pragma once
// Item codes: the four bytes at offset 0x80 of an item class's ItemBIN record ("r01 ", "r01s", "hp1 ").
// The field is four bytes with no terminator of its own, so a code is read as at most four bytes.
#include <windows.h>

#include <string>

#include "host/game_types.h"

// The code of an item class's record: at most its four bytes, a NUL among them ending it.
std::string ItemCodeText(const ItemBIN* record);

// The 32-bit value the game's item routines take for a code text: four bytes, a NUL or the end of the
// text counting as a blank (0x20) for the rest, byte i (sign-extended) shifted into bits 8i and up and
// the four combined with OR. "r01" and "r01 " have the same value.
DWORD ItemCodeValue(const char* text);

// The most items of the class one stack may hold: the 32-bit word at offset 0xEC of its ItemBIN record
// (the item table's maximum stack); 0 when the table sets none.
DWORD ItemMaxStack(const ItemBIN* record);
