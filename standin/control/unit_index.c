/* The world's indexes of its live units, as the game keeps its unit hash tables: every unit by its
 * address (to tell the world's units from any other pointer a routine is handed), by side, type and id
 * (the game's lookups by id), and items by side and serial. Chained hash tables whose links live in the
 * units; a table doubles when it holds as many units as buckets, so a lookup walks one short chain
 * whatever the number of units made and freed before. Like the game's tables they are touched on the
 * game's thread: changes take the world's lock against each other, lookups take none. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

typedef struct sd_index {
    sd_unit** buckets;
    size_t size;   /* a power of two, 0 before the first unit */
    size_t count;
    size_t link;   /* offset of the unit's link for this index */
    size_t at;     /* offset of the unit's pointer to the link that points at it */
    uint32_t (*hash)(const sd_unit* u);
} sd_index;

static uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    return h ^ (h >> 16);
}

static uint32_t key_of_address(uintptr_t p) { return mix((uint32_t)p >> 4); }
static uint32_t key_of_id(uint32_t side, uint32_t type, uint32_t id) { return mix(id * 31u + type * 7u + side); }
static uint32_t key_of_serial(uint32_t side, uint32_t serial) { return mix(serial * 3u + side); }

static uint32_t hash_address(const sd_unit* u) { return key_of_address((uintptr_t)u); }
static uint32_t hash_id(const sd_unit* u) { return key_of_id(u->side, u->index_type, u->index_id); }
static uint32_t hash_serial(const sd_unit* u) { return key_of_serial(u->side, u->serial); }

static sd_index g_by_address = {NULL, 0, 0, offsetof(sd_unit, next_by_address), offsetof(sd_unit, at_by_address),
                                 hash_address};
static sd_index g_by_id = {NULL, 0, 0, offsetof(sd_unit, next_by_id), offsetof(sd_unit, at_by_id), hash_id};
static sd_index g_by_serial = {NULL, 0, 0, offsetof(sd_unit, next_by_serial), offsetof(sd_unit, at_by_serial),
                                hash_serial};

static sd_unit** link_of(const sd_index* x, sd_unit* u) { return (sd_unit**)((uint8_t*)u + x->link); }
static sd_unit*** at_of(const sd_index* x, sd_unit* u) { return (sd_unit***)((uint8_t*)u + x->at); }

/* Puts u where `at` points (a bucket's head or a unit's link), before what was there. */
static void link_at(const sd_index* x, sd_unit** at, sd_unit* u)
{
    sd_unit* next = *at;
    *link_of(x, u) = next;
    if (next) *at_of(x, next) = link_of(x, u);
    *at = u;
    *at_of(x, u) = at;
}

/* Appends at the end of the unit's chain, so units of one key keep the order they were indexed in. */
static void append(sd_index* x, sd_unit** buckets, size_t size, sd_unit* u)
{
    sd_unit** at = &buckets[x->hash(u) & (size - 1)];
    while (*at) at = link_of(x, *at);
    link_at(x, at, u);
}

/* A doubled table splits each chain in two, in order, through the two chains' ends: units of one key
 * (items of one serial) are never walked again, whatever their number. */
static int grow(sd_index* x)
{
    size_t size = x->size ? x->size * 2 : 1024;
    sd_unit** buckets = (sd_unit**)calloc(size, sizeof *buckets);
    if (!buckets) return 0;
    for (size_t b = 0; b < x->size; ++b) {
        sd_unit** ends[2] = {&buckets[b], &buckets[b + x->size]};
        for (sd_unit* u = x->buckets[b]; u;) {
            sd_unit* next = *link_of(x, u);
            sd_unit*** end = &ends[(x->hash(u) & (size - 1)) != b];
            link_at(x, *end, u);
            *end = link_of(x, u);
            u = next;
        }
    }
    free(x->buckets);
    x->buckets = buckets;
    x->size = size;
    return 1;
}

static int insert(sd_index* x, sd_unit* u, int at_front)
{
    if (x->count >= x->size && !grow(x)) return 0;
    if (at_front) {
        link_at(x, &x->buckets[x->hash(u) & (x->size - 1)], u);
    } else {
        append(x, x->buckets, x->size, u);
    }
    ++x->count;
    return 1;
}

/* A unit not in the index (its link's pointer empty) is left alone. */
static void erase(sd_index* x, sd_unit* u)
{
    sd_unit** at = *at_of(x, u);
    if (!at) return;
    sd_unit* next = *link_of(x, u);
    *at = next;
    if (next) *at_of(x, next) = at;
    *link_of(x, u) = NULL;
    *at_of(x, u) = NULL;
    --x->count;
}

int sd_index_add(sd_unit* u)
{
    sd_lock();
    int ok = insert(&g_by_address, u, 1);
    if (ok && !insert(&g_by_id, u, 0)) {
        erase(&g_by_address, u);
        ok = 0;
    }
    if (ok && u->is_item && !insert(&g_by_serial, u, 1)) {
        erase(&g_by_id, u);
        erase(&g_by_address, u);
        ok = 0;
    }
    sd_unlock();
    return ok;
}

void sd_index_remove(sd_unit* u)
{
    sd_lock();
    if (u->is_item) erase(&g_by_serial, u);
    erase(&g_by_id, u);
    erase(&g_by_address, u);
    sd_unlock();
}

void sd_index_reserial(sd_unit* u, uint32_t serial)
{
    sd_lock();
    if (u->is_item) erase(&g_by_serial, u);
    u->serial = serial;
    if (u->is_item) insert(&g_by_serial, u, 1);
    sd_unlock();
}

sd_unit* sd_index_unit(const void* p)
{
    if (!p || !g_by_address.size) return NULL;
    for (sd_unit* u = g_by_address.buckets[key_of_address((uintptr_t)p) & (g_by_address.size - 1)]; u;
         u = u->next_by_address)
        if ((const void*)u == p) return u;
    return NULL;
}

sd_unit* sd_index_find(uint32_t side, uint32_t type, uint32_t id)
{
    if (!g_by_id.size) return NULL;
    for (sd_unit* u = g_by_id.buckets[key_of_id(side, type, id) & (g_by_id.size - 1)]; u; u = u->next_by_id)
        if (u->side == side && u->index_type == type && u->index_id == id) return u;
    return NULL;
}

sd_unit* sd_index_latest_serial(uint32_t side, uint32_t serial)
{
    if (!g_by_serial.size) return NULL;
    for (sd_unit* u = g_by_serial.buckets[key_of_serial(side, serial) & (g_by_serial.size - 1)]; u;
         u = u->next_by_serial)
        if (u->side == side && u->serial == serial) return u;
    return NULL;
}

size_t sd_index_count(void) { return g_by_address.count; }

size_t sd_index_units(sd_unit** out, size_t cap)
{
    size_t n = 0;
    sd_lock();
    for (size_t b = 0; b < g_by_address.size; ++b)
        for (sd_unit* u = g_by_address.buckets[b]; u; u = u->next_by_address) {
            if (n < cap) out[n] = u;
            ++n;
        }
    sd_unlock();
    return n;
}

sd_unit* sd_unit_of(void* p) { return sd_index_unit(p); }

uint8_t* sd_player_data(sd_unit* u)
{
    if (!u) return NULL;
    uint8_t* data = *(uint8_t**)(u->any + UNIT_DATA);
    return data && !IsBadWritePtr(data, PLAYER_DATA_SIZE) ? data : NULL;
}

/* An inventory record is a unit's own: the unit is found from its address. */
sd_unit* sd_unit_of_inventory(void* inventory)
{
    if (!inventory) return NULL;
    sd_unit* u = sd_index_unit((uint8_t*)inventory - offsetof(sd_unit, inventory));
    return u && (void*)u->inventory == inventory ? u : NULL;
}
