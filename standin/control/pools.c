/* Fog's memory: blocks allocated per pool and counted while they live, so that a leak or a double free
 * shows in a test. A free of anything that is no live block of that pool frees nothing: it is counted and
 * recorded as a failed verdict, where the real game might fault. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

typedef struct { void* pool; void* memory; uint32_t size; } sd_block;
enum { POOL_SLACK = 64 };
static sd_block* g_blocks;
static size_t g_block_count, g_block_cap;
static uint32_t g_bad_frees;

STANDIN_API void* standin_pool_alloc(void* pool, uint32_t size)
{
    /* The game's pools answer a block even for 0 bytes. Every block carries zero bytes past its size: a
     * reader that runs past a block (a player data record made before the plug-in's allocation hook was in
     * place, then read as the extended record) meets zeros rather than whatever the heap holds next, so such
     * a run is repeatable. It proves nothing about that read, which is unsound in the game. */
    void* memory = calloc(1, (size ? size : 1) + POOL_SLACK);
    if (!memory) return NULL;
    sd_lock();
    if (g_block_count == g_block_cap) {
        size_t cap = g_block_cap ? g_block_cap * 2 : 64;
        sd_block* grown = (sd_block*)realloc(g_blocks, cap * sizeof *grown);
        if (!grown) {
            sd_unlock();
            free(memory);
            return NULL;
        }
        g_blocks = grown;
        g_block_cap = cap;
    }
    g_blocks[g_block_count++] = (sd_block){pool, memory, size};
    sd_unlock();
    return memory;
}

static int release(void* pool, void* memory, const char* check)
{
    int freed = 0, other_pool = 0;
    sd_lock();
    for (size_t i = g_block_count; i-- > 0;) {
        if (g_blocks[i].memory != memory) continue;
        if (g_blocks[i].pool != pool) {
            other_pool = 1;
            break;
        }
        g_blocks[i] = g_blocks[--g_block_count];
        freed = 1;
        break;
    }
    if (!freed) ++g_bad_frees;
    sd_unlock();
    if (freed) {
        free(memory);
        return 1;
    }
    char detail[128];
    wsprintfA(detail, "%s %p", other_pool ? "a block of another pool:" : "no live block:", memory);
    standin_record_verdict(check, 0, detail);
    return 0;
}

STANDIN_API int standin_pool_free(void* pool, void* memory) { return release(pool, memory, "fog.free_mem"); }

/* Fog::D2FogMemDeAlloc: its own blocks; anything else is the cell-file release's business. */
STANDIN_API int standin_fog_dealloc(void* memory)
{
    int mine = 0;
    sd_lock();
    for (size_t i = 0; i < g_block_count && !mine; ++i) mine = g_blocks[i].memory == memory;
    sd_unlock();
    if (mine) return release(STANDIN_FOG_MEMORY, memory, "fog.mem_dealloc");
    /* Not a cell file either: a bad free, which the cell-file release records as its failed verdict. */
    if (!standin_cellfile_of(memory)) {
        sd_lock();
        ++g_bad_frees;
        sd_unlock();
    }
    return -1;
}

STANDIN_API uint32_t standin_pool_live(void* pool)
{
    uint32_t n = 0;
    sd_lock();
    for (size_t i = 0; i < g_block_count; ++i) n += g_blocks[i].pool == pool;
    sd_unlock();
    return n;
}

STANDIN_API uint32_t standin_pool_bad_frees(void) { return g_bad_frees; }

STANDIN_API void standin_pools_reset(void)
{
    sd_lock();
    for (size_t i = 0; i < g_block_count; ++i) free(g_blocks[i].memory);
    g_block_count = 0;
    g_bad_frees = 0;
    sd_unlock();
}
