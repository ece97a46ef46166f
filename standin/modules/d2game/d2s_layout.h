/* D2Game.dll's character file in the 1.13c layout (version 96) that public documentation of the .d2s
 * format describes (standin/README.md, "The character file"): the 765-byte header, the stats "gf", the
 * skills "if", the character's item list, the corpse's, "jf" with the hireling's and "kf". */
#ifndef D2GAME_D2S_LAYOUT_H
#define D2GAME_D2S_LAYOUT_H

#include <stdint.h>

enum {
    D2S_STAT_COUNT = 16,        /* strength (0) to goldbank (15) */
    D2S_SIGNATURE = 0xAA55AA55u,
    D2S_VERSION = 96,
    D2S_BAD_FILE = 4,
    D2S_STATUS_HARDCORE = 0x04,
    D2S_STATUS_EXPANSION = 0x20,    /* the hireling's "jf" and "kf" follow the lists */           /* a load's answer: signature, version, size or checksum wrong, or a section */
};

typedef struct {
    char name[16];
    uint8_t class_id;
    uint32_t unit_id;           /* the stand-in's own: kept in the header's unknown word at 44 */
    int32_t stats[D2S_STAT_COUNT];
    int has_hireling;
    int hireling_dead;
    uint32_t hireling_class;    /* the merc type */
    uint32_t hireling_id;       /* the merc id, non-zero */
    uint8_t status;             /* the status byte: D2S_STATUS_HARDCORE, D2S_STATUS_EXPANSION */
} d2s_character;

/* The checksum of the whole file, its own four bytes (12 to 15) counted as zero. */
uint32_t d2s_checksum(const uint8_t* file, uint32_t size);
/* The file from the character and its two item lists ("JM" ...; the hireling's is written only with a
 * hireling): its size, 0 when it does not fit in room. */
uint32_t d2s_write(const d2s_character* c, const uint8_t* items, uint32_t items_size, const uint8_t* pet_items,
                   uint32_t pet_size, uint8_t* out, uint32_t room);
/* Reads a file: 0 and the character and where its lists lie (pet_items NULL without a hireling), or
 * D2S_BAD_FILE. A character's list that does not read is answered with the rest of the file, for the game's
 * item reader to refuse. */
uint32_t d2s_read(const uint8_t* file, uint32_t size, d2s_character* c, const uint8_t** items, uint32_t* items_size,
                  const uint8_t** pet_items, uint32_t* pet_size);
/* Whether the bytes start as a file of this layout. */
int d2s_is_file(const uint8_t* file, uint32_t size);

#endif
