#pragma once
// Dormant: six item types pass the game's item-type tests in D2Game and D2Client, and body location 6
// becomes 7 where 7 is free (dormant/item_type_rule_sites.h). Built complete; the start-up
// sequence does not call it.
#include <windows.h>

#include <cstdint>

#include "host/game_types.h"

// One switch per item type that passes, all on at load.
extern std::int32_t ItemTypeRule37;
extern std::int32_t ItemTypeRule10;
extern std::int32_t ItemTypeRule12;
extern std::int32_t ItemTypeRule15;
extern std::int32_t ItemTypeRule16;
extern std::int32_t ItemTypeRule19;

// When ItemTypeRulesActive (host/switches.h) is on.
void InstallItemTypeRules();

// 1 when the item is of a switched-on type (D2Common::D2CheckItemType for 37, 10, 12, 15, 16, 19 in
// this order, stopping at the first match), else 0.
extern "C" int __stdcall IsRuleItemType(UnitAny* item);

// In place of a call of D2Common::D2CheckItemType(item, type): answers 1 and removes the 8 bytes of
// arguments when IsRuleItemType does, otherwise goes on into the game's routine with the call's own
// arguments. Keeps every register but eax (item_type_rules_stub.S).
extern "C" void CheckItemTypeStub();

// In place of the game's movzx ecx, byte [esp+0x13] with esi an inventory: a body location 6 whose
// location 7 is empty becomes 7, in the game's byte and in ecx; otherwise ecx is the byte. Keeps every
// other register and the flags.
extern "C" void SecondRingStub();
