/* D2Common.dll's routines with a body of their own: what the live features rely on (stats, states,
 * item pages and types, the requirement check, positions and the screen conversion). */
#include <string.h>

#include "module.h"

extern uint32_t d2common_SgptDataTables SD_SYMBOL(d2common_SgptDataTables);

uint32_t __stdcall d2common_D2GetUnitStat(void* unit, uint32_t stat, int index) SD_SYMBOL(d2common_D2GetUnitStat);
uint32_t __stdcall d2common_D2GetUnitStat(void* unit, uint32_t stat, int index)
{
    uint32_t value = (uint32_t)standin_stat(unit, stat, index);
    standin_record_call("D2Common::D2GetUnitStat", "pui=u", unit, stat, index, value);
    return value;
}

int __stdcall d2common_D2GetUnitState(void* unit, uint32_t state) SD_SYMBOL(d2common_D2GetUnitState);
int __stdcall d2common_D2GetUnitState(void* unit, uint32_t state)
{
    int on = standin_state(unit, state);
    standin_record_call("D2Common::D2GetUnitState", "pu=i", unit, state, on);
    return on;
}

/* Ordinal 10920: void* __stdcall (UnitAny* player): a player's data record (UnitAny 0x14), null for any
 * other unit. */
void* __stdcall d2common_D2GetPlayerData(void* unit) SD_SYMBOL(d2common_D2GetPlayerData);
void* __stdcall d2common_D2GetPlayerData(void* unit)
{
    void* data = NULL;
    if (unit && !IsBadReadPtr(unit, 0x18) && *(uint32_t*)unit == 0) data = *(void**)((uint8_t*)unit + 0x14);
    standin_record_call("D2Common::D2GetPlayerData", "p=p", unit, data);
    return data;
}

uint8_t __stdcall d2common_D2GetItemPage(void* item) SD_SYMBOL(d2common_D2GetItemPage);
uint8_t __stdcall d2common_D2GetItemPage(void* item)
{
    const standin_item* i = standin_item_of(item);
    uint32_t page = i ? i->page : 0;
    standin_record_call("D2Common::D2GetItemPage", "p=u", item, page);
    return (uint8_t)page;
}

int __stdcall d2common_D2GetItemNodePage(void* item) SD_SYMBOL(d2common_D2GetItemNodePage);
int __stdcall d2common_D2GetItemNodePage(void* item)
{
    const standin_item* i = standin_item_of(item);
    int page = i ? (int)i->node_page : 0;
    standin_record_call("D2Common::D2GetItemNodePage", "p=i", item, page);
    return page;
}

int __stdcall d2common_D2CheckItemType(void* item, int type) SD_SYMBOL(d2common_D2CheckItemType);
int __stdcall d2common_D2CheckItemType(void* item, int type)
{
    const standin_item* i = standin_item_of(item);
    int is = 0;
    for (int k = 0; i && k < 8 && i->types[k]; ++k)
        if (i->types[k] == (uint32_t)type) is = 1;
    standin_record_call("D2Common::D2CheckItemType", "pi=i", item, type, is);
    return is;
}

int __stdcall d2common_D2CheckItemRequirements(void* item, void* unit, int flag, int* a, int* b, int* c)
    SD_SYMBOL(d2common_D2CheckItemRequirements);
int __stdcall d2common_D2CheckItemRequirements(void* item, void* unit, int flag, int* a, int* b, int* c)
{
    const standin_item* i = standin_item_of(item);
    int fails = i ? i->requirements_fail : 0;
    standin_record_call("D2Common::D2CheckItemRequirements", "ppippp=i", item, unit, flag, a, b, c, fails);
    return fails;
}

/* The item's own type: the first of the world's types for it. */
uint32_t __stdcall d2common_D2ITEMS_GetItemType(void* item) SD_SYMBOL(d2common_D2ITEMS_GetItemType);
uint32_t __stdcall d2common_D2ITEMS_GetItemType(void* item)
{
    const standin_item* i = standin_item_of(item);
    uint32_t type = i ? i->types[0] : 0;
    standin_record_call("D2Common::D2ITEMS_GetItemType", "p=u", item, type);
    return type;
}

void* __stdcall d2common_D2GetItemTxt(uint32_t class_id) SD_SYMBOL(d2common_D2GetItemTxt);
void* __stdcall d2common_D2GetItemTxt(uint32_t class_id)
{
    void* record = standin_item_txt(class_id);
    standin_record_call("D2Common::D2GetItemTxt", "u=p", class_id, record);
    return record;
}

void __stdcall d2common_D2SetUnitStat2(void* unit, uint32_t stat, uint32_t value, uint32_t index)
    SD_SYMBOL(d2common_D2SetUnitStat2);
void __stdcall d2common_D2SetUnitStat2(void* unit, uint32_t stat, uint32_t value, uint32_t index)
{
    standin_record_call("D2Common::D2SetUnitStat2", "puuu", unit, stat, value, index);
    standin_set_stat(unit, stat, (int32_t)index, (int32_t)value);
}

uint32_t __stdcall d2common_D2GetUnitPosX(void* unit) SD_SYMBOL(d2common_D2GetUnitPosX);
uint32_t __stdcall d2common_D2GetUnitPosX(void* unit)
{
    uint32_t x, y;
    standin_unit_position(unit, &x, &y);
    standin_record_call("D2Common::D2GetUnitPosX", "p=u", unit, x);
    return x;
}

uint32_t __stdcall d2common_D2GetUnitPosY(void* unit) SD_SYMBOL(d2common_D2GetUnitPosY);
uint32_t __stdcall d2common_D2GetUnitPosY(void* unit)
{
    uint32_t x, y;
    standin_unit_position(unit, &x, &y);
    standin_record_call("D2Common::D2GetUnitPosY", "p=u", unit, y);
    return y;
}

/* Map to absolute screen, in place: the isometric projection of the game's subtiles,
 * x' = (x - y) * 16 and y' = (x + y) * 8. "seen": the values given. */
void __stdcall d2common_D2MapToAbsScreen(int* x, int* y) SD_SYMBOL(d2common_D2MapToAbsScreen);
void __stdcall d2common_D2MapToAbsScreen(int* x, int* y)
{
    int mx = x ? *x : 0, my = y ? *y : 0;
    standin_record_call("D2Common::D2MapToAbsScreen", "pp;ii", x, y, mx, my);
    if (x) *x = (mx - my) * 16;
    if (y) *y = (mx + my) * 8;
}

/* ---- inventories: the world's grids and chains (standin.h, "inventories") ---- */

/* Ordinal 10460: UnitAny* __stdcall (Inventory* inventory) */
void* __stdcall d2common_D2GetFirstInventoryItem(void* inventory) SD_SYMBOL(d2common_D2GetFirstInventoryItem);
void* __stdcall d2common_D2GetFirstInventoryItem(void* inventory)
{
    void* first = standin_inventory_first(inventory);
    standin_record_call("D2Common::D2GetFirstInventoryItem", "p=p", inventory, first);
    return first;
}

/* Ordinal 10464: UnitAny* __stdcall (UnitAny* item): the item data's next link. */
void* __stdcall d2common_D2GetNextInventoryItem(void* item) SD_SYMBOL(d2common_D2GetNextInventoryItem);
void* __stdcall d2common_D2GetNextInventoryItem(void* item)
{
    void* next = standin_next_item(item);
    standin_record_call("D2Common::D2GetNextInventoryItem", "p=p", item, next);
    return next;
}

/* Ordinal 11147: UnitAny* __stdcall (UnitAny* unit): the unit when it is an item, else null. */
void* __stdcall d2common_D2UnitIsItem(void* unit) SD_SYMBOL(d2common_D2UnitIsItem);
void* __stdcall d2common_D2UnitIsItem(void* unit)
{
    void* item = standin_item_of(unit) ? unit : NULL;
    standin_record_call("D2Common::D2UnitIsItem", "p=p", unit, item);
    return item;
}

/* Ordinal 10012: void __stdcall (UnitAny* item, BYTE page) */
void __stdcall d2common_D2SetItemPage(void* item, uint32_t page) SD_SYMBOL(d2common_D2SetItemPage);
void __stdcall d2common_D2SetItemPage(void* item, uint32_t page)
{
    standin_record_call("D2Common::D2SetItemPage", "pu", item, page & 0xFF);
    standin_set_item_page(item, page & 0xFF);
}

/* Ordinal 10570: DWORD __stdcall (Inventory* inventory, UnitAny* item, DWORD x, DWORD y, DWORD record,
 * DWORD, DWORD page): whether D2InvAddItem would take the item there. */
uint32_t __stdcall d2common_D2CanPutItemInInv(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t record,
                                              uint32_t a6, uint32_t page) SD_SYMBOL(d2common_D2CanPutItemInInv);
uint32_t __stdcall d2common_D2CanPutItemInInv(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t record,
                                              uint32_t a6, uint32_t page)
{
    uint32_t ok = (uint32_t)standin_inv_can_put(inventory, item, x, y, page & 0xFF);
    standin_record_call("D2Common::D2CanPutItemInInv", "ppuuuuu=u", inventory, item, x, y, record, a6, page, ok);
    return ok;
}

/* Ordinal 11107: DWORD __stdcall (Inventory* inventory, UnitAny* item, DWORD x, DWORD y, DWORD record,
 * DWORD onClient, BYTE page): 0 for an overlap, a place outside the page's grid or an item already held. */
uint32_t __stdcall d2common_D2InvAddItem(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t record,
                                         uint32_t on_client, uint32_t page) SD_SYMBOL(d2common_D2InvAddItem);
uint32_t __stdcall d2common_D2InvAddItem(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t record,
                                         uint32_t on_client, uint32_t page)
{
    uint32_t ok = (uint32_t)standin_inv_add(inventory, item, x, y, page & 0xFF);
    standin_record_call("D2Common::D2InvAddItem", "ppuuuuu=u", inventory, item, x, y, record, on_client, page & 0xFF,
                        ok);
    return ok;
}

/* Ordinal 10646: UnitAny* __stdcall (Inventory* inventory, UnitAny* item) */
void* __stdcall d2common_D2InvRemoveItem(void* inventory, void* item) SD_SYMBOL(d2common_D2InvRemoveItem);
void* __stdcall d2common_D2InvRemoveItem(void* inventory, void* item)
{
    void* removed = standin_inv_remove(inventory, item);
    standin_record_call("D2Common::D2InvRemoveItem", "pp=p", inventory, item, removed);
    return removed;
}

/* Ordinal 11017: UnitAny* __stdcall (Inventory* inventory) */
void* __stdcall d2common_D2GetCursorItem(void* inventory) SD_SYMBOL(d2common_D2GetCursorItem);
void* __stdcall d2common_D2GetCursorItem(void* inventory)
{
    void* item = standin_cursor_item(inventory);
    standin_record_call("D2Common::D2GetCursorItem", "p=p", inventory, item);
    return item;
}

/* Ordinal 10106: DWORD __stdcall (UnitAny* item): item data 0x00 (7 unique). */
uint32_t __stdcall d2common_D2GetItemQuality(void* item) SD_SYMBOL(d2common_D2GetItemQuality);
uint32_t __stdcall d2common_D2GetItemQuality(void* item)
{
    const standin_item* i = standin_item_of(item);
    uint32_t quality = i ? i->quality : 0;
    standin_record_call("D2Common::D2GetItemQuality", "p=u", item, quality);
    return quality;
}

/* Ordinal 10583: DWORD __stdcall (UnitAny* item): a unique item's index in the unique table, else -1. */
uint32_t __stdcall d2common_D2GetUniqueID(void* item) SD_SYMBOL(d2common_D2GetUniqueID);
uint32_t __stdcall d2common_D2GetUniqueID(void* item)
{
    const standin_item* i = standin_item_of(item);
    uint32_t index = i && i->quality == 7 ? i->unique_index : 0xFFFFFFFFu;
    standin_record_call("D2Common::D2GetUniqueID", "p=i", item, index);
    return index;
}

/* Ordinal 10417: DWORD __stdcall (UnitAny* item): a worn item's body location (item data byte 0x44; worn:
 * page 0xFF, node page not the belt's 2); 0 for any other item. */
uint32_t __stdcall d2common_D2GetBodyloc(void* item) SD_SYMBOL(d2common_D2GetBodyloc);
uint32_t __stdcall d2common_D2GetBodyloc(void* item)
{
    const standin_item* i = standin_item_of(item);
    uint32_t location = i && i->page == 0xFF && i->node_page != 2 ? i->body_location : 0;
    standin_record_call("D2Common::D2GetBodyloc", "p=u", item, location);
    return location;
}

/* Ordinal 11139: UnitAny* __stdcall (Inventory* inventory, DWORD bodyLocation): the item of the chain worn
 * at that body location, or null. */
void* __stdcall d2common_D2GetItemByBodyLoc(void* inventory, uint32_t location) SD_SYMBOL(d2common_D2GetItemByBodyLoc);
void* __stdcall d2common_D2GetItemByBodyLoc(void* inventory, uint32_t location)
{
    void* found = NULL;
    int n = 0;
    for (void* item = standin_inventory_first(inventory); item && !found && n < 4096; item = standin_next_item(item), ++n) {
        const standin_item* i = standin_item_of(item);
        if (i->page == 0xFF && i->node_page != 2 && i->body_location == location) found = item;
    }
    standin_record_call("D2Common::D2GetItemByBodyLoc", "pu=p", inventory, location, found);
    return found;
}

/* Ordinal 10987: int __stdcall (UnitAny* item, BYTE* buffer, DWORD size, DWORD, DWORD, DWORD): the bytes
 * of the stand-in's item encoding written, 0 when the room is short. */
uint32_t __stdcall d2common_D2SaveItem(void* item, uint8_t* buffer, uint32_t size, uint32_t a4, uint32_t a5,
                                       uint32_t a6) SD_SYMBOL(d2common_D2SaveItem);
uint32_t __stdcall d2common_D2SaveItem(void* item, uint8_t* buffer, uint32_t size, uint32_t a4, uint32_t a5,
                                       uint32_t a6)
{
    uint32_t written = standin_encode_item(item, buffer, size);
    standin_record_call("D2Common::D2SaveItem", "ppuuuu=u", item, buffer, size, a4, a5, a6, written);
    return written;
}

/* The data-table block behind D2Common::SgptDataTables: a few records in each table. The unique table
 * reaches past the two unique charms the item rules know (381 and 400); those and entries 3 and 7 carry
 * the carry-one flag (bit 2 of byte 0x2C). */
enum { UNIQUE_COUNT = 410 };
static uint8_t g_block[0xD00];
static uint8_t g_uniques[UNIQUE_COUNT][0x14C];
static uint8_t g_item_types[4][0xE4];
static uint8_t g_levels[3][0x220];
static uint8_t g_skills[2][0x23C];

static void fill_tables(void)
{
    *(uint8_t**)(g_block + 0xBF8) = &g_item_types[0][0];
    *(uint32_t*)(g_block + 0xBFC) = 4;
    *(uint8_t**)(g_block + 0xC58) = &g_levels[0][0];
    *(uint32_t*)(g_block + 0xC5C) = 3;
    *(uint8_t**)(g_block + 0xB98) = &g_skills[0][0];
    *(uint32_t*)(g_block + 0xBA0) = 2;
    *(uint8_t**)(g_block + 0xC24) = &g_uniques[0][0];
    *(uint32_t*)(g_block + 0xC28) = UNIQUE_COUNT;
    g_uniques[3][0x2C] = 4;
    g_uniques[7][0x2C] = 4;
    g_uniques[381][0x2C] = 4;
    g_uniques[400][0x2C] = 4;
    d2common_SgptDataTables = (uint32_t)g_block;
}

/* arg: the unit whose items go into the trace (the player when 0). */
static int run_list_items(uintptr_t arg)
{
    return (int)standin_trace_items(arg ? (void*)arg : standin_player());
}

uint32_t __stdcall d2common_below_bound(uint32_t value) SD_SYMBOL(d2common_below_bound);
void* __stdcall d2common_new_player_data(void* pool) SD_SYMBOL(d2common_new_player_data);
void __stdcall d2common_free_player_data(void* player) SD_SYMBOL(d2common_free_player_data);

/* arg: a player (the player when 0) whose data record the game makes anew in its game's pool (+0x30980),
 * its name and client kept; answers 1 when it has one. */
static int run_new_player_data(uintptr_t arg)
{
    uint8_t* player = arg ? (uint8_t*)arg : (uint8_t*)standin_player();
    uint8_t* game = player ? *(uint8_t**)(player + 0x80) : NULL;
    if (!game) return 0;
    uint8_t* old = *(uint8_t**)(player + 0x14);
    uint8_t* data = (uint8_t*)d2common_new_player_data(*(void**)(game + 0x1C));
    if (!data) return 0;
    if (old) {
        memcpy(data, old, 16);
        memcpy(data + 0x9C, old + 0x9C, 4);
    }
    *(uint8_t**)(player + 0x14) = data;
    return 1;
}

/* arg: a player (the player when 0) whose data record the game releases (+0x308C0). */
static int run_free_player_data(uintptr_t arg)
{
    void* player = arg ? (void*)arg : standin_player();
    if (!player) return 0;
    d2common_free_player_data(player);
    return 1;
}

/* arg: a value; answers the game's bound at +0x21B00 (1 below it). */
static int run_below_bound(uintptr_t arg) { return (int)d2common_below_bound((uint32_t)arg); }

static const standin_entry kEntries[] = {
    {"list_items", run_list_items},
    {"new_player_data", run_new_player_data},   /* InstallStashDataHooks' call at +0x309BD */
    {"free_player_data", run_free_player_data}, /* InstallStashDataHooks' call at +0x3093C */
    {"below_bound", run_below_bound},           /* InstallStashDataHooks' byte at +0x21B23 */
};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        fill_tables();
        sd_module_attach(instance, "D2Common.dll", kEntries, sizeof kEntries / sizeof kEntries[0]);
    }
    if (reason == DLL_PROCESS_DETACH) sd_module_detach(instance);
    return TRUE;
}
