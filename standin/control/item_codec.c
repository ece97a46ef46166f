/* The item encoding D2Common::D2SaveItem writes and D2Game::D2LoadInventory reads: the 1.13c bit-packed
 * item record as public documentation of the .d2s format describes it (../shared/public-d2s-layout.md,
 * standin/README.md "Items in a save"). Every stand-in item is an extended item: its serial is the record's
 * 32-bit id, the identity the game keeps in that field too, so a test can tell which item came back where. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

enum {
    LIST_HEADER = 4,            /* "JM", count */
    ITEM_MOST = 1024,           /* no stand-in record comes near: 64 stats of at most 57 bits */
    FLAG_IDENTIFIED = 1u << 4,
    FLAG_SOCKETED = 1u << 11,
    FLAG_EAR = 1u << 16,
    FLAG_SIMPLE = 1u << 21,
    FLAG_ALWAYS = 1u << 23,     /* set on every item of a 1.13c save */
    FLAG_PERSONALIZED = 1u << 24,
    FLAG_RUNEWORD = 1u << 26,
    ITEM_VERSION = 101,
    LOCATION_STORED = 0, LOCATION_EQUIPPED = 1, LOCATION_BELT = 2, LOCATION_CURSOR = 4,
    NODE_STORED = 1, NODE_BELT = 2, NODE_BODY = 3,
    PAGE_BODY = 0xFF,
    CODE_DIGITS = 3,            /* class id in base 36, most significant first, then a blank */
    CLASS_MOST = 36 * 36 * 36 - 1,
    ITEM_LEVEL = 1,             /* the stand-in keeps no item level */
    QUALITY_LOW = 1, QUALITY_SUPERIOR = 3, QUALITY_MAGIC = 4, QUALITY_SET = 5, QUALITY_RARE = 6,
    QUALITY_UNIQUE = 7, QUALITY_CRAFTED = 8,
    STAT_END = 0x1FF,
};

/* Property widths: the 1.13c ItemStatCost save bits and save add public sources give; every other stat the
 * stand-in's own choice, wide enough for its stats (index 16 bits, value 32 bits as stored). */
typedef struct { uint32_t stat, param_bits, bits, add; } stat_width;
static const stat_width k_known_widths[] = {
    {0, 0, 8, 32}, {1, 0, 7, 32}, {2, 0, 7, 32}, {3, 0, 7, 32}, /* strength, energy, dexterity, vitality */
    {7, 0, 9, 32}, {9, 0, 8, 32},                               /* maxhp, maxmana */
    {39, 0, 8, 50}, {41, 0, 8, 50}, {43, 0, 8, 50}, {45, 0, 8, 50}, /* fire, lightning, cold, poison resist */
};
static const stat_width k_other_width = {0, 16, 32, 0};

static stat_width width_of(uint32_t stat)
{
    for (size_t k = 0; k < sizeof k_known_widths / sizeof k_known_widths[0]; ++k)
        if (k_known_widths[k].stat == stat) return k_known_widths[k];
    stat_width w = k_other_width;
    w.stat = stat;
    return w;
}

/* Bits least significant first: bit p is bit p%8 of byte p/8. The reader never reads past its size nor
 * a byte it cannot read, and answers zeros once it would (and says so in `over`). It checks the bytes as it
 * reaches them, a memory page at a time (`readable`: the bytes from p known readable), since its size is
 * often the rest of a whole file. */
enum { MEMORY_PAGE = 4096 };
typedef struct { uint8_t* p; uint32_t bit, size; int over; } bit_writer;
typedef struct { const uint8_t* p; uint32_t bit, size; int over; uint32_t readable; } bit_reader;

static void put_bits(bit_writer* w, uint32_t v, uint32_t n)
{
    for (uint32_t k = 0; k < n; ++k, ++w->bit) {
        if (w->bit / 8 >= w->size) { w->over = 1; return; }
        if (v >> k & 1) w->p[w->bit / 8] |= (uint8_t)(1u << (w->bit % 8));
    }
}

/* Whether byte `at` of the reader's bytes can be read: the rest of its memory page is checked once. */
static int reachable(bit_reader* r, uint32_t at)
{
    if (at < r->readable) return 1;
    const uintptr_t address = (uintptr_t)(r->p + at);
    uint32_t span = MEMORY_PAGE - (uint32_t)(address % MEMORY_PAGE);
    if (span > r->size - at) span = r->size - at;
    if (IsBadReadPtr(r->p + at, span)) return 0;
    r->readable = at + span;
    return 1;
}

static uint32_t get_bits(bit_reader* r, uint32_t n)
{
    uint32_t v = 0;
    for (uint32_t k = 0; k < n; ++k, ++r->bit) {
        if (r->bit / 8 >= r->size || !reachable(r, r->bit / 8)) { r->over = 1; return 0; }
        v |= (uint32_t)(r->p[r->bit / 8] >> (r->bit % 8) & 1) << k;
    }
    return v;
}

static int code_of_class(uint32_t class_id, uint8_t code[4])
{
    if (class_id > CLASS_MOST) return 0;
    for (int k = CODE_DIGITS - 1; k >= 0; --k, class_id /= 36) {
        uint32_t d = class_id % 36;
        code[k] = (uint8_t)(d < 10 ? '0' + d : 'a' + d - 10);
    }
    code[3] = ' ';
    return 1;
}

static int class_of_code(uint32_t word, uint32_t* class_id)
{
    uint32_t v = 0;
    for (int k = 0; k < CODE_DIGITS; ++k) {
        uint32_t c = word >> (8 * k) & 0xFF;
        if (c >= '0' && c <= '9') v = v * 36 + (c - '0');
        else if (c >= 'a' && c <= 'z') v = v * 36 + (c - 'a' + 10);
        else return 0;
    }
    if ((word >> 24) != ' ') return 0;
    *class_id = v;
    return 1;
}

/* The quality's own fields: the stand-in keeps only the set or unique index; affixes and names are 0. */
static uint32_t quality_bits(uint32_t quality)
{
    switch (quality) {
    case QUALITY_LOW: case QUALITY_SUPERIOR: return 3;
    case QUALITY_MAGIC: return 22;
    case QUALITY_SET: case QUALITY_UNIQUE: return 12;
    case QUALITY_RARE: case QUALITY_CRAFTED: return 16 + 6; /* two name ids, six affix flags of 0 */
    default: return 0;
    }
}

STANDIN_API uint32_t standin_encode_item(void* item, uint8_t* buffer, uint32_t room)
{
    sd_unit* i = sd_unit_of(item);
    if (!i || !i->is_item || !buffer) return 0;
    uint8_t record[ITEM_MOST];
    memset(record, 0, sizeof record);
    bit_writer w = {record, 0, sizeof record, 0};
    sd_lock();
    const uint32_t quality = *(uint32_t*)(i->data + ITEM_QUALITY);
    const uint32_t page = i->data[ITEM_LOCATION], node = i->data[ITEM_NODE], body = i->data[ITEM_BODY];
    const uint32_t column = *(uint32_t*)(i->position + 12), row = *(uint32_t*)(i->position + 16);
    const uint32_t index = *(uint32_t*)(i->data + ITEM_UNIQUE);
    uint8_t code[4];
    /* what the layout cannot hold is not written: the saver answers 0 as for a short room */
    int fits = code_of_class(*(uint32_t*)(i->any + 0x04), code) && quality <= 15 && column <= 15 && row <= 15 &&
               body <= 15 && (page == PAGE_BODY || page <= 6) &&
               (quality_bits(quality) != 12 || index <= 0xFFF);
    uint32_t location = i->on_cursor ? LOCATION_CURSOR
                        : page != PAGE_BODY ? LOCATION_STORED
                        : node == NODE_BELT ? LOCATION_BELT : LOCATION_EQUIPPED;
    put_bits(&w, 'J', 8);
    put_bits(&w, 'M', 8);
    put_bits(&w, FLAG_IDENTIFIED | FLAG_ALWAYS, 32);
    put_bits(&w, ITEM_VERSION, 10);
    put_bits(&w, location, 3);
    put_bits(&w, page == PAGE_BODY && node != NODE_BELT ? body : 0, 4);
    put_bits(&w, column, 4);
    put_bits(&w, row, 4);
    put_bits(&w, page == PAGE_BODY ? 0 : page + 1, 3);
    for (int k = 0; k < 4; ++k) put_bits(&w, code[k], 8);
    put_bits(&w, 0, 3);                 /* filled sockets */
    put_bits(&w, i->serial, 32);        /* the item's id: the stand-in's serial */
    put_bits(&w, ITEM_LEVEL, 7);
    put_bits(&w, quality, 4);
    put_bits(&w, 0, 1);                 /* no picture */
    put_bits(&w, 0, 1);                 /* no class-specific bits */
    uint32_t qbits = quality_bits(quality);
    put_bits(&w, qbits == 12 ? index : 0, qbits);
    put_bits(&w, 0, 1);                 /* no realm data; a misc base: no defense, durability, quantity */
    if (quality == QUALITY_SET) put_bits(&w, 0, 5); /* no set-bonus lists */
    for (int k = 0; k < i->nstats && fits; ++k) {
        stat_width sw = width_of(i->stats[k].stat);
        uint32_t value = (uint32_t)i->stats[k].value + sw.add;
        if (i->stats[k].stat >= STAT_END) fits = 0;
        if (sw.param_bits == 0 && i->stats[k].index != 0) fits = 0;
        if (sw.bits < 32 && (value >> sw.bits || (int64_t)i->stats[k].value + sw.add < 0)) fits = 0;
        put_bits(&w, i->stats[k].stat, 9);
        put_bits(&w, (uint32_t)i->stats[k].index & 0xFFFF, sw.param_bits);
        put_bits(&w, value, sw.bits);
    }
    put_bits(&w, STAT_END, 9);
    sd_unlock();
    uint32_t n = (w.bit + 7) / 8;
    if (!fits || w.over || room < n || IsBadWritePtr(buffer, n)) return 0;
    memcpy(buffer, record, n);
    return n;
}

/* One item record read from the layout: what the stand-in keeps of it. */
typedef struct {
    uint32_t length, class_id, serial, quality, location, page, node, column, row, body, index;
    uint32_t nstats;
    struct { uint32_t stat, index, value; } stats[SD_MAX_STATS];
} decoded_item;

/* Reads the record at p within `left` bytes into d; its length, or 0 when it is no record the stand-in
 * makes: not "JM", an ear, a simple item (no id), a socketed, personalized or runeword item, realm data,
 * a code that names no class, a location other than stored, equipped, belt or cursor, more stats than an
 * item holds, or no 0x1FF end within the bytes. */
static uint32_t decode_record(const uint8_t* p, uint32_t left, decoded_item* d)
{
    bit_reader r = {p, 0, left, 0, 0};
    memset(d, 0, sizeof *d);
    if (get_bits(&r, 8) != 'J' || get_bits(&r, 8) != 'M') return 0;
    uint32_t flags = get_bits(&r, 32);
    if (flags & (FLAG_SOCKETED | FLAG_EAR | FLAG_SIMPLE | FLAG_PERSONALIZED | FLAG_RUNEWORD)) return 0;
    if (get_bits(&r, 10) != ITEM_VERSION) return 0;
    d->location = get_bits(&r, 3);
    d->body = get_bits(&r, 4);
    d->column = get_bits(&r, 4);
    d->row = get_bits(&r, 4);
    uint32_t storage = get_bits(&r, 3);
    if (!class_of_code(get_bits(&r, 32), &d->class_id)) return 0;
    if (get_bits(&r, 3) != 0) return 0; /* filled sockets */
    d->serial = get_bits(&r, 32);
    get_bits(&r, 7);                    /* item level */
    d->quality = get_bits(&r, 4);
    if (get_bits(&r, 1)) get_bits(&r, 3);
    if (get_bits(&r, 1)) get_bits(&r, 11);
    uint32_t qbits = quality_bits(d->quality);
    if (d->quality == QUALITY_RARE || d->quality == QUALITY_CRAFTED) {
        get_bits(&r, 16);
        for (int k = 0; k < 6; ++k)
            if (get_bits(&r, 1)) get_bits(&r, 11);
    } else {
        uint32_t v = get_bits(&r, qbits);
        if (qbits == 12) d->index = v;
    }
    if (get_bits(&r, 1)) return 0;      /* realm data */
    if (d->quality == QUALITY_SET && get_bits(&r, 5)) return 0; /* set-bonus lists the stand-in never writes */
    switch (d->location) {
    case LOCATION_STORED: case LOCATION_CURSOR:
        d->page = storage ? storage - 1 : PAGE_BODY;
        d->node = storage ? NODE_STORED : NODE_BODY;
        break;
    case LOCATION_BELT: d->page = PAGE_BODY; d->node = NODE_BELT; break;
    case LOCATION_EQUIPPED: d->page = PAGE_BODY; d->node = NODE_BODY; break;
    default: return 0;
    }
    for (;;) {
        uint32_t stat = get_bits(&r, 9);
        if (r.over) return 0;
        if (stat == STAT_END) break;
        if (d->nstats == SD_MAX_STATS) return 0;
        stat_width sw = width_of(stat);
        d->stats[d->nstats].stat = stat;
        d->stats[d->nstats].index = get_bits(&r, sw.param_bits);
        d->stats[d->nstats].value = get_bits(&r, sw.bits) - sw.add;
        ++d->nstats;
    }
    if (r.over) return 0;
    return d->length = (r.bit + 7) / 8;
}

/* The length of a well-formed item record at p with `left` bytes readable, or 0. */
static uint32_t record_length(const uint8_t* p, uint32_t left)
{
    decoded_item* d = (decoded_item*)malloc(sizeof *d);
    if (!d) return 0;
    uint32_t n = decode_record(p, left, d);
    free(d);
    return n;
}

STANDIN_API uint32_t standin_item_list_size(const uint8_t* data, uint32_t size)
{
    if (!data || size < LIST_HEADER || data[0] != 'J' || data[1] != 'M') return 0;
    uint32_t count = data[2] | (uint32_t)data[3] << 8, at = LIST_HEADER;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t n = record_length(data + at, size - at);
        if (!n) return 0;
        at += n;
    }
    return at;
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

/* A refused list leaves the target as it was: the items it made so far are freed again. */
static void take_out(sd_unit** loaded, uint32_t n)
{
    for (uint32_t k = 0; k < n; ++k) standin_free_unit(loaded[k]);
}

/* The client's placement of an item the server told it of: where the server has it; a place taken on
 * the client, the first free one of the page, else the chain without a place. */
const char* sd_place_item(sd_unit* target, sd_unit* item, uint32_t page, uint32_t x, uint32_t y, int cursor)
{
    void* inv = target->inventory;
    if (cursor && !standin_cursor_item(inv) && standin_set_cursor_item(inv, item)) return "placed";
    if (standin_inv_add(inv, item, x, y, page)) return "placed";
    uint32_t fx, fy;
    if (standin_inv_free_place(inv, item, page, &fx, &fy) && standin_inv_add(inv, item, fx, fy, page)) return "moved";
    sd_lock();
    sd_chain_item(target, item);
    item->placed = 0;
    sd_unlock();
    return "held";
}

sd_unit* sd_decode_item(uint32_t side, uint32_t id, const uint8_t* p, uint32_t left, uint32_t* length)
{
    if (length) *length = 0;
    decoded_item* d = (decoded_item*)malloc(sizeof *d);
    if (!d) return NULL;
    uint32_t n = decode_record(p, left, d);
    sd_unit* item = NULL;
    if (n) {
        standin_item fields;
        memset(&fields, 0, sizeof fields);
        fields.serial = d->serial;
        fields.quality = d->quality;
        fields.page = d->page;  /* kept as stored by an item that finds no place */
        fields.node_page = d->node;
        fields.has_position = 1;
        fields.column = d->column;
        fields.row = d->row;
        fields.body_location = d->body;
        fields.unique_index = d->index;
        item = (sd_unit*)(side == STANDIN_CLIENT ? standin_add_client_item(d->class_id, id, &fields)
                                                 : standin_add_item(d->class_id, id, &fields));
        for (uint32_t k = 0; item && k < d->nstats; ++k)
            standin_set_stat(item, d->stats[k].stat, (int16_t)d->stats[k].index, (int32_t)d->stats[k].value);
    }
    free(d);
    if (item && length) *length = n;
    return item;
}

/* Where an encoded item goes: its page, column, row and whether it was a cursor item. */
void sd_item_place_of(const uint8_t* p, uint32_t* page, uint32_t* x, uint32_t* y, int* cursor)
{
    /* the fixed part, bits 58 to 76, read from a record the decoder has taken */
    bit_reader r = {p, 58, 10, 0, 10};
    uint32_t location = get_bits(&r, 3);
    get_bits(&r, 4);
    *x = get_bits(&r, 4);
    *y = get_bits(&r, 4);
    uint32_t storage = get_bits(&r, 3);
    *cursor = location == LOCATION_CURSOR;
    *page = location == LOCATION_STORED || location == LOCATION_CURSOR ? (storage ? storage - 1 : PAGE_BODY)
                                                                       : PAGE_BODY;
}

STANDIN_API uint32_t standin_load_items(void* target, const uint8_t* data, uint32_t size, uint32_t* read)
{
    if (read && !IsBadWritePtr(read, 4)) *read = 0;
    sd_unit* t = sd_unit_of(target);
    /* The buffer is the caller's; bytes the stand-in cannot read are refused, never read. They are checked
     * as the records reach them, as the game reads only the list's own: `size` is what is left of a whole
     * file, and checking all of it at every list would make a file of many lists load in the square of its
     * size. */
    if (!t || !data || size < LIST_HEADER || size > (64u << 20) || IsBadReadPtr(data, LIST_HEADER)) return 1;
    if (data[0] != 'J' || data[1] != 'M') return 1;
    uint32_t count = data[2] | (uint32_t)data[3] << 8;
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
        uint32_t n = 0;
        sd_unit* item = sd_decode_item(t->side, sd_next_item_id(), p, size - at, &n);
        if (!item) { /* no memory: free what this list made, as for a refused place */
            take_out(loaded, k);
            free(loaded);
            return 1;
        }
        at += n;
        loaded[k] = item;
        uint32_t page, x, y;
        int cursor;
        sd_item_place_of(p, &page, &x, &y, &cursor);
        if (!place_loaded(t, item, page, x, y, cursor)) {
            take_out(loaded, k + 1);
            free(loaded);
            return 1;
        }
    }
    free(loaded);
    if (read && !IsBadWritePtr(read, 4)) *read = at;
    return 0;
}
