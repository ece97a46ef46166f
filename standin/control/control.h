/* Inner interfaces of standin.dll between its files. */
#ifndef STANDIN_CONTROL_INTERNAL_H
#define STANDIN_CONTROL_INTERNAL_H

#include <windows.h>

#include "standin.h"

/* A growing text buffer for JSON records. */
typedef struct sd_text {
    char* data;
    size_t len, cap;
} sd_text;
void sd_text_put(sd_text* t, const char* s);
void sd_text_putn(sd_text* t, const char* s, size_t n);
void sd_text_printf(sd_text* t, const char* format, ...);
void sd_text_narrow(sd_text* t, const char* s);        /* {"a":"..."} or 0 for NULL */
void sd_text_wide(sd_text* t, const uint16_t* s);      /* {"w":"..."} or 0 for NULL */
void sd_text_hex(sd_text* t, const uint8_t* bytes, size_t n);
void sd_text_free(sd_text* t);
/* Appends the finished line to memory and to the record file; takes ownership of t's buffer. */
void sd_record_line(sd_text* t);

/* An after-site check's verdict; markers tells whether the site's registers were filled with markers
 * before it ("markers" in the record). */
void sd_record_site_verdict(const char* check, int ok, const char* detail, int markers);

/* Whether records are written (standin_set_recording); the record builders return early when not, so a
 * benchmarked frame spends nothing on them. */
int sd_recording(void);

/* System entries hooked in place (hooks.c): the entry behind import-style jumps; a 5-byte jump written over
 * an entry; a trampoline of 10 bytes at code that replays the hot-patch prologue (mov edi,edi; push ebp;
 * mov ebp,esp) and goes on in the entry, so the original stays callable. */
extern const uint8_t sd_hot_patch_prologue[5];
uint8_t* sd_real_entry(uint8_t* p);
int sd_write_jump(uint8_t* at, void* to);
void sd_write_trampoline(uint8_t* code, uint8_t* entry);

void sd_lock(void);
void sd_unlock(void);

/* Code changes of every registered module as a JSON array. */
void sd_code_changes(sd_text* t);
/* World values written into a module that has just been registered. */
void sd_apply_vars(const char* file_name, void* base);
/* A module variable's value as last set: 0 when none was. */
int sd_var_value(const char* file_name, uint32_t offset, uint32_t* value);
void sd_vars_reset(void);      /* modules.c */
void sd_cell_rules_reset(void); /* cell_rules.c */
void sd_world_tables_reset(void); /* world.c: panels and item text records */
void sd_free_every_unit(void);    /* world.c */

/* ---- the world's units (world.c) and their inventories (inventory.c) ---- */
enum {
    UNIT_DATA = 0x14,               /* UnitAny: player data or item data */
    UNIT_POSITION = 0x2C,           /* UnitAny: path record, or an item's position record (x 0x0C, y 0x10) */
    UNIT_INVENTORY = 0x60,          /* UnitAny: the unit's inventory */
    UNIT_GAME = 0x80,               /* UnitAny: the server-side game it belongs to */
    INVENTORY_OWNER = 0x08,
    INVENTORY_FIRST = 0x0C,
    INVENTORY_LAST = 0x10,
    INVENTORY_CURSOR = 0x20,
    INVENTORY_SIZE = 0x40,
    ITEM_QUALITY = 0x00,            /* item data (dword): 7 unique */
    ITEM_UNIQUE = 0x28,             /* item data (dword): the unique table's index */
    ITEM_BODY = 0x44,               /* item data (byte): a worn item's body location */
    ITEM_LOCATION = 0x45,           /* item data (byte): the item page D2GetItemPage answers; 0xFF body or belt */
    ITEM_OWNER_INVENTORY = 0x5C,    /* item data: the inventory whose chain holds it */
    ITEM_NEXT = 0x64,               /* item data: the next item of the same inventory (or of a page list) */
    ITEM_NODE = 0x69,               /* item data (byte): the node page D2GetItemNodePage answers; 2 the belt */
    PLAYER_DATA_SIZE = 0x16C + 28,  /* the game's player data and the stash's extension behind it */
};

#define SD_MAX_STATS 64
typedef struct sd_unit {
    uint8_t any[0x100];       /* the game's UnitAny */
    uint8_t path[0x40];       /* units: the path record at 0x2C */
    uint8_t data[0x200];      /* the data record at 0x14: item data or player data (name at 0) */
    uint8_t position[0x20];   /* items: the position record at 0x2C (column at 12, row at 16) */
    uint8_t inventory[INVENTORY_SIZE];
    struct { uint32_t stat; int32_t index; int32_t value; } stats[SD_MAX_STATS];
    int nstats;
    uint32_t states[8];
    uint32_t x, y;
    int is_item;
    standin_item item;
    uint32_t serial;          /* items: the identity the save encoding carries */
    int placed;               /* items: covers its grid cells (or its slot) in its owner's inventory */
    int on_cursor;            /* items: some inventory's cursor item */
    uint8_t* cursor_inventory; /* items: the inventory whose cursor holds it */
    struct sd_unit* hireling; /* players: D2GetPlayerPet's answer */
    struct sd_unit* master;   /* hirelings: the player whose hireling it is */
    struct sd_unit* twin;     /* the same unit on the other side (a server unit's client unit), or NULL */
    int told_client;          /* server characters: their client has been sent them (client_units.c) */
    /* the indexes (unit_index.c): the side (STANDIN_SERVER or STANDIN_CLIENT), type and id it was made with */
    uint32_t side, index_type, index_id;
    struct sd_unit* next_by_address;
    struct sd_unit* next_by_id;
    struct sd_unit* next_by_serial;
    /* the link that points at the unit in each index (its bucket's head or the previous unit's link), so
     * that a unit leaves its chain in one step however many units share its key */
    struct sd_unit** at_by_address;
    struct sd_unit** at_by_id;
    struct sd_unit** at_by_serial;
} sd_unit;

sd_unit* sd_unit_of(void* p);                 /* NULL unless p is one of the world's units */
sd_unit* sd_unit_of_inventory(void* inventory); /* the unit whose inventory record it is, or NULL */
/* The record at UnitAny 0x14 (the world's own, or one the game's allocation put there), NULL when it
 * cannot hold the player data. */
uint8_t* sd_player_data(sd_unit* u);
/* Appends an item to the end of the owner's chain (the caller holds the lock). */
void sd_chain_item(sd_unit* owner, sd_unit* item);
uint32_t sd_next_item_id(void); /* a fresh id for an item the game makes (a loaded item) */

/* The indexes of the live units (unit_index.c); add answers 0 when there is no memory for them. */
int sd_index_add(sd_unit* u);
void sd_index_remove(sd_unit* u);
void sd_index_reserial(sd_unit* u, uint32_t serial);
sd_unit* sd_index_unit(const void* p);
sd_unit* sd_index_find(uint32_t side, uint32_t type, uint32_t id);
sd_unit* sd_index_latest_serial(uint32_t side, uint32_t serial);
size_t sd_index_count(void);
/* Up to cap live units into out; answers how many there are. */
size_t sd_index_units(sd_unit** out, size_t cap);

/* A unit of a side (STANDIN_SERVER, STANDIN_CLIENT); NULL without memory. */
sd_unit* sd_new_unit(uint32_t side, uint32_t type, uint32_t class_id, uint32_t id);
/* An item read from its encoding (item_codec.c) as a new unit of the side with that id, placed nowhere;
 * NULL for a record that is not well formed. *length: the record's length. */
sd_unit* sd_decode_item(uint32_t side, uint32_t id, const uint8_t* record, uint32_t left, uint32_t* length);
/* Puts an item where its encoding says (a cursor item on an empty cursor; a taken place: the first free one of
 * the page, else the chain without a place); answers "placed", "moved" or "held". */
const char* sd_place_item(sd_unit* owner, sd_unit* item, uint32_t page, uint32_t x, uint32_t y, int cursor);
void sd_item_place_of(const uint8_t* record, uint32_t* page, uint32_t* x, uint32_t* y, int* cursor);
/* A server unit the client stands apart from (client_units.c): the client sees only its own unit of it. */
int sd_known_to_client(sd_unit* u);
void sd_client_units_reset(void);

void sd_records_init(void);
void sd_world_init(void);
void sd_net_init(void);
/* The places and skills of the world, as at load (standin_reset_world). */
void sd_places_reset(void);
void sd_skills_reset(void);
/* The item loader's rule for a taken place, as at load (value_moves.c). */
void sd_value_moves_reset(void);
#endif
