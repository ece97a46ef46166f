#pragma once
// Sites of InstallItemTypeRules, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define ITEM_TYPE_RULE_SITE_TARGETS(X) X(CheckItemTypeStub) X(SecondRingStub)
// The bound game routines the import calls must reach.
#define ITEM_TYPE_RULE_SITE_ROUTINES(X) X(D2Common, D2CheckItemType)

namespace item_type_rule_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { ITEM_TYPE_RULE_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {ITEM_TYPE_RULE_SITE_TARGETS(SITE_TARGET_NAME)};
enum Routine : std::uint8_t { ITEM_TYPE_RULE_SITE_ROUTINES(SITE_ROUTINE_ENUMERATOR) };
inline constexpr std::string_view RoutineNames[] = {ITEM_TYPE_RULE_SITE_ROUTINES(SITE_ROUTINE_NAME)};

// InstallItemTypeRules (dormant): the item-type tests of D2Game and D2Client reach CheckItemTypeStub, the
// body-location load (movzx ecx, byte [esp+0x13]: 0F B6 4C 24 13) becomes a call of SecondRingStub, and the
// jumps behind both tests are taken out. D2Common+0x37D54 and D2Game+0xBE7E are group 3's bytes.
inline constexpr SiteChange Changes[] = {
    {D2Game,   0xD064F, ImportCall, 0,          0,    CheckItemTypeStub, D2Common_D2CheckItemType},
    {D2Game,   0xCFC33, Byte,       0x0F,       0xE8},
    {D2Game,   0xCFC34, Call,       0x13244CB6, 0,    SecondRingStub},
    {D2Client, 0x8C7C3, ImportCall, 0,          0,    CheckItemTypeStub, D2Common_D2CheckItemType},
    {D2Common, 0x37D54, Byte,       0x8B,       0x90},
    {D2Common, 0x37D55, Byte,       0x40,       0x90},
    {D2Common, 0x37D56, Byte,       0x1C,       0x90},
    {D2Game,   0xBE7E,  Byte,       0x8B,       0x90},
    {D2Game,   0xBE7F,  Byte,       0x8F,       0x90},
    {D2Game,   0xBE80,  Byte,       0x58,       0x90},
    {D2Game,   0xBE81,  Byte,       0x01,       0x90},
    {D2Game,   0xBE82,  Byte,       0x00,       0x90},
    {D2Game,   0xBE83,  Byte,       0x00,       0x90},
    {D2Game,   0xD0655, Byte,       0x74,       0x90},  // jz +5 behind the test
    {D2Game,   0xD0656, Byte,       0x05,       0x90},
    {D2Client, 0x5BEBD, Byte,       0x85,       0x45},  // 85 ED -> 45 90
    {D2Client, 0x5BEBE, Byte,       0xED,       0x90},
    {D2Client, 0x8C7C9, Byte,       0x74,       0x90},  // jz +7 behind the test
    {D2Client, 0x8C7CA, Byte,       0x07,       0x90},
};
inline constexpr SiteTable Table{Changes, TargetNames, RoutineNames};

}  // namespace item_type_rule_sites
