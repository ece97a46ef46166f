/* D2Game.dll: every bound routine of its layout file records its call; the server-side item handling
 * around the dormant GameItemRecord's site, the damage routine and the receive path of the client's
 * messages are runnable. */
#include "module.h"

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

/* The damage routine's work: the record's total off the unit's life (stat 6). 1 when applied. */
uint32_t __cdecl d2game_apply_damage(void* unit, const uint8_t* record) SD_SYMBOL(d2game_apply_damage);
uint32_t __cdecl d2game_apply_damage(void* unit, const uint8_t* record)
{
    if (!unit || !record) return 0;
    int32_t total = *(const int32_t*)(record + 0x4C);
    standin_set_stat(unit, 6, 0, standin_stat(unit, 6, 0) - total);
    return 1;
}

/* The game's dispatch of a received client message by its id; the 3-byte message 0x3A goes to its
 * handler (through the checking dispatch +0xCCB00), every other one is the game's own business (the network's record is all it leaves). */
static void receive_from_client(void* client, const uint8_t* bytes, uint32_t length)
{
    (void)client;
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
};

SD_MODULE("D2Game.dll", kEntries, sizeof kEntries / sizeof kEntries[0])
