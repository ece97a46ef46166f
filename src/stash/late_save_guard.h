#pragma once
// A stash loaded into a game already running does not install, but a character whose items are in its
// extended file must not be saved by the game alone: its game file would no longer be the one that file
// names, and the next load with the stash would set the file aside. So the save-path call alone is changed,
// and the save of such a character is refused; nothing here reads player data past the game's own record.
#include "host/game_types.h"

void ActivateLateSaveGuard();
bool LateSaveGuardActive();
// True (logged, the player told) when the game must not write this character's file.
bool LateSaveGuardRefuses(UnitAny* ptChar);
