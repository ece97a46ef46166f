/* Fog's memory: blocks allocated per pool and counted while they live, so that a leak or a double free
 * shows in a test. A free of anything that is no live block of that pool frees nothing: it is counted and
 * recorded as a failed verdict, where the real game might fault. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

typedef struct { void* pool; void* memory; uint32_t size; } sd_block;
enum { POOL_SLACK = 64, POOL_GUARD = 0xFD };
static sd_block* g_blocks;
static size_t g_block_count, g_block_cap;
static uint32_t g_bad_frees, g_bad_writes;

/* The guard bytes behind a block as they were made; 0 (and counted, with a failed verdict) when not. */
static int guard_intact(const sd_block* b)
{
    const uint32_t usable = b->size ? b->size : 1;
    const uint8_t* guard = (const uint8_t*)b->memory + usable;
    for (uint32_t i = 0; i < POOL_SLACK; ++i)
        if (guard[i] != POOL_GUARD) {
            char detail[96];
            wsprintfA(detail, "written past a block of %u bytes at %p (+%u)", b->size, b->memory, usable + i);
            standin_record_verdict("fog.guard", 0, detail);
            return 0;
        }
    return 1;
}

STANDIN_API void* standin_pool_alloc(void* pool, uint32_t size)
{
    /* The game's pools answer a block even for 0 bytes. Every block is followed by guard bytes, checked
     * when it is freed: a write past the block (a player data record made before the plug-in's allocation
     * hook was in place, then written as the extended record) counts a bad write and fails a verdict, and
     * a read past it meets no zeros but the guard's bytes, pointers that lead nowhere. */
    const uint32_t usable = size ? size : 1;
    void* memory = malloc(usable + POOL_SLACK);
    if (memory) {
        memset(memory, 0, usable);
        memset((uint8_t*)memory + usable, POOL_GUARD, POOL_SLACK);
    }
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
    sd_block freed_block = {0};
    sd_lock();
    for (size_t i = g_block_count; i-- > 0;) {
        if (g_blocks[i].memory != memory) continue;
        if (g_blocks[i].pool != pool) {
            other_pool = 1;
            break;
        }
        freed_block = g_blocks[i];
        g_blocks[i] = g_blocks[--g_block_count];
        freed = 1;
        break;
    }
    if (!freed) ++g_bad_frees;
    sd_unlock();
    if (freed) {
        if (!guard_intact(&freed_block)) {
            sd_lock();
            ++g_bad_writes;
            sd_unlock();
        }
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

STANDIN_API uint32_t standin_pool_bad_writes(void) { return g_bad_writes; }

STANDIN_API void standin_pools_reset(void)
{
    sd_lock();
    for (size_t i = 0; i < g_block_count; ++i) free(g_blocks[i].memory);
    g_block_count = 0;
    g_bad_frees = 0;
    g_bad_writes = 0;
    sd_unlock();
}
