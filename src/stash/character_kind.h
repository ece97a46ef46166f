#pragma once
// The kind of a character that decides which shared row it sees: hardcore or softcore, expansion or
// classic, from the status the game keeps with the character's client (the .d2s status byte).
#include <windows.h>

#include "host/game_types.h"

constexpr BYTE StatusHardcore = 0x04;
constexpr BYTE StatusExpansion = 0x20;
constexpr BYTE KindBits = StatusHardcore | StatusExpansion;

// The character's kind bits (StatusHardcore, StatusExpansion); false for a character without a client,
// whose kind the game has not told.
bool CharacterKindOf(UnitAny* ptChar, BYTE& kind);
// "softcore expansion", "hardcore classic", ...
const char* KindWords(BYTE kind);
