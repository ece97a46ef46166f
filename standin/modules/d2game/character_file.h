/* D2Game.dll's character file (standin/README.md, "Characters: save and load"): the routines of its
 * layout file that build, write and read it, and the entries that save, load and end a character. */
#ifndef D2GAME_CHARACTER_FILE_H
#define D2GAME_CHARACTER_FILE_H

#include "module.h"

int d2game_run_save_character(uintptr_t character);
int d2game_run_load_character(uintptr_t name);
int d2game_run_join_character(uintptr_t name);
int d2game_run_join_no_character(uintptr_t arg);
int d2game_run_end_character(uintptr_t character);

#endif
