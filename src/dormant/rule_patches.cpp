/*
 * Walks the game-rule table in order and hands each row whose group is switched on to the patch
 * cursor as a change of its own. Switches and values are globals read during the call, so setting
 * them later has no effect on bytes already written.
 */
#include "dormant/rule_patches.h"

#include "host/installers.h"
#include "dormant/rule_sites.h"
#include "patch/site_changes.h"

std::array<std::int32_t, 23> RulePatchGroups = rule_sites::RuleGroupSwitches;

std::uint8_t RulePatchValue10 = 63;
std::uint32_t RulePatchValue13 = 0;
std::uint32_t RulePatchValue14 = 0;
std::uint32_t RulePatchValue16a = 0;
std::uint32_t RulePatchValue16b = 0;
std::uint32_t RulePatchValue18 = 0;
std::uint8_t RulePatchValue19a = 0;
std::uint8_t RulePatchValue19b = 0;
std::uint8_t RulePatchValue19c = 0;
std::uint8_t RulePatchValue21 = 0;

namespace {

// Byte-sized values widen with zeros above: 63 for group 10 becomes 0x0000003F.
std::uint32_t WrittenValue(const RuleSite& row)
{
    switch (row.value) {
    case RuleValue::Fixed: return row.change.written;
    case RuleValue::Value10: return RulePatchValue10;
    case RuleValue::Value13: return RulePatchValue13;
    case RuleValue::Value14: return RulePatchValue14;
    case RuleValue::Value16a: return RulePatchValue16a;
    case RuleValue::Value16b: return RulePatchValue16b;
    case RuleValue::Value18: return RulePatchValue18;
    case RuleValue::Value19a: return RulePatchValue19a;
    case RuleValue::Value19b: return RulePatchValue19b;
    case RuleValue::Value19c: return RulePatchValue19c;
    case RuleValue::Value21: return RulePatchValue21;
    }
    return row.change.written;
}

}  // namespace

void ApplyGameRulePatches()
{
    for (const RuleSite& row : rule_sites::GameRuleRows) {
        // The range tests must come first, since group - 1 indexes 23 switches: group 23 reads
        // index 22, while 0 or 24 would read outside.
        if (row.group < 1 || row.group > 23 || !RulePatchGroups[row.group - 1])
            continue;
        // The table is constant, so the value goes into a copy.
        SiteChange change = row.change;
        change.written = WrittenValue(row);
        ApplySiteChanges(std::span(&change, 1), {});
    }
}
