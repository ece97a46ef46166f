/* D2Common.dll's routines with a body of their own: what the live features rely on (stats, states,
 * item pages and types, the requirement check, positions and the screen conversion). */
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

/* The world's inventory chain: the first item at the inventory's offset 12, each next one at offset 100 of
 * the item's data record (UnitAny 0x14); null at the end, and for a pointer that cannot be read. */
void* __stdcall d2common_D2GetFirstInventoryItem(void* inventory) SD_SYMBOL(d2common_D2GetFirstInventoryItem);
void* __stdcall d2common_D2GetFirstInventoryItem(void* inventory)
{
    void* first = (inventory && !IsBadReadPtr(inventory, 16)) ? *(void**)((uint8_t*)inventory + 12) : NULL;
    standin_record_call("D2Common::D2GetFirstInventoryItem", "p=p", inventory, first);
    return first;
}

void* __stdcall d2common_D2GetNextInventoryItem(void* item) SD_SYMBOL(d2common_D2GetNextInventoryItem);
void* __stdcall d2common_D2GetNextInventoryItem(void* item)
{
    void* next = NULL;
    if (item && !IsBadReadPtr(item, 0x18)) {
        uint8_t* data = *(uint8_t**)((uint8_t*)item + 0x14);
        if (data && !IsBadReadPtr(data + 100, 4)) next = *(void**)(data + 100);
    }
    standin_record_call("D2Common::D2GetNextInventoryItem", "p=p", item, next);
    return next;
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

/* The item worn at a body location: the inventory's chain (first item at 12, next at item data 100)
 * walked for an item on the body (page byte 69 0xFF, node byte 105 not the belt's 2) whose body
 * location (item data byte 68) is the one asked for; null when there is none. */
void* __stdcall d2common_D2GetItemByBodyLoc(void* inventory, uint32_t location) SD_SYMBOL(d2common_D2GetItemByBodyLoc);
void* __stdcall d2common_D2GetItemByBodyLoc(void* inventory, uint32_t location)
{
    uint8_t* found = NULL;
    uint8_t* item = inventory ? *(uint8_t**)((uint8_t*)inventory + 12) : NULL;
    for (int guard = 0; item && guard < 4096; ++guard) {
        const uint8_t* data = *(uint8_t**)(item + 0x14);
        if (!data) break;
        if (data[69] == 0xFF && data[105] != 2 && data[68] == location) {
            found = item;
            break;
        }
        item = *(uint8_t**)(data + 100);
    }
    standin_record_call("D2Common::D2GetItemByBodyLoc", "pu=p", inventory, location, found);
    return found;
}

/* The data-table block behind D2Common::SgptDataTables: three tables of a few records each. */
static uint8_t g_block[0xD00];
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
    d2common_SgptDataTables = (uint32_t)g_block;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        fill_tables();
        sd_module_attach(instance, "D2Common.dll", NULL, 0);
    }
    if (reason == DLL_PROCESS_DETACH) sd_module_detach(instance);
    return TRUE;
}
