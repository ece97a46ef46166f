/* D2Game.dll: every bound routine of its layout file records its call; the server-side item handling
 * around the dormant GameItemRecord's site is runnable. */
#include "module.h"

void __cdecl d2game_item_stack(void* item) SD_SYMBOL(d2game_item_stack);

/* arg: the item (the value beside it is the world's, standin_set_stack_value). */
static int run_item_stack(uintptr_t arg) { d2game_item_stack((void*)arg); return 0; }

static const standin_entry kEntries[] = {
    {"item_stack", run_item_stack}, /* GameItemRecord's call at +0xAD291 */
};

SD_MODULE("D2Game.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
