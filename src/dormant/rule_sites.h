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

// The groups, by what their bytes change in the game's code; the value is the group's number (its switch
// is RulePatchGroups[number - 1]).
enum class RuleGroup : int {
    ClientValue3To9 = 1,                // byte 03 -> 09
    ClientValue4To3 = 2,                // byte 04 -> 03
    ItemTypeLoadsSkipped = 3,           // mov eax, [eax+0x1C] and mov ecx, [edi+0x158] -> no-operations
    ClientTestAt93FA0Skipped = 4,       // jnz +0x34 -> no-operations
    CommonBranchAt26BC1Changed = 5,     // 04 7C -> 05 75
    GoldLimit2500000To10000000 = 6,     // the word 2500000 -> 10000000
    GoldPerLevel10000To200000 = 7,      // three words 10000 -> 200000
    ClientTestAt94009Skipped = 8,       // jnz +0x13 -> no-operations
    GfxJumpAt85BFAlways = 9,            // je -> jmp
    ValuesOf3ToSetting = 10,            // four bytes 03 -> RulePatchValue10
    GameCallAt383A8Removed = 11,        // push edi; mov esi, ecx; push ebx; call -> no-operations
    GameTestAt5AE67Skipped = 12,        // jnz (0F 85) -> no-operations
    GameWordAt102B6C = 13,              // a table word -1 -> RulePatchValue13
    GameWordAt102ABC = 14,              // a table word -1 -> RulePatchValue14
    GameCompareAtDB3E0JumpsAlways = 15, // cmp esi, 100; jl -> jmp
    GameWordsAt102C20 = 16,             // two table words -1 -> RulePatchValue16a, 16b
    GameWordAt102C28 = 17,              // a table word 0 -> 2
    GameValue50AtDB4AF = 18,            // the word 50 -> RulePatchValue18
    GameBytesOf653D3D9E9BBA742 = 19,    // three bytes -> RulePatchValue19a, 19b, 19c
    GameByteAtA16BENop = 20,            // byte 4D -> no-operation
    GameByteAtBE615 = 21,               // byte 0E -> RulePatchValue21
    GameLimitTestAtDAFCASkipped = 22,   // cmp eax, 0x1900; ja -> no-operations
    GameTestAt6750ASkipped = 23,        // jnz (0F 85) -> no-operations
};
constexpr int GroupNumber(RuleGroup group) { return static_cast<int>(group); }

// A row of ApplyGameRulePatches: its group (each behind its own switch) and where its new value comes
// from. `change.written` is the value at load for the rows with a RuleValue.
struct RuleSite {
    RuleGroup group;
    RuleValue value;
    SiteChange change;
};

namespace rule_sites {
using enum SiteModule;
using enum SiteChangeKind;
using enum RuleGroup;

// ApplyGameRulePatches (dormant): groups 1 to 23 in order. A row of several bytes is one change per byte
// from the row's offset on; a 32-bit word is one Dword change.
constexpr RuleSite Rule(RuleGroup group, SiteModule module, std::uint32_t offset, SiteChangeKind kind,
                        std::uint32_t expected, std::uint32_t written, RuleValue value = RuleValue::Fixed)
{
    return {group, value, {module, offset, kind, expected, written}};
}
inline constexpr RuleSite GameRuleRows[] = {
    Rule(ClientValue3To9,               D2Client, 0x9425C,  Byte,  0x03,       0x09),
    Rule(ClientValue4To3,               D2Client, 0x4A3A6,  Byte,  0x04,       0x03),
    Rule(ItemTypeLoadsSkipped,          D2Common, 0x37D54,  Byte,  0x8B,       0x90),  // 8B 40 1C
    Rule(ItemTypeLoadsSkipped,          D2Common, 0x37D55,  Byte,  0x40,       0x90),
    Rule(ItemTypeLoadsSkipped,          D2Common, 0x37D56,  Byte,  0x1C,       0x90),
    Rule(ItemTypeLoadsSkipped,          D2Game,   0xBE7E,   Byte,  0x8B,       0x90),  // 8B 8F 58 01 00 00
    Rule(ItemTypeLoadsSkipped,          D2Game,   0xBE7F,   Byte,  0x8F,       0x90),
    Rule(ItemTypeLoadsSkipped,          D2Game,   0xBE80,   Byte,  0x58,       0x90),
    Rule(ItemTypeLoadsSkipped,          D2Game,   0xBE81,   Byte,  0x01,       0x90),
    Rule(ItemTypeLoadsSkipped,          D2Game,   0xBE82,   Byte,  0x00,       0x90),
    Rule(ItemTypeLoadsSkipped,          D2Game,   0xBE83,   Byte,  0x00,       0x90),
    Rule(ClientTestAt93FA0Skipped,      D2Client, 0x93FA0,  Byte,  0x75,       0x90),  // 75 34
    Rule(ClientTestAt93FA0Skipped,      D2Client, 0x93FA1,  Byte,  0x34,       0x90),
    Rule(CommonBranchAt26BC1Changed,    D2Common, 0x26BC1,  Byte,  0x04,       0x05),  // 04 7C -> 05 75
    Rule(CommonBranchAt26BC1Changed,    D2Common, 0x26BC2,  Byte,  0x7C,       0x75),
    Rule(GoldLimit2500000To10000000,    D2Common, 0x2E9C1,  Dword, 0x002625A0, 0x00989680),  // 2500000 -> 10000000
    Rule(GoldPerLevel10000To200000,     D2Common, 0x3194A,  Dword, 0x00002710, 0x00030D40),  // 10000 -> 200000
    Rule(GoldPerLevel10000To200000,     D2Common, 0x3195E,  Dword, 0x00002710, 0x00030D40),
    Rule(GoldPerLevel10000To200000,     D2Common, 0x3198E,  Dword, 0x00002710, 0x00030D40),
    Rule(ClientTestAt94009Skipped,      D2Client, 0x94009,  Byte,  0x75,       0x90),  // 75 13
    Rule(ClientTestAt94009Skipped,      D2Client, 0x9400A,  Byte,  0x13,       0x90),
    Rule(GfxJumpAt85BFAlways,           D2gfx,    0x85BF,   Byte,  0x74,       0xEB),
    Rule(ValuesOf3ToSetting,            D2Common, 0x4FD7B,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(ValuesOf3ToSetting,            D2Common, 0x4FD7F,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(ValuesOf3ToSetting,            D2Client, 0x55986,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(ValuesOf3ToSetting,            D2Client, 0x5598A,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(GameCallAt383A8Removed,        D2Game,   0x383A4,  Dword, 0x53F18B57, 0x90909090),
    Rule(GameCallAt383A8Removed,        D2Game,   0x383A8,  Byte,  0xE8,       0x90),
    Rule(GameCallAt383A8Removed,        D2Game,   0x383A9,  Dword, 0xFFFFFDD3, 0x90909090),
    Rule(GameTestAt5AE67Skipped,        D2Game,   0x5AE67,  Byte,  0x0F,       0x90),  // 0F 85, then its displacement
    Rule(GameTestAt5AE67Skipped,        D2Game,   0x5AE68,  Byte,  0x85,       0x90),
    Rule(GameTestAt5AE67Skipped,        D2Game,   0x5AE69,  Dword, 0x000000BF, 0x90909090),
    Rule(GameWordAt102B6C,              D2Game,   0x102B6C, Dword, 0xFFFFFFFF, 0,    RuleValue::Value13),
    Rule(GameWordAt102ABC,              D2Game,   0x102ABC, Dword, 0xFFFFFFFF, 0,    RuleValue::Value14),
    Rule(GameCompareAtDB3E0JumpsAlways, D2Game,   0xDB3E0,  Dword, 0x7C64FE83, 0xEB909090),
    Rule(GameWordsAt102C20,             D2Game,   0x102C20, Dword, 0xFFFFFFFF, 0,    RuleValue::Value16a),
    Rule(GameWordsAt102C20,             D2Game,   0x102C24, Dword, 0xFFFFFFFF, 0,    RuleValue::Value16b),
    Rule(GameWordAt102C28,              D2Game,   0x102C28, Dword, 0,          2),
    Rule(GameValue50AtDB4AF,            D2Game,   0xDB4AF,  Dword, 0x00000032, 0,    RuleValue::Value18),
    Rule(GameBytesOf653D3D9E9BBA742,    D2Game,   0x653D3,  Byte,  0x01,       0,    RuleValue::Value19a),
    Rule(GameBytesOf653D3D9E9BBA742,    D2Game,   0xD9E9B,  Byte,  0x01,       0,    RuleValue::Value19b),
    Rule(GameBytesOf653D3D9E9BBA742,    D2Game,   0xBA742,  Byte,  0x02,       0,    RuleValue::Value19c),
    Rule(GameByteAtA16BENop,            D2Game,   0xA16BE,  Byte,  0x4D,       0x90),
    Rule(GameByteAtBE615,               D2Game,   0xBE615,  Byte,  0x0E,       0,    RuleValue::Value21),
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFCA,  Byte,  0x3D,       0x90),  // 3D 00 19 00 00 77 53
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFCB,  Byte,  0x00,       0x90),
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFCC,  Byte,  0x19,       0x90),
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFCD,  Byte,  0x00,       0x90),
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFCE,  Byte,  0x00,       0x90),
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFCF,  Byte,  0x77,       0x90),
    Rule(GameLimitTestAtDAFCASkipped,   D2Game,   0xDAFD0,  Byte,  0x53,       0x90),
    Rule(GameTestAt6750ASkipped,        D2Game,   0x6750A,  Byte,  0x0F,       0x90),  // 0F 85 C5 01 00 00
    Rule(GameTestAt6750ASkipped,        D2Game,   0x6750B,  Byte,  0x85,       0x90),
    Rule(GameTestAt6750ASkipped,        D2Game,   0x6750C,  Byte,  0xC5,       0x90),
    Rule(GameTestAt6750ASkipped,        D2Game,   0x6750D,  Byte,  0x01,       0x90),
    Rule(GameTestAt6750ASkipped,        D2Game,   0x6750E,  Byte,  0x00,       0x90),
    Rule(GameTestAt6750ASkipped,        D2Game,   0x6750F,  Byte,  0x00,       0x90),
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
    const int number = GroupNumber(row.group);
    return number >= 1 && number <= 23 && RuleGroupSwitches[number - 1] != 0;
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
