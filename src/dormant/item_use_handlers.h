#pragma once
// The installer of the item-use and skill handlers in D2Game's server function tables, and its slots.
#include <cstdint>

// Entry of the item spell table for the portal item (rune stacking always takes entry 13); 0: neither
// item handler is installed.
extern std::int32_t ItemUseSlot;
// Word of the skill function table for the portal skill; 0: not installed.
extern std::int32_t SkillFunctionSlot;
