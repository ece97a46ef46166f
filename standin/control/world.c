/* The world the stand-in routines answer from: units with stats, states and positions, items with the
 * fields the item rules read, open panels, cell-file load results and module variables. A unit lives until
 * the game frees it; the indexes of unit_index.c find it. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

static int g_panels[256];
/* Indexed by the type in the unit's record; units of type 8 and above are not counted here. */
static size_t g_live_by_type[8];

/* A rule applies to a path that contains match, or to every call when any is set. */
typedef struct { char match[260]; int any; int result; } sd_cell_rule;
static sd_cell_rule g_cell_rules[32];
static size_t g_cell_rule_count;

/* Item text records (the game's ItemBIN) by item class, answered by D2GetItemTxt. */
#define SD_ITEM_TXT_SIZE 0x1A8
/* Clearing listed hides the record but keeps its memory, so a pointer handed out earlier stays
   valid across a world reset and the class gets the same slot again. */
typedef struct { uint32_t class_id; int listed; uint8_t* record; } sd_item_txt;
static sd_item_txt g_item_txts[64];
static size_t g_item_txt_count;

/* The hover text the item-description routines start from. */
#define SD_HOVER_CAPACITY 0x400
static const uint16_t kDefaultHoverText[] = {'O', 'b', 'j', 'e', 't', 'o', '\n', 0};
static uint16_t g_hover[SD_HOVER_CAPACITY];

/* Keyed by module name, ignoring case, together with the offset. */
typedef struct { char module[64]; uint32_t offset, value; } sd_var;
static sd_var g_vars[128];
static size_t g_var_count;

enum {
    D2CLIENT_PLAYER = 0x11BBFC,
    D2CLIENT_SCREEN_W = 0xDBC48,
    D2CLIENT_SCREEN_H = 0xDBC4C,
    D2CLIENT_IMAGE = 0xD0800,       /* the stand-in's animated image descriptor (frame 0, count 48) */
    D2GAME_STACK_VALUE = 0x100440,  /* the stand-in's value beside the item at D2Game+0xAD291 */
    PLAYER_DATA_NET_CLIENT = 156,   /* the player's NetClient in its player data */
};

static sd_unit* unit_of(void* p) { return sd_index_unit(p); }

sd_unit* sd_unit_of(void* p) { return sd_index_unit(p); }

uint8_t* sd_player_data(sd_unit* u)
{
    if (!u) return NULL;
    uint8_t* data = *(uint8_t**)(u->any + UNIT_DATA);
    return data && !IsBadWritePtr(data, PLAYER_DATA_SIZE) ? data : NULL;
}

/* True while the unit's data pointer still leads to the array inside the unit itself, false once
   it points elsewhere or the unit is unknown. */
STANDIN_API int standin_player_data_inline(void* unit)
{
    sd_unit* u = unit_of(unit);
    return u && *(uint8_t**)(u->any + UNIT_DATA) == u->data;
}

/* An inventory record is a unit's own: the unit is found from its address. */
sd_unit* sd_unit_of_inventory(void* inventory)
{
    if (!inventory) return NULL;
    /* The subtraction only forms a candidate address. Nothing is read through it until the index
       has matched it to a live unit. */
    sd_unit* u = sd_index_unit((uint8_t*)inventory - offsetof(sd_unit, inventory));
    return u && (void*)u->inventory == inventory ? u : NULL;
}

void sd_world_init(void) { standin_reset_world(); }

/* A delta of -1 becomes the largest size_t, and the unsigned sum wraps back to one less. The type
   is read from the record, so it must be the same when the unit is added and when it goes. */
static void count_live(const sd_unit* u, int delta)
{
    uint32_t type = *(const uint32_t*)(u->any + 0x00);
    if (type < 8) g_live_by_type[type] += (size_t)delta;
}

/* Every unit goes, whatever it holds: a fresh world has none. */
static void free_every_unit(void)
{
    /* The first call, with no room, only counts; the second fills the array. Walking a copy lets
       the loop take units out of the index as it goes. */
    size_t n = sd_index_units(NULL, 0);
    sd_unit** all = n ? (sd_unit**)malloc(n * sizeof *all) : NULL;
    if (all) n = sd_index_units(all, n);
    for (size_t i = 0; all && i < n; ++i) {
        /* The index links live inside the unit, so it must leave the index before its memory is
           freed. Inventory chains and master links are not undone, as the units at both ends go. */
        sd_index_remove(all[i]);
        count_live(all[i], -1);
        free(all[i]);
    }
    free(all);
}

STANDIN_API void standin_reset_world(void)
{
    /* Cleared before the units are freed, so that standin_player does not name a freed one. */
    standin_set_player(NULL);
    free_every_unit();
    sd_lock();
    memset(g_panels, 0, sizeof g_panels);
    g_cell_rule_count = 0;
    /* Only the records are dropped; a loaded module keeps the values written to it, which is why
       the defaults below are set again. */
    g_var_count = 0;
    for (size_t i = 0; i < g_item_txt_count; ++i) g_item_txts[i].listed = 0;
    sd_unlock();
    standin_pools_reset();
    standin_set_save_folder(NULL);
    standin_set_game_flag(0);
    /* Emptying g_vars also dropped the NULL recorded at the start, so it is recorded again. */
    standin_set_player(NULL);
    standin_set_screen(800, 600);
    standin_set_animated_image(0, 1);
    standin_set_stack_value(1);
    standin_set_hover_text(NULL);
    sd_places_reset();
    sd_skills_reset();
    sd_value_moves_reset();
    standin_release_keys();
}

STANDIN_API void* standin_add_unit(uint32_t type, uint32_t class_id, uint32_t id)
{
    sd_unit* u = (sd_unit*)calloc(1, sizeof *u);
    /* The id serves as the serial until standin_add_item or a reserial gives another. */
    u->serial = id;
    *(uint32_t*)(u->any + 0x00) = type;
    *(uint32_t*)(u->any + 0x04) = class_id;
    *(uint32_t*)(u->any + 0x0C) = id;
    *(uint8_t**)(u->any + 0x14) = u->data;
    *(uint8_t**)(u->any + 0x2C) = u->path;
    *(uint8_t**)(u->any + UNIT_INVENTORY) = u->inventory;
    *(void**)(u->inventory + INVENTORY_OWNER) = u;
    *(void**)(u->any + UNIT_GAME) = standin_game();
    /* The id index hashes these two fields, not the record's, so they must be set before
       sd_index_add. Later writes to the record then leave the unit findable in its chain. */
    u->index_type = type;
    u->index_id = id;
    /* Fails when a table cannot grow; sd_index_add has then undone its own insertions, so the unit
       can simply be freed. */
    if (!sd_index_add(u)) {
        free(u);
        return NULL;
    }
    sd_lock();
    count_live(u, 1);
    sd_unlock();
    return u;
}

/* A negative type asks for the total over all types, including those that have no counter. */
STANDIN_API size_t standin_live_units(int type)
{
    if (type < 0) return sd_index_count();
    return type < 8 ? g_live_by_type[type] : 0;
}

STANDIN_API int standin_unit_side(void* unit)
{
    sd_unit* u = unit_of(unit);
    return u ? (int)u->side : -1;
}

/* Unties the unit from everything that points at it, then removes it from the index, and frees it
   last. Returns 0 for a pointer that is no live unit. */
STANDIN_API int standin_free_unit(void* unit)
{
    sd_unit* u = unit_of(unit);
    if (!u) return 0;
    if (u->is_item) {
        /* An item on a cursor is taken from that inventory first, otherwise from the one its
           record names as owner. */
        uint8_t* holder = u->cursor_inventory ? u->cursor_inventory : *(uint8_t**)(u->data + ITEM_OWNER_INVENTORY);
        if (holder) standin_inv_remove(holder, u);
    } else {
        /* the game's inventory release: what is still in the chain or on the cursor goes with the unit */
        void* item;
        /* Each freed item takes itself out of this inventory, so the first item changes every time
           round. A free that returns 0 ends the loop. */
        while ((item = standin_inventory_first(u->inventory)) != NULL && standin_free_unit(item)) {}
        if ((item = standin_cursor_item(u->inventory)) != NULL) standin_free_unit(item);
    }
    sd_lock();
    /* Master and hireling point at each other; each side is cleared only if it still points back
       at this unit. */
    if (u->master && u->master->hireling == u) u->master->hireling = NULL;
    if (u->hireling && u->hireling->master == u) u->hireling->master = NULL;
    sd_unlock();
    if (standin_player() == u) standin_set_player(NULL);
    sd_index_remove(u);
    sd_lock();
    /* Reads the type from the unit's record, so it has to come before the free. */
    count_live(u, -1);
    sd_unlock();
    free(u);
    return 1;
}

/* The counter is not part of the world reset, so ids run on from one world to the next. The lock
   keeps two threads from drawing the same id. */
uint32_t sd_next_item_id(void)
{
    static uint32_t next = 0x10000;
    sd_lock();
    uint32_t id = next++;
    sd_unlock();
    return id;
}

/* Items go to the front of their serial chain, so if two on side 0 share serial 7, the one indexed
   last is returned. */
STANDIN_API void* standin_find_item_by_serial(uint32_t serial) { return sd_index_latest_serial(0, serial); }

/* The server's live units of one type, in the index's order, one after another; a walk that makes or frees
 * units between its steps may skip or repeat one. */
STANDIN_API void* standin_next_unit(void* after, uint32_t type)
{
    size_t cap = sd_index_count();
    /* Room for at least one entry, because malloc(0) may return NULL and would look like a
       failure. */
    sd_unit** all = (sd_unit**)malloc(sizeof *all * (cap ? cap : 1));
    if (!all) return NULL;
    size_t n = sd_index_units(all, cap);
    /* sd_index_units returns the full count even when it exceeds the room given; only the first
       cap entries were filled. */
    if (n > cap) n = cap;
    size_t i = 0;
    if (after) {
        while (i < n && (void*)all[i] != after) ++i;
        /* Steps past the unit found. If it was not found, i becomes n + 1 and the search below
           ends at once with NULL. */
        ++i;
    }
    void* found = NULL;
    for (; i < n && !found; ++i)
        if (all[i]->side == STANDIN_SERVER && *(uint32_t*)(all[i]->any + 0x00) == type) found = all[i];
    free(all);
    return found;
}

STANDIN_API void* standin_player_of_hireling(void* hireling)
{
    sd_unit* h = unit_of(hireling);
    return h ? h->master : NULL;
}

/* The pointer is stored as a 32-bit module variable, so it has to fit in 32 bits. */
STANDIN_API void standin_set_player(void* unit) { standin_set_var32("D2Client.dll", D2CLIENT_PLAYER, (uint32_t)(uintptr_t)unit); }

/* Reads the recorded value, not the module's memory, so a change made there by other code is not
   seen. */
STANDIN_API void* standin_player(void)
{
    void* p = NULL;
    sd_lock();
    for (size_t i = 0; i < g_var_count; ++i)
        if (g_vars[i].offset == D2CLIENT_PLAYER && _stricmp(g_vars[i].module, "D2Client.dll") == 0)
            p = (void*)(uintptr_t)g_vars[i].value;
    sd_unlock();
    return p;
}

/* Stat and index together are the key. An existing pair is overwritten, a new one takes the slot
   at nstats, and with SD_MAX_STATS pairs in use a new one is ignored. */
STANDIN_API void standin_set_stat(void* unit, uint32_t stat, int32_t index, int32_t value)
{
    sd_unit* u = unit_of(unit);
    if (!u) return;
    sd_lock();
    int i;
    for (i = 0; i < u->nstats; ++i)
        if (u->stats[i].stat == stat && u->stats[i].index == index) break;
    if (i < SD_MAX_STATS) {
        u->stats[i].stat = stat;
        u->stats[i].index = index;
        u->stats[i].value = value;
        if (i == u->nstats) ++u->nstats;
    }
    sd_unlock();
}

/* A stat that was not set reads as 0, the same as one set to 0. */
STANDIN_API int32_t standin_stat(void* unit, uint32_t stat, int32_t index)
{
    sd_unit* u = unit_of(unit);
    int32_t v = 0;
    if (!u) return 0;
    sd_lock();
    for (int i = 0; i < u->nstats; ++i)
        if (u->stats[i].stat == stat && u->stats[i].index == index) v = u->stats[i].value;
    sd_unlock();
    return v;
}

STANDIN_API void standin_set_state(void* unit, uint32_t state, int on)
{
    sd_unit* u = unit_of(unit);
    if (!u || state >= 256) return;
    /* One bit per state in 32-bit words: state 37 is bit 5 of word 1. */
    if (on) u->states[state / 32] |= 1u << (state % 32);
    else u->states[state / 32] &= ~(1u << (state % 32));
}

STANDIN_API int standin_state(void* unit, uint32_t state)
{
    sd_unit* u = unit_of(unit);
    if (!u || state >= 256) return 0;
    return (u->states[state / 32] >> (state % 32)) & 1;
}

STANDIN_API void standin_set_position(void* unit, uint32_t x, uint32_t y)
{
    sd_unit* u = unit_of(unit);
    if (!u) return;
    u->x = x;
    u->y = y;
}

/* Both outputs are written even for an unknown unit, so neither pointer may be NULL. */
STANDIN_API void standin_unit_position(void* unit, uint32_t* x, uint32_t* y)
{
    sd_unit* u = unit_of(unit);
    *x = u ? u->x : 0;
    *y = u ? u->y : 0;
}

STANDIN_API void standin_set_path(void* unit, int present)
{
    sd_unit* u = unit_of(unit);
    /* Items are left out because the same field of their record leads to their position data. */
    if (!u || u->is_item) return;
    *(uint8_t**)(u->any + 0x2C) = present ? u->path : NULL;
}

/* Units with the same key are appended to their chain, so the one indexed first is found. */
STANDIN_API void* standin_find_unit(uint32_t id, uint32_t type) { return sd_index_find(0, type, id); }

STANDIN_API void* standin_add_item(uint32_t class_id, uint32_t id, const standin_item* item)
{
    sd_unit* u = (sd_unit*)standin_add_unit(STANDIN_UNIT_ITEM, class_id, id);
    if (!u) return NULL;
    if (item) u->item = *item;
    *(uint8_t**)(u->any + 0x2C) = u->item.has_position ? u->position : NULL;
    *(uint32_t*)(u->position + 12) = u->item.column;
    *(uint32_t*)(u->position + 16) = u->item.row;
    *(uint32_t*)(u->data + ITEM_UNIQUE) = u->item.unique_index;
    *(uint32_t*)(u->data + ITEM_QUALITY) = u->item.quality;
    u->data[ITEM_BODY] = (uint8_t)u->item.body_location;
    u->data[ITEM_LOCATION] = (uint8_t)u->item.page;
    u->data[ITEM_NODE] = (uint8_t)u->item.node_page;
    /* indexed by serial from now on */
    u->is_item = 1;
    /* is_item must be set first, or the unit would not enter the serial index. The erase inside
       does nothing here, as the unit is not in that index yet. A serial of 0 means the unit's own
       id is used. */
    sd_index_reserial(u, u->item.serial ? u->item.serial : u->serial);
    u->item.serial = u->serial;
    return u;
}

STANDIN_API void standin_give_item(void* owner, void* item)
{
    sd_unit* o = unit_of(owner);
    sd_unit* i = unit_of(item);
    /* An item that already names an owner inventory is refused; it must be removed from there
       first. */
    if (!o || !i || !i->is_item || *(void**)(i->data + ITEM_OWNER_INVENTORY)) return;
    sd_lock();
    sd_chain_item(o, i);
    /* Set-up places are trusted (belt slots, body places); only the grid routines refuse overlaps. */
    i->placed = 1;
    sd_unlock();
}

/* The item's record read back from the game's records, which the routines change (page, node page,
 * place, quality), so that every reader sees one item. */
STANDIN_API const standin_item* standin_item_of(void* unit)
{
    /* The result points into the unit, so it lasts only as long as the unit, and the next call
       refreshes it in place. */
    sd_unit* u = unit_of(unit);
    if (!u || !u->is_item) return NULL;
    u->item.page = u->data[ITEM_LOCATION];
    u->item.node_page = u->data[ITEM_NODE];
    u->item.column = *(uint32_t*)(u->position + 12);
    u->item.row = *(uint32_t*)(u->position + 16);
    u->item.unique_index = *(uint32_t*)(u->data + ITEM_UNIQUE);
    u->item.quality = *(uint32_t*)(u->data + ITEM_QUALITY);
    u->item.body_location = u->data[ITEM_BODY];
    u->item.serial = u->serial;
    return &u->item;
}

STANDIN_API void standin_set_panel(uint32_t panel, int open)
{
    if (panel < 256) g_panels[panel] = open;
}

STANDIN_API int standin_panel(uint32_t panel) { return panel < 256 ? g_panels[panel] : 0; }

STANDIN_API void standin_set_screen(uint32_t width, uint32_t height)
{
    standin_set_var32("D2Client.dll", D2CLIENT_SCREEN_W, width);
    standin_set_var32("D2Client.dll", D2CLIENT_SCREEN_H, height);
}

STANDIN_API void standin_set_cellfile_result(const char* match, int result)
{
    sd_lock();
    if (g_cell_rule_count < sizeof g_cell_rules / sizeof g_cell_rules[0]) {
        sd_cell_rule* r = &g_cell_rules[g_cell_rule_count++];
        r->any = match == NULL;
        strncpy(r->match, match ? match : "", sizeof r->match - 1);
        /* strncpy adds no terminator when the text fills the room; a longer match is cut to 259
           characters. */
        r->match[sizeof r->match - 1] = 0;
        r->result = result;
    }
    sd_unlock();
}

STANDIN_API int standin_cellfile_result(const char* path)
{
    int result = STANDIN_CELL_OK;
    sd_lock();
    /* The loop does not stop at a match, so the rule added last wins: a general rule can be set
       first and exceptions after it. With no match the result is STANDIN_CELL_OK. */
    for (size_t i = 0; i < g_cell_rule_count; ++i)
        if (g_cell_rules[i].any || (path && strstr(path, g_cell_rules[i].match))) result = g_cell_rules[i].result;
    sd_unlock();
    return result;
}

static void write_var(void* base, uint32_t offset, uint32_t value)
{
    uint32_t* p = (uint32_t*)((uint8_t*)base + offset);
    if (!IsBadWritePtr(p, 4)) *p = value;
}

STANDIN_API void standin_set_var32(const char* file_name, uint32_t offset, uint32_t value)
{
    sd_lock();
    size_t i;
    for (i = 0; i < g_var_count; ++i)
        if (g_vars[i].offset == offset && _stricmp(g_vars[i].module, file_name) == 0) break;
    /* With the table full the value is not recorded, but it is still written below if the module
       is loaded. */
    if (i < sizeof g_vars / sizeof g_vars[0]) {
        strncpy(g_vars[i].module, file_name, sizeof g_vars[i].module - 1);
        g_vars[i].offset = offset;
        g_vars[i].value = value;
        if (i == g_var_count) ++g_var_count;
    }
    sd_unlock();
    void* base = standin_module(file_name);
    if (base) write_var(base, offset, value);
}

void sd_apply_vars(const char* file_name, void* base)
{
    sd_lock();
    for (size_t i = 0; i < g_var_count; ++i)
        if (_stricmp(g_vars[i].module, file_name) == 0) write_var(base, g_vars[i].offset, g_vars[i].value);
    sd_unlock();
}

STANDIN_API void standin_set_net_client(void* player, void* client)
{
    sd_unit* u = unit_of(player);
    uint8_t* data = sd_player_data(u);
    if (data) *(void**)(data + PLAYER_DATA_NET_CLIENT) = client;
}

STANDIN_API void standin_set_unit_class(void* unit, uint32_t class_id)
{
    sd_unit* u = unit_of(unit);
    /* The indexes do not use the class, so the unit need not be indexed again. */
    if (u) *(uint32_t*)(u->any + 0x04) = class_id;
}

STANDIN_API void* standin_set_item_txt(uint32_t class_id, uint8_t byte306)
{
    uint8_t* record = NULL;
    sd_lock();
    size_t i;
    for (i = 0; i < g_item_txt_count; ++i)
        if (g_item_txts[i].class_id == class_id) break;
    if (i == g_item_txt_count && i < sizeof g_item_txts / sizeof g_item_txts[0]) {
        g_item_txts[i].class_id = class_id;
        g_item_txts[i].record = (uint8_t*)calloc(1, SD_ITEM_TXT_SIZE);
        ++g_item_txt_count;
    }
    if (i < g_item_txt_count) {
        /* A record listed again starts blank, like a fresh one. */
        if (!g_item_txts[i].listed) memset(g_item_txts[i].record, 0, SD_ITEM_TXT_SIZE);
        g_item_txts[i].listed = 1;
        /* The offset is decimal and lies inside the record's 0x1A8 (424) bytes. */
        g_item_txts[i].record[306] = byte306;
        record = g_item_txts[i].record;
    }
    sd_unlock();
    return record;
}

STANDIN_API void* standin_item_txt(uint32_t class_id)
{
    void* record = NULL;
    sd_lock();
    for (size_t i = 0; i < g_item_txt_count; ++i)
        if (g_item_txts[i].class_id == class_id && g_item_txts[i].listed) record = g_item_txts[i].record;
    sd_unlock();
    return record;
}

STANDIN_API void standin_set_hover_text(const uint16_t* text)
{
    const uint16_t* from = text ? text : kDefaultHoverText;
    sd_lock();
    size_t n = 0;
    /* Copies at most 1023 characters, leaving the last place for the terminator. */
    for (; from[n] && n + 1 < SD_HOVER_CAPACITY; ++n) g_hover[n] = from[n];
    g_hover[n] = 0;
    sd_unlock();
}

STANDIN_API const uint16_t* standin_hover_text(void) { return g_hover; }

STANDIN_API void standin_set_animated_image(uint32_t frame, uint32_t count)
{
    standin_set_var32("D2Client.dll", D2CLIENT_IMAGE, frame);
    standin_set_var32("D2Client.dll", D2CLIENT_IMAGE + 48, count);
}

STANDIN_API void standin_set_stack_value(uint32_t value) { standin_set_var32("D2Game.dll", D2GAME_STACK_VALUE, value); }

static uint8_t g_damage_record[0x60];

STANDIN_API uint8_t* standin_damage_record(void) { return g_damage_record; }

STANDIN_API void standin_set_damage(int32_t physical, int32_t fire, int32_t lightning, int32_t magic, int32_t cold,
                                    int32_t poison, int32_t total)
{
    /* Cleared first, so fields not set below read as 0 and not as values of an earlier call. */
    memset(g_damage_record, 0, sizeof g_damage_record);
    *(int32_t*)(g_damage_record + 0x08) = physical;
    *(int32_t*)(g_damage_record + 0x10) = fire;
    *(int32_t*)(g_damage_record + 0x1C) = lightning;
    *(int32_t*)(g_damage_record + 0x20) = magic;
    *(int32_t*)(g_damage_record + 0x24) = cold;
    *(int32_t*)(g_damage_record + 0x28) = poison;
    *(int32_t*)(g_damage_record + 0x4C) = total;
}

/* D2FogGetSavePath's folder: the test's or Game.exe's choice, else "Save\" in the data folder. */
static char g_save_folder[260];

STANDIN_API void standin_set_save_folder(const char* folder)
{
    sd_lock();
    g_save_folder[0] = 0;
    if (folder) {
        /* Takes at most 258 characters, so a closing backslash and the terminator still fit in
           260. */
        strncpy(g_save_folder, folder, sizeof g_save_folder - 2);
        g_save_folder[sizeof g_save_folder - 2] = 0;
        size_t n = strlen(g_save_folder);
        if (n && g_save_folder[n - 1] != '\\' && g_save_folder[n - 1] != '/') strcat(g_save_folder, "\\");
    }
    sd_unlock();
}

/* Returns the full length even when the copy is cut: for a folder of 20 characters and cap 5, buf
   gets 4 characters and a terminator, and the result is 20. */
STANDIN_API size_t standin_save_folder(char* buf, size_t cap)
{
    char folder[600];
    sd_lock();
    strcpy(folder, g_save_folder);
    sd_unlock();
    if (!folder[0]) {
        /* The 8 bytes held back leave room for the separator, "Save\" and the terminator. */
        standin_data_folder(folder, sizeof folder - 8);
        size_t n = strlen(folder);
        if (n && folder[n - 1] != '\\' && folder[n - 1] != '/') strcat(folder, "\\");
        strcat(folder, "Save\\");
    }
    size_t len = strlen(folder);
    if (buf && cap) {
        size_t k = len < cap - 1 ? len : cap - 1;
        memcpy(buf, folder, k);
        buf[k] = 0;
    }
    return len;
}
