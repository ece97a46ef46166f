/* D2Game.dll's ways to move value (standin/README.md, "Gold, vendors, hirelings and moves"): a sale to a
 * vendor, an item moved between the character's grids, its hireling and its cursor, a hireling's death,
 * and the save of every player of a game. */
#ifndef D2GAME_VALUE_MOVES_H
#define D2GAME_VALUE_MOVES_H

#include "module.h"

int d2game_run_sell(uintptr_t item);
int d2game_run_move_item(uintptr_t move);
int d2game_run_hireling_dies(uintptr_t character);
int d2game_run_hireling_revives(uintptr_t character);
int d2game_run_save_game(uintptr_t game);
/* The character's hired hireling as the game keeps it, alive or dead (its save and load use it); the
 * game's D2GetPlayerPet answers only a living one. */
void* __cdecl d2game_hireling_of(void* character);

#endif
