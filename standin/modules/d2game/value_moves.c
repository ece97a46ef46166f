/* D2Game.dll: the server's ways to move value. Items leave and enter inventories only through D2Common's
 * D2InvRemoveItem and D2InvAddItem (the routines the plug-in also calls), so whatever watches those sees
 * every move; gold is the character's stat 14. Each move is recorded as
 * {"value_move":"sell"|"move-item"|"hireling","serial":S,...}. */
#include <stdio.h>
#include <string.h>

#include "value_moves.h"

extern void* (__stdcall* imp_D2InvRemoveItem)(void* inventory, void* item) __asm__("__imp__d2common_D2InvRemoveItem");
extern uint32_t (__stdcall* imp_D2InvAddItem)(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t record,
                                               uint32_t on_client, uint32_t page) __asm__("__imp__d2common_D2InvAddItem");
extern uint32_t (__stdcall* imp_D2CanPutItemInInv)(void* inventory, void* item, uint32_t x, uint32_t y, uint32_t record,
                                                    uint32_t a6, uint32_t page) __asm__("__imp__d2common_D2CanPutItemInInv");
extern void* (__stdcall* imp_D2GetCursorItem)(void* inventory) __asm__("__imp__d2common_D2GetCursorItem");

void* __cdecl d2game_pet_of(void* character) SD_SYMBOL(d2game_pet_of);
void __stdcall d2game_save_character(void* character) SD_SYMBOL(d2game_save_character);

enum {
    UNIT_TYPE = 0x00,
    UNIT_CLASS = 0x04,
    UNIT_DATA = 0x14,
    UNIT_INVENTORY = 0x60,
    UNIT_GAME = 0x80,
    ITEM_LOCATION = 0x45,           /* item data (byte): its page */
    ITEM_OWNER_INVENTORY = 0x5C,    /* item data: the inventory whose chain holds it */
    POSITION_X = 0x0C,
    POSITION_Y = 0x10,
    PLAYER_NET_CLIENT = 0x9C,
    STAT_GOLD = 14,
    ADD_ITEM_RECORD = 0x0C,         /* the record word the server's moves pass to D2InvAddItem */
    SALE_PRICE_BASE = 100,          /* a vendor pays 100 + the item's class */
};

static uint8_t* field(void* unit, size_t offset) { return (uint8_t*)unit + offset; }
static void* inventory_of(void* unit) { return unit ? *(void**)field(unit, UNIT_INVENTORY) : NULL; }
static uint8_t* item_data(void* item) { return *(uint8_t**)field(item, UNIT_DATA); }
static uint32_t item_class(void* item) { return *(uint32_t*)field(item, UNIT_CLASS); }

void* __cdecl d2game_hireling_of(void* character) SD_SYMBOL(d2game_hireling_of);
void* __cdecl d2game_hireling_of(void* character) { return character ? standin_hireling(character) : NULL; }

static void record_move(const char* kind, uint32_t serial, const char* detail)
{
    char line[256];
    snprintf(line, sizeof line, "{\"value_move\":\"%s\",\"serial\":%u,%s}", kind, serial, detail);
    standin_record_raw(line);
}

/* The player sells the item to a vendor: it must be the player's (in its inventory's chain or on its
 * cursor); it leaves through D2InvRemoveItem and the vendor keeps it; the player's gold grows by the
 * price, never past the largest stat value. 0 sold, 1 refused. */
int d2game_run_sell(uintptr_t arg)
{
    void* item = (void*)arg;
    void* player = standin_player();
    void* inventory = inventory_of(player);
    uint32_t serial = standin_item_serial(item);
    if (!item || !inventory || !imp_D2InvRemoveItem(inventory, item)) {
        record_move("sell", serial, "\"sold\":0");
        return 1;
    }
    int64_t gold = (int64_t)standin_stat(player, STAT_GOLD, 0) + SALE_PRICE_BASE + item_class(item);
    if (gold > INT32_MAX) gold = INT32_MAX;
    standin_set_stat(player, STAT_GOLD, 0, (int32_t)gold);
    char detail[96];
    snprintf(detail, sizeof detail, "\"sold\":1,\"price\":%u,\"gold\":%d", SALE_PRICE_BASE + item_class(item), (int)gold);
    record_move("sell", serial, detail);
    return 0;
}

/* Where an item is now: the inventory whose chain holds it, or the player's or the hireling's cursor. */
static void* holder_of(void* item, void* player, void* hireling, int* on_cursor)
{
    *on_cursor = 0;
    void* chain = *(void**)(item_data(item) + ITEM_OWNER_INVENTORY);
    if (chain) return chain;
    void* candidates[2] = {inventory_of(player), inventory_of(hireling)};
    for (int k = 0; k < 2; ++k)
        if (candidates[k] && imp_D2GetCursorItem(candidates[k]) == item) {
            *on_cursor = 1;
            return candidates[k];
        }
    return NULL;
}

static const char* owner_name(uint32_t owner)
{
    return owner == STANDIN_MOVE_TO_HIRELING ? "hireling" : owner == STANDIN_MOVE_TO_CURSOR ? "cursor" : "player";
}

/* The latest item of the serial, from wherever the player or its living hireling holds it, to the
 * player's page, the hireling's or the player's cursor: the game checks the place first, then removes the
 * item and adds it there. An item in no inventory (sold, on a page the game does not hold), a dead
 * hireling's, a place refused or a cursor already holding another item: refused, nothing changes. */
int d2game_run_move_item(uintptr_t arg)
{
    standin_item_move* move = (standin_item_move*)arg;
    if (!move) return 1;
    move->placed = 0;
    void* item = standin_find_item_by_serial(move->serial);
    void* player = standin_player();
    void* pet = player ? d2game_pet_of(player) : NULL;
    int on_cursor = 0;
    void* from = item && player ? holder_of(item, player, pet, &on_cursor) : NULL;
    if (from && from != inventory_of(player) && from != inventory_of(pet)) from = NULL;
    void* to_unit = move->owner == STANDIN_MOVE_TO_HIRELING ? pet : player;
    void* to = inventory_of(to_unit);
    int ok = from && to;
    if (ok && move->owner == STANDIN_MOVE_TO_CURSOR) {
        void* busy = imp_D2GetCursorItem(to);
        ok = !busy || busy == item;
    } else if (ok) {
        ok = imp_D2CanPutItemInInv(to, item, move->x, move->y, ADD_ITEM_RECORD, 0, move->page) != 0;
    }
    if (ok) {
        uint8_t* data = item_data(item);
        uint8_t* position = *(uint8_t**)field(item, 0x2C);
        uint32_t page = data[ITEM_LOCATION];
        uint32_t x = position ? *(uint32_t*)(position + POSITION_X) : 0, y = position ? *(uint32_t*)(position + POSITION_Y) : 0;
        ok = imp_D2InvRemoveItem(from, item) != NULL;
        if (ok) {
            ok = move->owner == STANDIN_MOVE_TO_CURSOR
                     ? standin_set_cursor_item(to, item)
                     : imp_D2InvAddItem(to, item, move->x, move->y, ADD_ITEM_RECORD, 0, move->page) != 0;
            /* The place was checked; should the add fail all the same, the item goes back where it was. */
            if (!ok && !(on_cursor ? standin_set_cursor_item(from, item)
                                   : imp_D2InvAddItem(from, item, x, y, ADD_ITEM_RECORD, 0, page) != 0))
                standin_record_verdict("d2game.move_item", 0, "the item could not go back where it was");
        }
    }
    move->placed = ok;
    char detail[96];
    snprintf(detail, sizeof detail, "\"to\":\"%s\",\"page\":%u,\"x\":%u,\"y\":%u,\"placed\":%d", owner_name(move->owner),
             move->page, move->x, move->y, ok);
    record_move("move-item", move->serial, detail);
    return ok ? 0 : 1;
}

static int hireling_life(uintptr_t arg, int dead)
{
    void* character = arg ? (void*)arg : standin_player();
    void* hireling = d2game_hireling_of(character);
    if (!hireling) return 1;
    standin_set_hireling_dead(hireling, dead);
    standin_record_raw(dead ? "{\"value_move\":\"hireling\",\"serial\":0,\"dead\":1}"
                            : "{\"value_move\":\"hireling\",\"serial\":0,\"dead\":0}");
    return 0;
}

/* The hireling dies: from then on D2GetPlayerPet answers no pet. As in the game, its unit keeps its items
 * and stays the character's; the character's save keeps them, and a revival brings it back with them. */
int d2game_run_hireling_dies(uintptr_t character) { return hireling_life(character, 1); }
int d2game_run_hireling_revives(uintptr_t character) { return hireling_life(character, 0); }

/* D2Game::D2SaveGame (+0x84D00): every player of the game (a player unit of this game whose player data
 * holds a client) saved as +0x54300 saves one, in the order they came. Answers how many. */
uint32_t __cdecl d2game_save_game(void* game) SD_SYMBOL(d2game_save_game);
uint32_t __cdecl d2game_save_game(void* game)
{
    uint32_t saved = 0;
    if (game && game == standin_game())
        for (void* u = standin_next_unit(NULL, STANDIN_UNIT_PLAYER); u; u = standin_next_unit(u, STANDIN_UNIT_PLAYER)) {
            uint8_t* data = *(uint8_t**)field(u, UNIT_DATA);
            if (*(void**)field(u, UNIT_GAME) != game || !data || IsBadReadPtr(data, PLAYER_NET_CLIENT + 4) ||
                !*(void**)(data + PLAYER_NET_CLIENT))
                continue;
            d2game_save_character(u);
            ++saved;
        }
    standin_record_call("D2Game::D2SaveGame", "p=u", game, saved);
    return saved;
}

int d2game_run_save_game(uintptr_t game) { return (int)d2game_save_game(game ? (void*)game : standin_game()); }
