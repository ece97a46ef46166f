/* Game.exe's commands of the ways value moves (see standin/README.md, "Gold, vendors, hirelings and
 * moves"): the player's gold, an item moved by serial, the item loader's rule for a taken place, and a
 * plug-in loaded into the game already running. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"

enum { STAT_GOLD = 14 };

static uint32_t number(const char* s) { return (uint32_t)strtoul(s, NULL, 0); }

static int enough(int argc, int i, int n, const char* key)
{
    if (i + n < argc) return 1;
    fprintf(stderr, "--set %s needs %d argument(s)\n", key, n);
    return 0;
}

static void* player_made(void)
{
    void* p = standin_player();
    if (!p) {
        p = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
        standin_set_player(p);
    }
    return p;
}

int set_value_key(game_state* g, const char* key, int argc, char** argv, int* i)
{
    (void)g;
    if (strcmp(key, "gold") == 0 && enough(argc, *i, 1, key)) {
        /* N: the player's gold, stat 14 */
        standin_set_stat(player_made(), STAT_GOLD, 0, (int32_t)strtol(argv[++*i], NULL, 0));
        return 0;
    }
    if (strcmp(key, "load-place") == 0 && enough(argc, *i, 1, key)) {
        const char* rule = argv[++*i];
        int r = strcmp(rule, "keep") == 0        ? STANDIN_LOAD_PLACE_KEEP
                : strcmp(rule, "elsewhere") == 0 ? STANDIN_LOAD_PLACE_ELSEWHERE
                : strcmp(rule, "refuse") == 0    ? STANDIN_LOAD_PLACE_REFUSE
                                                 : -1;
        if (r < 0) {
            fprintf(stderr, "--set load-place: %s is none of keep, refuse, elsewhere\n", rule);
            return -1;
        }
        standin_set_load_place(r);
        return 0;
    }
    if (strcmp(key, "move-item") == 0 && enough(argc, *i, 5, key)) {
        /* SERIAL OWNER (player, hireling, cursor) PAGE X Y */
        const char* owner = argv[*i + 2];
        standin_item_move move;
        memset(&move, 0, sizeof move);
        move.serial = number(argv[*i + 1]);
        move.owner = strcmp(owner, "player") == 0     ? STANDIN_MOVE_TO_PLAYER
                     : strcmp(owner, "hireling") == 0 ? STANDIN_MOVE_TO_HIRELING
                     : strcmp(owner, "cursor") == 0   ? STANDIN_MOVE_TO_CURSOR
                                                      : 0xFFFFFFFFu;
        if (move.owner == 0xFFFFFFFFu) {
            fprintf(stderr, "--set move-item: %s is none of player, hireling, cursor\n", owner);
            return -1;
        }
        move.page = number(argv[*i + 3]);
        move.x = number(argv[*i + 4]);
        move.y = number(argv[*i + 5]);
        if (standin_run("move_item", (uintptr_t)&move) == -1) return -1;
        printf("move-item %s: %s\n", argv[*i + 1], move.placed ? "placed" : "refused");
        *i += 5;
        return 0;
    }
    return 1;
}

int run_value_routine(const char* routine)
{
    if (strcmp(routine, "gold") != 0) return 1;
    void* player = standin_player();
    if (!player) {
        fprintf(stderr, "--run gold: no player\n");
        return -1;
    }
    printf("gold: %d\n", (int)standin_stat(player, STAT_GOLD, 0));
    return 0;
}

/* --load-plugin [NAME]: as an injector loads the plug-in into a game already running, everything made
 * before it (the player, its data record, loaded characters) made without it. */
int load_plugin_now(game_state* g, int argc, char** argv, int* i)
{
    const char* name = g->plugin_name;
    if (*i + 1 < argc && strncmp(argv[*i + 1], "--", 2) != 0) name = argv[++*i];
    if (g->plugin) {
        printf("plugin %s already loaded\n", name);
        return 0;
    }
    fflush(stdout);
    g->plugin_name = name;
    g->plugin = LoadLibraryA(name);
    if (g->plugin)
        printf("plugin %s loaded at 0x%08lX into the running game\n", name, (unsigned long)(uintptr_t)g->plugin);
    else
        printf("plugin %s not loaded (error %lu)\n", name, (unsigned long)GetLastError());
    fflush(stdout);
    return 0;
}
