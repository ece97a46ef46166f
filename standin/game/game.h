/* Game.exe's parts: the command language and the reports. */
#ifndef STANDIN_GAME_H
#define STANDIN_GAME_H

#include <windows.h>

#include "standin.h"

/* The modules the game loads at start (the video modules only when asked). */
extern const char* const kStartModules[];
extern const char* const kAllModules[];
extern const int kStartModuleCount, kAllModuleCount;

typedef struct game_state {
    HMODULE plugin;
    const char* plugin_name;
    int load_plugin;
    int launched;     /* --launched: a launcher loaded the plug-in before Game.exe's code ran */
    void* last_item;
    void* items[64];  /* every item set, in order (--run ROUTINE item:N) */
    int item_count;
} game_state;

/* Runs one command at argv[*i] (advancing *i past its arguments); after_plugin tells the phase.
 * Returns 0 on success, 1 when the command needs the plug-in (not yet loaded), -1 on a bad command. */
int run_command(game_state* g, int argc, char** argv, int* i, int after_plugin);
int command_needs_plugin(const char* name);
int command_is_setup(const char* name);
/* The world keys of item text records, rooms, levels and map positions: 0 done, -1 a bad one, 1 not one
 * of them. */
int set_place_key(game_state* g, const char* key, int argc, char** argv, int* i);

/* The world keys of gold, item moves and the loader's rule for a taken place: 0 done, -1 a bad one, 1 not
 * one of them. */
int set_value_key(game_state* g, const char* key, int argc, char** argv, int* i);
/* --run gold: 0 done, -1 a bad one, 1 not one of Game.exe's own routines. */
int run_value_routine(const char* routine);
/* --load-plugin [NAME]: the plug-in loaded now, into the game already running. */
int load_plugin_now(game_state* g, int argc, char** argv, int* i);

void report_startup(game_state* g);
void report_launched(game_state* g);
void report_changes(void);
void report_unload(game_state* g);
const char* protection_name(DWORD protect);
void code_section(HMODULE module, BYTE** start, DWORD* size);
#endif
