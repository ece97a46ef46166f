/* The stand-in's own item encoding (standin/README.md, "Items in a save"), written by
 * D2Common::D2SaveItem and read by D2Game::D2LoadInventory: variable length like the game's items, and
 * carrying each item's serial, class, quality, page, node page, place and stats, so that a test can tell
 * which item came back where. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

enum {
    ITEM_TAG = 0x49,        /* 'I' */
    ITEM_FIXED = 18,        /* tag, length, serial, class, quality, page, node, column, row, flags, body */
    FLAG_UNIQUE = 1,        /* the unique index follows */
    FLAG_CURSOR = 2,        /* the item was its owner's cursor item */
    STAT_SIZE = 8,          /* id (16 bits), index (16 bits), value (32 bits) */
    LIST_HEADER = 4,        /* "JM", count */
};

static void put16(uint8_t* p, uint32_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static void put32(uint8_t* p, uint32_t v) { put16(p, v); put16(p + 2, v >> 16); }
static uint32_t get16(const uint8_t* p) { return p[0] | (uint32_t)p[1] << 8; }
static uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

STANDIN_API uint32_t standin_encode_item(void* item, uint8_t* buffer, uint32_t room)
{
    sd_unit* i = sd_unit_of(item);
    if (!i || !i->is_item || !buffer) return 0;
    sd_lock();
    uint32_t quality = *(uint32_t*)(i->data + ITEM_QUALITY);
    uint32_t flags = (quality == 7 ? FLAG_UNIQUE : 0) | (i->on_cursor ? FLAG_CURSOR : 0);
    uint32_t n = ITEM_FIXED + (flags & FLAG_UNIQUE ? 4 : 0) + 1 + STAT_SIZE * (uint32_t)i->nstats;
    if (room < n || IsBadWritePtr(buffer, n)) {
        sd_unlock();
        return 0;
    }
    uint8_t* p = buffer;
    p[0] = ITEM_TAG;
    put16(p + 1, n);
    put32(p + 3, i->serial);
    put32(p + 7, *(uint32_t*)(i->any + 0x04));
    p[11] = (uint8_t)quality;
    p[12] = i->data[ITEM_LOCATION];
    p[13] = i->data[ITEM_NODE];
    p[14] = (uint8_t)*(uint32_t*)(i->position + 12);
    p[15] = (uint8_t)*(uint32_t*)(i->position + 16);
    p[16] = (uint8_t)flags;
    p[17] = i->data[ITEM_BODY];
    p += ITEM_FIXED;
    if (flags & FLAG_UNIQUE) {
        put32(p, *(uint32_t*)(i->data + ITEM_UNIQUE));
        p += 4;
    }
    *p++ = (uint8_t)i->nstats;
    for (int k = 0; k < i->nstats; ++k, p += STAT_SIZE) {
        put16(p, i->stats[k].stat);
        put16(p + 2, (uint32_t)i->stats[k].index);
        put32(p + 4, (uint32_t)i->stats[k].value);
    }
    sd_unlock();
    return n;
}

/* The length of a well-formed item record at p with `left` bytes readable, or 0. */
static uint32_t record_length(const uint8_t* p, uint32_t left)
{
    if (left < ITEM_FIXED + 1 || p[0] != ITEM_TAG) return 0;
    uint32_t n = get16(p + 1);
    if (n > left) return 0;
    uint32_t stats_at = ITEM_FIXED + (p[16] & FLAG_UNIQUE ? 4 : 0);
    if (stats_at + 1 > n) return 0;
    uint32_t count = p[stats_at];
    return n == stats_at + 1 + STAT_SIZE * count && count <= SD_MAX_STATS ? n : 0;
}

static void record_held(sd_unit* target, sd_unit* item, const char* where)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    sd_text_printf(&t, "{\"load\":\"%s\",\"unit\":%u,\"serial\":%u}", where, *(uint32_t*)(target->any + 0x0C),
                   item->serial);
    sd_record_line(&t);
}

/* Puts a loaded item where it was saved (a cursor item back on an empty cursor). When that place is taken
 * or off the grid, the world's rule (standin_set_load_place) decides: keep it in the target's chain with
 * its saved page and place but covering no cell (held), where every walk and save still finds it; or
 * first try the first free place of the same page; or refuse the list (answers 0). Never the cursor for a
 * place taken, whose item a save keeps apart. */
static int place_loaded(sd_unit* target, sd_unit* item, uint32_t page, uint32_t x, uint32_t y, int cursor)
{
    void* inv = target->inventory;
    if (cursor && !standin_cursor_item(inv) && standin_set_cursor_item(inv, item)) return 1;
    if (standin_inv_add(inv, item, x, y, page)) return 1;
    int rule = standin_load_place();
    if (rule == STANDIN_LOAD_PLACE_REFUSE) {
        record_held(target, item, "refused");
        return 0;
    }
    uint32_t fx, fy;
    if (rule == STANDIN_LOAD_PLACE_ELSEWHERE && standin_inv_free_place(inv, item, page, &fx, &fy) &&
        standin_inv_add(inv, item, fx, fy, page)) {
        record_held(target, item, "moved");
        return 1;
    }
    sd_lock();
    sd_chain_item(target, item);
    item->placed = 0;
    sd_unlock();
    record_held(target, item, "held");
    return 1;
}

/* A refused list leaves the target as it was: the items it read so far are taken out again. */
static void take_out(sd_unit* target, sd_unit** loaded, uint32_t n)
{
    for (uint32_t k = 0; k < n; ++k) standin_inv_remove(target->inventory, loaded[k]);
}

STANDIN_API uint32_t standin_load_items(void* target, const uint8_t* data, uint32_t size, uint32_t* read)
{
    if (read && !IsBadWritePtr(read, 4)) *read = 0;
    sd_unit* t = sd_unit_of(target);
    /* The buffer is the caller's; a pointer the stand-in cannot read is refused, never read. */
    if (!t || !data || size < LIST_HEADER || size > (64u << 20) || IsBadReadPtr(data, size)) return 1;
    if (data[0] != 'J' || data[1] != 'M') return 1;
    uint32_t count = get16(data + 2);
    /* The whole list is checked before any item is made: a bad list leaves the target as it was. */
    uint32_t at = LIST_HEADER;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t n = record_length(data + at, size - at);
        if (!n) return 1;
        at += n;
    }
    sd_unit** loaded = (sd_unit**)malloc(sizeof *loaded * (count ? count : 1));
    if (!loaded) return 1;
    at = LIST_HEADER;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* p = data + at;
        at += get16(p + 1);
        standin_item fields;
        memset(&fields, 0, sizeof fields);
        fields.serial = get32(p + 3);
        fields.quality = p[11];
        fields.page = p[12];  /* kept as stored by an item that finds no place */
        fields.node_page = p[13];
        fields.has_position = 1;
        fields.column = p[14];
        fields.row = p[15];
        fields.body_location = p[17];
        const uint8_t* s = p + ITEM_FIXED;
        if (p[16] & FLAG_UNIQUE) {
            fields.unique_index = get32(s);
            s += 4;
        }
        sd_unit* item = (sd_unit*)standin_add_item(get32(p + 7), sd_next_item_id(), &fields);
        if (!item) { /* no memory: take out what this list put in, as for a refused place */
            take_out(t, loaded, k);
            free(loaded);
            return 1;
        }
        for (uint32_t c = *s++; c; --c, s += STAT_SIZE)
            standin_set_stat(item, get16(s), (int16_t)get16(s + 2), (int32_t)get32(s + 4));
        loaded[k] = item;
        if (!place_loaded(t, item, p[12], p[14], p[15], (p[16] & FLAG_CURSOR) != 0)) {
            take_out(t, loaded, k);
            free(loaded);
            return 1;
        }
    }
    free(loaded);
    if (read && !IsBadWritePtr(read, 4)) *read = at;
    return 0;
}
