/* The 1.13c character file, written from the public description of the layout (fields, tags, sizes and
 * checksum as listed in standin/README.md). */
#include "d2s_layout.h"

#include <string.h>

#include "standin.h"

/* Turns a d2s_character and its ready-made item lists into the bytes of a character file, and
   takes such a file apart again. Writer and reader share one table of stat widths and one set of
   header offsets, so a change to either must suit both. Stats travel through a small bit cursor;
   everything else sits on byte boundaries. The writer fills in size and checksum last, and the
   reader verifies both before it walks the sections in order. Item lists are copied or pointed at,
   never decoded here. */
enum {
    HEADER_SIZE = 765,
    AT_SIGNATURE = 0,
    AT_VERSION = 4,
    AT_FILE_SIZE = 8,
    AT_CHECKSUM = 12,
    AT_NAME = 20,
    AT_STATUS = 36,
    AT_CLASS = 40,
    AT_CONSTANT = 41,           /* 10 1E */
    AT_LEVEL = 43,
    AT_UNIT_ID = 44,
    AT_MINUS_ONE = 52,
    AT_HOTKEYS = 56,
    AT_DIFFICULTY = 168,
    AT_MERC_DEAD = 177,
    AT_MERC_ID = 179,
    AT_MERC_TYPE = 185,
    AT_QUESTS = 335,
    AT_WAYPOINTS = 633,
    AT_NPCS = 713,
    DIFFICULTY_ACTIVE = 0x80,
    STAT_LEVEL = 12,
    STAT_END = 0x1FF,
    SKILLS_SIZE = 32,           /* "if" and one byte per class skill */
};

/* CSvBits of the stats 0 to 15 */
static const uint8_t kStatBits[D2S_STAT_COUNT] = {10, 10, 10, 10, 10, 8, 21, 21, 21, 21, 21, 21, 7, 32, 25, 25};

/* Bytes are stored low first, one at a time, so neither host byte order nor alignment matters;
   put16 drops everything above bit 15. */
static void put16(uint8_t* p, uint32_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static void put32(uint8_t* p, uint32_t v) { put16(p, v); put16(p + 2, v >> 16); }
static uint32_t get16(const uint8_t* p) { return p[0] | (uint32_t)p[1] << 8; }
static uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

/* The sum rotates left by one bit before each byte is added, which makes byte order count: 55 AA
   gives 0x55, then 0xAA + 0xAA = 0x154. Skipping the field's own bytes lets the same call serve
   before and after the checksum is stored. */
uint32_t d2s_checksum(const uint8_t* file, uint32_t size)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t byte = (i >= AT_CHECKSUM && i < AT_CHECKSUM + 4) ? 0 : file[i];
        sum = ((sum << 1) | (sum >> 31)) + byte;
    }
    return sum;
}

int d2s_is_file(const uint8_t* file, uint32_t size)
{
    return file && size >= 8 && get32(file + AT_SIGNATURE) == D2S_SIGNATURE && get32(file + AT_VERSION) == D2S_VERSION;
}

/* Bits least significant first, as the stats section stores them. */
typedef struct {
    uint8_t* out;
    const uint8_t* in;
    uint32_t size;  /* bytes */
    uint32_t bit;
} bits;

/* Only one bits are ORed in, so the buffer must be zeroed beforehand. A value that does not fit
   writes nothing and leaves the cursor alone. Example: after a 9-bit id, the value 25 (11001
   binary) sets bits 9, 12 and 13, making byte 1 0x32. */
static int put_bits(bits* b, uint32_t value, uint32_t width)
{
    if (b->bit + width > b->size * 8) return 0;
    for (uint32_t k = 0; k < width; ++k, ++b->bit)
        if (value >> k & 1) b->out[b->bit / 8] |= (uint8_t)(1u << (b->bit % 8));
    return 1;
}

static int get_bits(bits* b, uint32_t width, uint32_t* value)
{
    if (b->bit + width > b->size * 8) return 0;
    uint32_t v = 0;
    for (uint32_t k = 0; k < width; ++k, ++b->bit)
        if (b->in[b->bit / 8] >> (b->bit % 8) & 1) v |= 1u << k;
    *value = v;
    return 1;
}

/* Width 32 is handled apart because shifting a 32-bit value by 32 is undefined in C, and one stat
   is that wide. */
static uint32_t width_mask(uint32_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1; }

uint32_t d2s_write(const d2s_character* c, const uint8_t* items, uint32_t items_size, const uint8_t* pet_items,
                   uint32_t pet_size, uint8_t* out, uint32_t room)
{
    /* header, the stats at most 2 + 16 * (9 + 32) bits and the end, skills, lists, corpse, jf, kf */
    const uint32_t stats_room = 2 + (D2S_STAT_COUNT * (9 + 32) + 9 + 7) / 8;
    /* This is an upper bound that takes every stat as 32 bits wide: 86 bytes for a section that
       really takes 56. An expansion character without items or hireling therefore needs room for
       892 bytes, though its file is 862. */
    const uint32_t need = HEADER_SIZE + stats_room + SKILLS_SIZE + items_size + 4 + 2 + (c->has_hireling ? pet_size : 0) + 3;
    if (!c || !out || room < need) return 0;
    memset(out, 0, need);
    put32(out + AT_SIGNATURE, D2S_SIGNATURE);
    put32(out + AT_VERSION, D2S_VERSION);
    memcpy(out + AT_NAME, c->name, strnlen(c->name, 15));
    out[AT_STATUS] = c->status & (D2S_STATUS_HARDCORE | D2S_STATUS_EXPANSION);
    const int expansion = (c->status & D2S_STATUS_EXPANSION) != 0;
    out[AT_CLASS] = c->class_id;
    out[AT_CONSTANT] = 0x10;
    out[AT_CONSTANT + 1] = 0x1E;
    /* Masked exactly as in the stats section, because d2s_read refuses a file whose two levels
       differ; 130 becomes 2 in both places. */
    out[AT_LEVEL] = (uint8_t)(c->stats[STAT_LEVEL] & width_mask(kStatBits[STAT_LEVEL]));
    put32(out + AT_UNIT_ID, c->unit_id);
    put32(out + AT_MINUS_ONE, 0xFFFFFFFFu);
    for (int k = 0; k < 16; ++k) put32(out + AT_HOTKEYS + 4 * k, 0xFFFF);
    out[AT_DIFFICULTY] = DIFFICULTY_ACTIVE;  /* normal, act 1 */
    if (c->has_hireling) {
        out[AT_MERC_DEAD] = c->hireling_dead ? 1 : 0;
        put32(out + AT_MERC_ID, c->hireling_id);
        put16(out + AT_MERC_TYPE, c->hireling_class);
    }
    memcpy(out + AT_QUESTS, "Woo!", 4);
    put32(out + AT_QUESTS + 4, 6);
    /* 335 + 298 is 633, where the waypoints start; likewise 633 + 80 is 713 and 713 + 52 is 765,
       the header's end. */
    put16(out + AT_QUESTS + 8, 298);
    memcpy(out + AT_WAYPOINTS, "WS", 2);
    put32(out + AT_WAYPOINTS + 2, 1);
    put16(out + AT_WAYPOINTS + 6, 80);
    for (int d = 0; d < 3; ++d) {
        uint8_t* block = out + AT_WAYPOINTS + 8 + 24 * d;
        block[0] = 0x02;
        block[1] = 0x01;
        block[2] = 0x01;  /* the first town's waypoint */
    }
    out[AT_NPCS] = 0x01;
    out[AT_NPCS + 1] = 0x77;
    put16(out + AT_NPCS + 2, 52);

    uint32_t at = HEADER_SIZE;
    out[at++] = 'g';
    out[at++] = 'f';
    bits b = {out + at, NULL, stats_room - 2, 0};
    for (uint32_t id = 0; id < D2S_STAT_COUNT; ++id)
        if (!put_bits(&b, id, 9) || !put_bits(&b, (uint32_t)c->stats[id] & width_mask(kStatBits[id]), kStatBits[id]))
            return 0;
    if (!put_bits(&b, STAT_END, 9)) return 0;
    /* The next section starts on a whole byte: 16 ids, 273 value bits and the end mark make 426
       bits, so 54 bytes. */
    at += (b.bit + 7) / 8;
    out[at++] = 'i';
    out[at++] = 'f';
    /* The skill bytes stay zero from the memset. */
    at += SKILLS_SIZE - 2;
    memcpy(out + at, items, items_size);
    at += items_size;
    memcpy(out + at, "JM\0\0", 4);  /* no corpse */
    at += 4;
    if (expansion) {  /* a classic character's file ends with the corpse's list */
        out[at++] = 'j';
        out[at++] = 'f';
        if (c->has_hireling) {
            memcpy(out + at, pet_items, pet_size);
            at += pet_size;
        }
        out[at++] = 'k';
        out[at++] = 'f';
        out[at++] = 0;  /* no golem */
    }
    put32(out + AT_FILE_SIZE, at);
    /* Must come after the size is stored, since the sum covers that field. */
    put32(out + AT_CHECKSUM, d2s_checksum(out, at));
    return at;
}

/* Callers should use the outputs only when the answer is 0, as a later section can fail after some
   are filled. The list pointers point into file, so they last no longer than that buffer. */
uint32_t d2s_read(const uint8_t* file, uint32_t size, d2s_character* c, const uint8_t** items, uint32_t* items_size,
                  const uint8_t** pet_items, uint32_t* pet_size)
{
    memset(c, 0, sizeof *c);
    *items = *pet_items = NULL;
    *items_size = *pet_size = 0;
    if (!d2s_is_file(file, size) || size < HEADER_SIZE + 2 || get32(file + AT_FILE_SIZE) != size ||
        get32(file + AT_CHECKSUM) != d2s_checksum(file, size))
        return D2S_BAD_FILE;
    c->status = file[AT_STATUS];
    /* The sixteenth byte stays zero from the memset, which terminates the name. */
    memcpy(c->name, file + AT_NAME, 15);
    c->class_id = file[AT_CLASS];
    c->unit_id = get32(file + AT_UNIT_ID);
    c->hireling_id = get32(file + AT_MERC_ID);
    c->has_hireling = c->hireling_id != 0;
    c->hireling_dead = file[AT_MERC_DEAD] != 0;
    c->hireling_class = get16(file + AT_MERC_TYPE);

    uint32_t at = HEADER_SIZE;
    if (file[at] != 'g' || file[at + 1] != 'f') return D2S_BAD_FILE;
    at += 2;
    bits b = {NULL, file + at, size - at, 0};
    /* Stats may come in any order; a missing one stays 0 and a repeated one keeps its last value.
       The end mark, 511, has to be tested before the range check that would refuse it. */
    for (;;) {
        uint32_t id = 0, value = 0;
        if (!get_bits(&b, 9, &id)) return D2S_BAD_FILE;
        if (id == STAT_END) break;
        if (id >= D2S_STAT_COUNT || !get_bits(&b, kStatBits[id], &value)) return D2S_BAD_FILE;
        c->stats[id] = (int32_t)value;
    }
    if ((uint32_t)c->stats[STAT_LEVEL] != file[AT_LEVEL]) return D2S_BAD_FILE;
    at += (b.bit + 7) / 8;
    /* The bit reader never passes the end of the file, so at is at most size and the unsigned
       subtraction cannot wrap. */
    if (size - at < SKILLS_SIZE || file[at] != 'i' || file[at + 1] != 'f') return D2S_BAD_FILE;
    at += SKILLS_SIZE;
    uint32_t n = standin_item_list_size(file + at, size - at);
    *items = file + at;
    if (!n) {
        /* the game's item reader meets the list as it is, and answers for it */
        *items_size = size - at;
        /* Nothing after the list is checked on this path, and has_hireling can be set while
           pet_items is still NULL. */
        return 0;
    }
    *items_size = n;
    at += n;
    /* the corpse: "JM" and 0, or 1 and 12 bytes before its own item list */
    if (size - at < 4 || file[at] != 'J' || file[at + 1] != 'M' || get16(file + at + 2) > 1) return D2S_BAD_FILE;
    const uint32_t corpses = get16(file + at + 2);
    at += 4;
    if (corpses) {
        if (size - at < 12) return D2S_BAD_FILE;
        at += 12;
        n = standin_item_list_size(file + at, size - at);
        if (!n) return D2S_BAD_FILE;
        at += n;
    }
    if (!(c->status & D2S_STATUS_EXPANSION)) {
        c->has_hireling = 0;  /* only an expansion character's file keeps a hireling's list */
        return size == at ? 0 : D2S_BAD_FILE;
    }
    if (size - at < 2 || file[at] != 'j' || file[at + 1] != 'f') return D2S_BAD_FILE;
    at += 2;
    if (c->has_hireling) {
        n = standin_item_list_size(file + at, size - at);
        if (!n) return D2S_BAD_FILE;
        *pet_items = file + at;
        *pet_size = n;
        at += n;
    }
    /* Exactly three bytes must remain, so a golem or trailing data is refused. */
    if (size - at != 3 || file[at] != 'k' || file[at + 1] != 'f' || file[at + 2] != 0) return D2S_BAD_FILE;
    return 0;
}
