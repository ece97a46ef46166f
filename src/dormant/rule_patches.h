#pragma once
// Dormant: the game-rule byte patches of D2Client, D2Common, D2Game and D2gfx, one build-time switch per
// group (dormant/rule_sites.h, GameRuleRows). Built complete; the start-up sequence does not call it.
#include <array>
#include <cstdint>

// On (non-zero) for the groups applied; index 0 is group 1. At load the build's switches
// (dormant/rule_sites.h, RuleGroupSwitches): groups 3, 4, 6, 7, 8, 9, 10, 12, 20, 22 and 23 on, the others off.
extern std::array<std::int32_t, 23> RulePatchGroups;

// The values some groups write in place of the game's.
extern std::uint8_t RulePatchValue10;   // 63
extern std::uint32_t RulePatchValue13;  // 0
extern std::uint32_t RulePatchValue14;  // 0
extern std::uint32_t RulePatchValue16a; // 0
extern std::uint32_t RulePatchValue16b; // 0
extern std::uint32_t RulePatchValue18;  // 0
extern std::uint8_t RulePatchValue19a;  // 0
extern std::uint8_t RulePatchValue19b;  // 0
extern std::uint8_t RulePatchValue19c;  // 0
extern std::uint8_t RulePatchValue21;   // 0

// For each group in order whose switch is on, its rows in order through the patch cursor.
void ApplyGameRulePatches();
