#pragma once
// Sites of ApplyGameRulePatches, as plain data for the installer and velmora-check.
#include <array>
#include <cstddef>
#include <cstdint>

#include "patch/site_change.h"

// The build-time value a game-rule row writes in place of its table value, when it has one
// (dormant/rule_patches.h holds the values).
enum class RuleValue : std::uint8_t {
    Fixed,  // the row's own `written`
    Value10, Value13, Value14, Value16a, Value16b, Value18, Value19a, Value19b, Value19c, Value21,
};

// A row of ApplyGameRulePatches: its group (1 to 23, each behind its own switch) and where its new value
// comes from. `change.written` is the value at load for the rows with a RuleValue.
struct RuleSite {
    int group;
    RuleValue value;
    SiteChange change;
};

namespace rule_sites {
using enum SiteModule;
using enum SiteChangeKind;

// ApplyGameRulePatches (dormant): groups 1 to 23 in order. A row of several bytes is one change per byte
// from the row's offset on; a 32-bit word is one Dword change.
constexpr RuleSite Rule(int group, SiteModule module, std::uint32_t offset, SiteChangeKind kind,
                        std::uint32_t expected, std::uint32_t written, RuleValue value = RuleValue::Fixed)
{
    return {group, value, {module, offset, kind, expected, written}};
}
inline constexpr RuleSite GameRuleRows[] = {
    Rule(1,  D2Client, 0x9425C,  Byte, 0x03,       0x09),
    Rule(2,  D2Client, 0x4A3A6,  Byte, 0x04,       0x03),
    Rule(3,  D2Common, 0x37D54,  Byte, 0x8B,       0x90),  // 8B 40 1C
    Rule(3,  D2Common, 0x37D55,  Byte, 0x40,       0x90),
    Rule(3,  D2Common, 0x37D56,  Byte, 0x1C,       0x90),
    Rule(3,  D2Game,   0xBE7E,   Byte, 0x8B,       0x90),  // 8B 8F 58 01 00 00
    Rule(3,  D2Game,   0xBE7F,   Byte, 0x8F,       0x90),
    Rule(3,  D2Game,   0xBE80,   Byte, 0x58,       0x90),
    Rule(3,  D2Game,   0xBE81,   Byte, 0x01,       0x90),
    Rule(3,  D2Game,   0xBE82,   Byte, 0x00,       0x90),
    Rule(3,  D2Game,   0xBE83,   Byte, 0x00,       0x90),
    Rule(4,  D2Client, 0x93FA0,  Byte, 0x75,       0x90),  // 75 34
    Rule(4,  D2Client, 0x93FA1,  Byte, 0x34,       0x90),
    Rule(5,  D2Common, 0x26BC1,  Byte, 0x04,       0x05),  // 04 7C -> 05 75
    Rule(5,  D2Common, 0x26BC2,  Byte, 0x7C,       0x75),
    Rule(6,  D2Common, 0x2E9C1,  Dword,0x002625A0, 0x00989680),  // 2500000 -> 10000000
    Rule(7,  D2Common, 0x3194A,  Dword,0x00002710, 0x00030D40),  // 10000 -> 200000
    Rule(7,  D2Common, 0x3195E,  Dword,0x00002710, 0x00030D40),
    Rule(7,  D2Common, 0x3198E,  Dword,0x00002710, 0x00030D40),
    Rule(8,  D2Client, 0x94009,  Byte, 0x75,       0x90),  // 75 13
    Rule(8,  D2Client, 0x9400A,  Byte, 0x13,       0x90),
    Rule(9,  D2gfx,    0x85BF,   Byte, 0x74,       0xEB),
    Rule(10, D2Common, 0x4FD7B,  Byte, 0x03,       0x3F, RuleValue::Value10),
    Rule(10, D2Common, 0x4FD7F,  Byte, 0x03,       0x3F, RuleValue::Value10),
    Rule(10, D2Client, 0x55986,  Byte, 0x03,       0x3F, RuleValue::Value10),
    Rule(10, D2Client, 0x5598A,  Byte, 0x03,       0x3F, RuleValue::Value10),
    Rule(11, D2Game,   0x383A4,  Dword,0x53F18B57, 0x90909090),
    Rule(11, D2Game,   0x383A8,  Byte, 0xE8,       0x90),
    Rule(11, D2Game,   0x383A9,  Dword,0xFFFFFDD3, 0x90909090),
    Rule(12, D2Game,   0x5AE67,  Byte, 0x0F,       0x90),  // 0F 85, then its displacement
    Rule(12, D2Game,   0x5AE68,  Byte, 0x85,       0x90),
    Rule(12, D2Game,   0x5AE69,  Dword,0x000000BF, 0x90909090),
    Rule(13, D2Game,   0x102B6C, Dword,0xFFFFFFFF, 0, RuleValue::Value13),
    Rule(14, D2Game,   0x102ABC, Dword,0xFFFFFFFF, 0, RuleValue::Value14),
    Rule(15, D2Game,   0xDB3E0,  Dword,0x7C64FE83, 0xEB909090),
    Rule(16, D2Game,   0x102C20, Dword,0xFFFFFFFF, 0, RuleValue::Value16a),
    Rule(16, D2Game,   0x102C24, Dword,0xFFFFFFFF, 0, RuleValue::Value16b),
    Rule(17, D2Game,   0x102C28, Dword,0,          2),
    Rule(18, D2Game,   0xDB4AF,  Dword,0x00000032, 0, RuleValue::Value18),
    Rule(19, D2Game,   0x653D3,  Byte, 0x01,       0, RuleValue::Value19a),
    Rule(19, D2Game,   0xD9E9B,  Byte, 0x01,       0, RuleValue::Value19b),
    Rule(19, D2Game,   0xBA742,  Byte, 0x02,       0, RuleValue::Value19c),
    Rule(20, D2Game,   0xA16BE,  Byte, 0x4D,       0x90),
    Rule(21, D2Game,   0xBE615,  Byte, 0x0E,       0, RuleValue::Value21),
    Rule(22, D2Game,   0xDAFCA,  Byte, 0x3D,       0x90),  // 3D 00 19 00 00 77 53
    Rule(22, D2Game,   0xDAFCB,  Byte, 0x00,       0x90),
    Rule(22, D2Game,   0xDAFCC,  Byte, 0x19,       0x90),
    Rule(22, D2Game,   0xDAFCD,  Byte, 0x00,       0x90),
    Rule(22, D2Game,   0xDAFCE,  Byte, 0x00,       0x90),
    Rule(22, D2Game,   0xDAFCF,  Byte, 0x77,       0x90),
    Rule(22, D2Game,   0xDAFD0,  Byte, 0x53,       0x90),
    Rule(23, D2Game,   0x6750A,  Byte, 0x0F,       0x90),  // 0F 85 C5 01 00 00
    Rule(23, D2Game,   0x6750B,  Byte, 0x85,       0x90),
    Rule(23, D2Game,   0x6750C,  Byte, 0xC5,       0x90),
    Rule(23, D2Game,   0x6750D,  Byte, 0x01,       0x90),
    Rule(23, D2Game,   0x6750E,  Byte, 0x00,       0x90),
    Rule(23, D2Game,   0x6750F,  Byte, 0x00,       0x90),
};
// The build's group switches (index 0 is group 1): the groups ApplyGameRulePatches writes unless a mod
// maker changes RulePatchGroups before it runs.
inline constexpr std::array<std::int32_t, 23> RuleGroupSwitches = {
    0, 0, 1, 1, 0, 1, 1, 1, 1, 1,  // groups 1 to 10
    0, 1, 0, 0, 0, 0, 0, 0, 0, 1,  // 11 to 20
    0, 1, 1,                       // 21 to 23
};
constexpr bool RuleGroupOn(const RuleSite& row)
{
    return row.group >= 1 && row.group <= 23 && RuleGroupSwitches[row.group - 1] != 0;
}
constexpr std::size_t SwitchedOnRuleRows()
{
    std::size_t count = 0;
    for (const RuleSite& row : GameRuleRows) count += RuleGroupOn(row) ? 1 : 0;
    return count;
}
// The rows of the switched-on groups as plain changes, for the checker: a switched-off group's bytes are
// never written, so a mod that changed them is no difference.
constexpr auto ChangesOfRules()
{
    std::array<SiteChange, SwitchedOnRuleRows()> changes{};
    std::size_t next = 0;
    for (const RuleSite& row : GameRuleRows)
        if (RuleGroupOn(row)) changes[next++] = row.change;
    return changes;
}
inline constexpr auto SwitchedOnChanges = ChangesOfRules();
inline constexpr SiteTable Table{SwitchedOnChanges};


}  // namespace rule_sites
