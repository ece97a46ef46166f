#pragma once
// One chat line for the player of a character: what happened to its files and what to do.
#include "host/game_types.h"

// Sends the line (format holds one %.15s, the character's name) to the character's client, when it has one.
void TellCharacter(UnitAny* ptChar, const char* format);
