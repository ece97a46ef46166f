/* The world's part of the ways value moves: the item loader's rule for a taken place and a hireling's
 * life (standin/README.md, "Gold, vendors, hirelings and moves"). */
#include "control.h"

enum {
    UNIT_MODE = 0x10,     /* UnitAny: the unit's mode */
    MONSTER_ALIVE = 1,    /* a monster standing (the game's neutral mode) */
    MONSTER_DEAD = 12,    /* a monster's corpse */
};

static volatile LONG g_load_place = STANDIN_LOAD_PLACE_KEEP;

void sd_value_moves_reset(void) { standin_set_load_place(STANDIN_LOAD_PLACE_KEEP); }

STANDIN_API void standin_set_load_place(int rule)
{
    if (rule >= STANDIN_LOAD_PLACE_KEEP && rule <= STANDIN_LOAD_PLACE_REFUSE) InterlockedExchange(&g_load_place, rule);
}

STANDIN_API int standin_load_place(void) { return (int)g_load_place; }

STANDIN_API void standin_set_hireling_dead(void* hireling, int dead)
{
    sd_unit* u = sd_unit_of(hireling);
    if (u && !u->is_item) *(uint32_t*)(u->any + UNIT_MODE) = dead ? MONSTER_DEAD : MONSTER_ALIVE;
}

STANDIN_API int standin_hireling_dead(void* hireling)
{
    sd_unit* u = sd_unit_of(hireling);
    return u && *(uint32_t*)(u->any + UNIT_MODE) == MONSTER_DEAD;
}
