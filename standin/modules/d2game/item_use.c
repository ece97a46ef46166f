/* D2Game.dll's server side of items and portals: the use of an item through the item spell table, the
 * spawn of an item by code into a unit's inventory, free spots, object units and linked portals, all
 * over the world's units, item text records and places. */
#include <stdio.h>

#include "module.h"

enum {
    UNIT_CLASS = 0x04,
    UNIT_DATA = 0x14,
    ITEM_CODE = 0x80,            /* ItemBIN: the item's four-byte code */
    ITEM_SPELL = 0x12C,          /* ItemBIN: the item's spell number (the stand-in's choice) */
    ITEM_SPAWN_STACK = 0xF0,     /* ItemBIN: the quantity a new item of the class gets (0: 1) */
    OBJECT_DESTINATION = 0x04,   /* object data: a portal's destination level */
    ITEM_SPELL_ENTRIES = 32,
    PORTAL_CLASS = 60,
    MAX_ITEM_CLASS = 4096,
};

extern uint32_t d2game_item_spells[ITEM_SPELL_ENTRIES * 2] SD_SYMBOL(d2game_item_spells);
void __cdecl d2game_use_item(void* game, void* player, void* item) SD_SYMBOL(d2game_use_item);

/* A test may hand a raw routine any value: the stand-in reads only what is there to read. */
static int readable(const void* p, size_t n) { return p && !IsBadReadPtr(p, n); }
static int writable(void* p, size_t n) { return p && !IsBadWritePtr(p, n); }

static uint8_t* field_ptr(const void* record, uint32_t offset) { return *(uint8_t**)((uint8_t*)record + offset); }
static uint32_t field32(const void* record, uint32_t offset) { return *(const uint32_t*)((const uint8_t*)record + offset); }

/* The first word of the item's entry in the item spell table; 0 for an empty entry, an item without a
 * text record, or a spell number beyond the table. */
uint32_t __cdecl d2game_item_spell(void* item) SD_SYMBOL(d2game_item_spell);
uint32_t __cdecl d2game_item_spell(void* item)
{
    const uint8_t* record = item ? (const uint8_t*)standin_item_txt(field32(item, UNIT_CLASS)) : NULL;
    if (!record) return 0;
    uint32_t spell = field32(record, ITEM_SPELL);
    return spell < ITEM_SPELL_ENTRIES ? d2game_item_spells[spell * 2] : 0;
}

/* What the game does with the spell function's result: 1 spends the used item, 0 leaves it. Recorded
 * as D2Game+0xDFB00 (game, player, item, result) = 1 when the item was spent. */
void __cdecl d2game_item_used(void* game, void* player, void* item, uint32_t result) SD_SYMBOL(d2game_item_used);
void __cdecl d2game_item_used(void* game, void* player, void* item, uint32_t result)
{
    int spent = result == 1;
    if (spent) standin_inv_remove(standin_inventory_of(player), item);
    standin_record_call("D2Game+0xDFB00", "pppi=u", game, player, item, result, spent);
}

/* The class whose text record holds the code value (the game's code packed as D2Game takes it). */
static int class_of_code(uint32_t code, uint32_t* class_id)
{
    for (uint32_t c = 0; c < MAX_ITEM_CLASS; ++c) {
        const uint8_t* record = (const uint8_t*)standin_item_txt(c);
        if (record && field32(record, ITEM_CODE) == code) {
            *class_id = c;
            return 1;
        }
    }
    return 0;
}

/* The quantity the game gives a new item: its class's spawn stack, 1 when the record sets none. */
static int32_t spawn_quantity(uint32_t class_id)
{
    const uint8_t* record = (const uint8_t*)standin_item_txt(class_id);
    uint32_t given = record ? field32(record, ITEM_SPAWN_STACK) : 0;
    return given ? (int32_t)given : 1;
}

static uint32_t sd_spawn_id(void)
{
    static uint32_t next = 0x3000;
    return next++;
}

/* VD2SpawnItem: eax = a4, ecx = the code, edx = the unit; stack: game, a5, a6. */
uint32_t d2game_spawn_item(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_spawn_item);
uint32_t d2game_spawn_item(const uint32_t* regs, const uint32_t* stack)
{
    (void)stack;
    void* unit = (void*)regs[5];
    uint32_t code = regs[6], class_id = 0, column = 0, row = 0;
    void* item = NULL;
    void* inventory = readable(unit, 0x100) && standin_item_of(unit) == NULL ? standin_inventory_of(unit) : NULL;
    if (inventory && class_of_code(code, &class_id)) {
        standin_item made = {0};
        made.has_position = 1;
        item = standin_add_item(class_id, sd_spawn_id(), &made);
        if (standin_inv_free_place(inventory, item, 0, &column, &row) &&
            standin_inv_add(inventory, item, column, row, 0))
            standin_set_stat(item, 70, 0, spawn_quantity(class_id));
        else
            item = NULL;  /* a full inventory: the new item goes nowhere, the game answers none */
    }
    standin_record_call("D2Game::VD2SpawnItem result", "pu=p", unit, code, item);
    return (uint32_t)item;
}

/* VD2GetFreeCoords: esi = the wanted position; stack: room, found position, a4. */
uint32_t d2game_free_coords(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_free_coords);
uint32_t d2game_free_coords(const uint32_t* regs, const uint32_t* stack)
{
    const int32_t* wanted = (const int32_t*)regs[1];
    int32_t* found = (int32_t*)stack[1];
    if (!readable(wanted, 8) || !writable(found, 8)) return 0;
    int32_t x = 0, y = 0;
    void* room = standin_free_spot((void*)stack[0], wanted[0], wanted[1], &x, &y);
    found[0] = x;
    found[1] = y;
    standin_record_call("D2Game::VD2GetFreeCoords result", "pii=p", (void*)stack[0], x, y, room);
    return (uint32_t)room;
}

/* VD2CreateUnit: ecx = the unit type, edx = the class; stack: x, y, game, room, a7, a8, a9. */
uint32_t d2game_create_unit(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_create_unit);
uint32_t d2game_create_unit(const uint32_t* regs, const uint32_t* stack)
{
    void* unit = NULL;
    if (regs[6] == STANDIN_UNIT_OBJECT && stack[3])
        unit = standin_add_object(regs[5], (void*)stack[3], (int32_t)stack[0], (int32_t)stack[1]);
    standin_record_call("D2Game::VD2CreateUnit result", "uuii=p", regs[6], regs[5], stack[0], stack[1], unit);
    return (uint32_t)unit;
}

/* D2CreateLinkedPortalInLevel: the partner portal at the centre of the level's first room, its
 * destination the portal's own level (low byte, as the game stores it). */
void* __fastcall d2game_create_linked_portal(void* game, void* portal, uint32_t level, uint32_t flag)
    SD_SYMBOL(d2game_create_linked_portal);
void* __fastcall d2game_create_linked_portal(void* game, void* portal, uint32_t level, uint32_t flag)
{
    void* partner = NULL;
    void* room = standin_level_room(level);
    if (readable(portal, 0x100) && room) {
        int32_t x, y;
        standin_room_centre(room, &x, &y);
        partner = standin_add_object(PORTAL_CLASS, room, x, y);
        field_ptr(partner, UNIT_DATA)[OBJECT_DESTINATION] = (uint8_t)standin_room_level(standin_unit_room(portal));
    }
    standin_record_call("D2Game::D2CreateLinkedPortalInLevel", "ppuu=p", game, portal, level, flag, partner);
    return partner;
}

/* One record per item of the unit's chain (the player's without an argument), with its code and quantity:
 * {"inventory_item":ID,"class":C,"code":"r05s","quantity":Q,"page":P,"x":X,"y":Y} */
int d2game_run_show_inventory(uintptr_t arg) SD_SYMBOL(d2game_run_show_inventory);
int d2game_run_show_inventory(uintptr_t arg)
{
    void* unit = arg ? (void*)arg : standin_player();
    int n = 0;
    for (void* item = standin_inventory_first(standin_inventory_of(unit)); item; item = standin_next_item(item), ++n) {
        const standin_item* i = standin_item_of(item);
        const uint8_t* record = (const uint8_t*)standin_item_txt(field32(item, UNIT_CLASS));
        char code[5] = {0};
        for (int k = 0; record && k < 4 && record[ITEM_CODE + k] >= 0x20 && record[ITEM_CODE + k] < 0x7F; ++k)
            code[k] = (char)record[ITEM_CODE + k];
        char line[200];
        snprintf(line, sizeof line, "{\"inventory_item\":%u,\"class\":%u,\"code\":\"%s\",\"quantity\":%d,\"page\":%u,\"x\":%u,\"y\":%u}",
                 field32(item, 0x0C), field32(item, UNIT_CLASS), code, (int)standin_stat(item, 70, 0), i ? i->page : 0,
                 i ? i->column : 0, i ? i->row : 0);
        standin_record_raw(line);
    }
    return n;
}

/* The units standing in rooms: the player and the objects (portals with their destinations). */
int d2game_run_show_places(uintptr_t arg) SD_SYMBOL(d2game_run_show_places);
int d2game_run_show_places(uintptr_t arg)
{
    (void)arg;
    return (int)standin_trace_places();
}

/* arg: the item the player uses (the world's player, the game of the world). */
int d2game_run_use_item(uintptr_t arg) SD_SYMBOL(d2game_run_use_item);
int d2game_run_use_item(uintptr_t arg)
{
    d2game_use_item(standin_game(), standin_player(), (void*)arg);
    return 0;
}
