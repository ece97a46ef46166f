/* D2Game.dll: every bound routine of its layout file records its call; the server-side item handling
 * around the dormant GameItemRecord's site, the damage routine, the receive path of the client's
 * messages, the character's save and load, the client service, the item moves and walks are runnable. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "module.h"
#include "character_file.h"
#include "value_moves.h"

void __cdecl d2game_item_stack(void* item) SD_SYMBOL(d2game_item_stack);
uint32_t __cdecl d2game_hit(void* game, void* attacker, void* unit, void* record) SD_SYMBOL(d2game_hit);
uint32_t __cdecl d2game_receive_3a(void* character, const uint8_t* message) SD_SYMBOL(d2game_receive_3a);

/* VD2SendPacketToClient: eax = the client; stack: the data, its size. The message goes on the network. */
uint32_t d2game_send_to_client(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_send_to_client);
uint32_t d2game_send_to_client(const uint32_t* regs, const uint32_t* stack)
{
    standin_net_send_to_client((const void*)regs[7], (const void*)stack[0], stack[1]);
    return 0;
}

/* The raw routines' work, from the registers (pushad order: edi, esi, ebp, esp, ebx, edx, ecx, eax) and
 * the stack arguments their probes received. Each answers null or failure for a game, unit or buffer that
 * is not the world's. */
enum { R_EDI, R_ESI, R_EBP, R_ESP, R_EBX, R_EDX, R_ECX, R_EAX };

/* VD2LoadInventory: ecx the game, eax the data; stack: the target, 0x60, the bytes left, 0, &bytes read.
 * 0 on success (standin/README.md, "Items in a save"). */
uint32_t d2game_load_inventory(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_load_inventory);
uint32_t d2game_load_inventory(const uint32_t* regs, const uint32_t* stack)
{
    uint32_t* read = (uint32_t*)stack[4];
    if ((void*)regs[R_ECX] != standin_game()) {
        if (read && !IsBadWritePtr(read, 4)) *read = 0;
        return 1;
    }
    return standin_load_items((void*)stack[0], (const uint8_t*)regs[R_EAX], stack[2], read);
}

/* VADDR53260: eax the inventory; the number of items of its chain (every one is saved). */
uint32_t d2game_count_items(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_count_items);
uint32_t d2game_count_items(const uint32_t* regs, const uint32_t* stack)
{
    (void)stack;
    uint32_t n = 0;
    for (void* item = standin_inventory_first((void*)regs[R_EAX]); item && n < 0xFFFF; item = standin_next_item(item)) ++n;
    return n;
}

/* VD2GameGetObject: ecx the game, eax the unit type, edx the id. */
uint32_t d2game_game_get_object(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_game_get_object);
uint32_t d2game_game_get_object(const uint32_t* regs, const uint32_t* stack)
{
    (void)stack;
    if ((void*)regs[R_ECX] != standin_game()) return 0;
    return (uint32_t)standin_find_unit(regs[R_EDX], regs[R_EAX]);
}

/* VD2VerifIfNotCarry1: stack the item, ebx its text record, eax the first item of the inventory to
 * search. Non-zero when that inventory already carries one of the item's unique (outside the stash). */
uint32_t d2game_verif_not_carry1(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_verif_not_carry1);
uint32_t d2game_verif_not_carry1(const uint32_t* regs, const uint32_t* stack)
{
    return standin_carries_one((void*)stack[0], (void*)regs[R_EAX]);
}

/* VD2GetPlayerPet: eax the character, esi the pet type (7 the hireling), ebx, edi the game. A dead
 * hireling is no pet. */
uint32_t d2game_get_player_pet(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_get_player_pet);
uint32_t d2game_get_player_pet(const uint32_t* regs, const uint32_t* stack)
{
    (void)stack;
    if (regs[R_ESI] != 7 || (void*)regs[R_EDI] != standin_game()) return 0;
    void* hireling = standin_hireling((void*)regs[R_EAX]);
    return standin_hireling_dead(hireling) ? 0 : (uint32_t)hireling;
}

/* VD2GetPlayerFromPet: stack the game and a unit, ebx the pet. */
uint32_t d2game_get_player_from_pet(const uint32_t* regs, const uint32_t* stack) SD_SYMBOL(d2game_get_player_from_pet);
uint32_t d2game_get_player_from_pet(const uint32_t* regs, const uint32_t* stack)
{
    if ((void*)stack[0] != standin_game()) return 0;
    return (uint32_t)standin_player_of_hireling((void*)regs[R_EBX]);
}

/* The damage routine's work: the record's total off the unit's life (stat 6). 1 when applied. */
uint32_t __cdecl d2game_apply_damage(void* unit, const uint8_t* record) SD_SYMBOL(d2game_apply_damage);
uint32_t __cdecl d2game_apply_damage(void* unit, const uint8_t* record)
{
    if (!unit || !record) return 0;
    int32_t total = *(const int32_t*)(record + 0x4C);
    standin_set_stat(unit, 6, 0, standin_stat(unit, 6, 0) - total);
    return 1;
}

uint32_t __stdcall d2game_dispatch_message(const uint8_t* record) SD_SYMBOL(d2game_dispatch_message);

/* The upload's message id: the game's dispatch reads it at +0xCAF39 and goes on with the id it finds
 * there, which the record of "D2Game+0xCAF00" shows (client, the message's id, the id dispatched). */
#define SAVE_UPLOAD_ID 0x6C
#define DISPATCH_RECORD_MOST 0x10000

/* The game's receive buffer: one, on the server's thread; a message is never a heap allocation. */
static uint8_t g_dispatch_record[4 + DISPATCH_RECORD_MOST + 8];

static void dispatch_upload(void* client, const uint8_t* bytes, uint32_t length)
{
    uint32_t n = length < DISPATCH_RECORD_MOST ? length : DISPATCH_RECORD_MOST;
    uint8_t* record = g_dispatch_record;
    memset(record, 0, 4 + n + 8);
    uint32_t number = client ? *(const uint32_t*)client : 0;
    memcpy(record, &number, 4);
    memcpy(record + 4, bytes, n);
    uint32_t id = d2game_dispatch_message(record);
    standin_record_call("D2Game+0xCAF00", "uuu", number, (uint32_t)bytes[0], id);
}

/* The game's dispatch of a received client message by its id; the 3-byte message 0x3A goes to its
 * handler (through the checking dispatch +0xCCB00), the upload's id through the dispatch above, every other
 * one is the game's own business (the network's record is all it leaves). */
static void receive_from_client(void* client, const uint8_t* bytes, uint32_t length)
{
    if (length >= 1 && bytes[0] == SAVE_UPLOAD_ID) dispatch_upload(client, bytes, length);
    if (length >= 3 && bytes[0] == 0x3A) {
        uint32_t result = d2game_receive_3a(standin_player(), bytes);
        standin_record_call("D2Game+0xCC900", "pp=u", standin_player(), bytes, result);
    }
}

__attribute__((constructor)) static void register_receive_path(void) { standin_set_server_receiver(receive_from_client); }
__attribute__((destructor)) static void unregister_receive_path(void) { standin_set_server_receiver(NULL); }

/* arg: the item (the value beside it is the world's, standin_set_stack_value). */
static int run_item_stack(uintptr_t arg) { d2game_item_stack((void*)arg); return 0; }

/* arg: the unit that takes the world's damage record (standin_set_damage); the attacker is the player. */
static int run_hit(uintptr_t arg)
{
    d2game_hit(standin_game(), standin_player(), (void*)arg, standin_damage_record());
    return 0;
}

void __cdecl d2game_service_clients(void* game) SD_SYMBOL(d2game_service_clients);
void __cdecl d2game_character_enters(void* character) SD_SYMBOL(d2game_character_enters);
void __cdecl d2game_move_to_page(void* character, void* item, uint32_t page) SD_SYMBOL(d2game_move_to_page);
void __cdecl d2game_move_by_id(void* character, uint32_t id, void* item, uint32_t page) SD_SYMBOL(d2game_move_by_id);
void __cdecl d2game_put_item(void* character, void* item, uint32_t x, uint32_t y) SD_SYMBOL(d2game_put_item);
void __stdcall d2game_walk_items(void* unit, void* owner) SD_SYMBOL(d2game_walk_items);
void __stdcall d2game_act_on_item(void* character, void* item, uint32_t what) SD_SYMBOL(d2game_act_on_item);
void __stdcall d2game_act_on_item_b(void* character, void* item, uint32_t what) SD_SYMBOL(d2game_act_on_item_b);
void __stdcall d2game_release_items(void* unit) SD_SYMBOL(d2game_release_items);

/* +0xE1300: the game's release of an item ends its life: recorded as the routine's call, then freed. */
void __stdcall d2game_free_item(void* item) SD_SYMBOL(d2game_free_item);
void __stdcall d2game_free_item(void* item)
{
    standin_record_call("D2Game+0xE1300", "p=u", item, 0u);
    standin_free_unit(item);
}

static void* player_or(uintptr_t arg) { return arg ? (void*)arg : standin_player(); }
static uint32_t unit_id(void* unit) { return unit ? *(const uint32_t*)((const uint8_t*)unit + 0x0C) : 0; }

/* The page the item moves take the item to (set_move_page; 0 at load). */
static uint32_t g_move_page;
static int run_set_move_page(uintptr_t arg) { g_move_page = (uint32_t)arg; return 0; }
/* arg: the item the player moves to that page, through +0xCF180 / +0xD1080 (by its id); or that asks for
 * its place at column 0, row 0 of the inventory (+0xD7B00). */
static int run_move_to_page(uintptr_t arg) { d2game_move_to_page(standin_player(), (void*)arg, g_move_page); return 0; }
static int run_move_by_id(uintptr_t arg)
{
    d2game_move_by_id(standin_player(), unit_id((void*)arg), (void*)arg, g_move_page);
    return 0;
}
static int run_put_item(uintptr_t arg) { d2game_put_item(standin_player(), (void*)arg, 0, 0); return 0; }
/* arg: the owner whose items the game walks for the player (+0xD20C0); walk_server_items_alone walks them for no unit. */
static int run_walk_items(uintptr_t arg) { d2game_walk_items(standin_player(), player_or(arg)); return 0; }
static int run_walk_items_alone(uintptr_t arg) { d2game_walk_items(NULL, player_or(arg)); return 0; }
/* arg: the item the game acts on for the player, with the item in esi (+0x9BB00) or in ecx (+0x9BBA8). */
static int run_act_on_item(uintptr_t arg) { d2game_act_on_item(standin_player(), (void*)arg, 1); return 0; }
static int run_act_on_item_b(uintptr_t arg) { d2game_act_on_item_b(standin_player(), (void*)arg, 1); return 0; }
/* arg: the character entering the game (the player when 0). */
static int run_enter_game(uintptr_t arg) { d2game_character_enters(player_or(arg)); return 0; }
/* arg: the unit whose items the game releases (the player when 0). */
static int run_release_items(uintptr_t arg) { d2game_release_items(player_or(arg)); return 0; }
static int run_service_clients(uintptr_t arg) { (void)arg; d2game_service_clients(standin_game()); return 0; }
static int run_save_character(uintptr_t arg) { return d2game_run_save_character((uintptr_t)player_or(arg)); }
static int run_end_character(uintptr_t arg) { return d2game_run_end_character((uintptr_t)player_or(arg)); }

int d2game_run_use_item(uintptr_t arg) SD_SYMBOL(d2game_run_use_item);
int d2game_run_show_inventory(uintptr_t arg) SD_SYMBOL(d2game_run_show_inventory);
int d2game_run_show_places(uintptr_t arg) SD_SYMBOL(d2game_run_show_places);
/* The item-type test at +0xD064E asks whether the item is of type 26; arg: the item. */
void __cdecl d2game_item_type_test(void* item, int type) SD_SYMBOL(d2game_item_type_test);
static int run_item_type_test(uintptr_t arg) { d2game_item_type_test((void*)arg, 26); return 0; }

/* The body placement at +0xCFC33 with the inventory of arg's unit (0: the player) and body location 6
 * (the first ring's) or 4. */
void __cdecl d2game_place_on_body(void* inventory, uint32_t location) SD_SYMBOL(d2game_place_on_body);
static void* inventory_of(uintptr_t arg)
{
    uint8_t* unit = arg ? (uint8_t*)arg : (uint8_t*)standin_player();
    return unit ? *(void**)(unit + 0x60) : NULL;
}
static int run_place_ring(uintptr_t arg) { d2game_place_on_body(inventory_of(arg), 6); return 0; }
static int run_place_body(uintptr_t arg) { d2game_place_on_body(inventory_of(arg), 4); return 0; }

static const standin_entry kEntries[] = {
    {"item_stack", run_item_stack}, /* GameItemRecord's call at +0xAD291 */
    {"server_item_type_test", run_item_type_test}, /* InstallItemTypeRules' call at +0xD064E */
    {"place_ring", run_place_ring},         /* InstallItemTypeRules' +0xCFC33 with location 6 */
    {"place_body", run_place_body},         /* the same with location 4 */
    {"hit", run_hit},               /* the damage routine, InstallDamageCapture's site at +0xDE36C */
    {"save_character", run_save_character},   /* +0x543B2, +0x79210, +0x53BA3, +0xEC22F, +0x53F34, +0x53EAB */
    {"load_character", d2game_run_load_character}, /* arg: the name; +0x5638D */
    {"join_character", d2game_run_join_character}, /* arg: the name; +0x56217 */
    {"join_no_character", d2game_run_join_no_character}, /* +0x56217 with an empty slot */
    {"end_character", run_end_character},     /* +0xE1161, D2Common +0x3093C */
    {"service_clients", run_service_clients}, /* +0x2D173 */
    {"enter_game", run_enter_game},           /* +0x4BF12 */
    {"set_move_page", run_set_move_page},
    {"move_to_page", run_move_to_page},       /* +0xCF1E2 */
    {"move_by_id", run_move_by_id},           /* +0xD10C7 */
    {"put_item", run_put_item},               /* +0xD7B74 */
    {"walk_server_items", run_walk_items},    /* +0xD211B */
    {"walk_server_items_alone", run_walk_items_alone},
    {"act_on_item", run_act_on_item},         /* +0x9BB91 */
    {"act_on_item_b", run_act_on_item_b},     /* +0x9BBF1 */
    {"release_items", run_release_items},     /* +0xE1161 */
    {"use_item", d2game_run_use_item}, /* the item spell table at +0x10723C, InstallItemUseHandlers' words */
    {"show_inventory", d2game_run_show_inventory}, /* the unit's items with codes and quantities, recorded */
    {"show_places", d2game_run_show_places},       /* the units standing in rooms, recorded */
    {"sell", d2game_run_sell},                     /* arg: the player's item, sold to a vendor */
    {"move_item", d2game_run_move_item},           /* arg: a standin_item_move */
    {"hireling_dies", d2game_run_hireling_dies},   /* arg: the character (the player when 0) */
    {"hireling_revives", d2game_run_hireling_revives},
    {"save_game", d2game_run_save_game},           /* D2SaveGame (+0x84D00) of the game (the world's when 0) */
};

SD_MODULE("D2Game.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
