/*
 * Decides whether an item belongs to one of six switchable types by asking the game's own type
 * test, and installs the patches that route game code to the stubs.
 */
#include "dormant/item_type_rules.h"

#include "host/d2common.h"
#include "host/installers.h"
#include "host/switches.h"
#include "dormant/item_type_rule_sites.h"
#include "patch/site_changes.h"

std::int32_t ItemTypeRule37 = 1;
std::int32_t ItemTypeRule10 = 1;
std::int32_t ItemTypeRule12 = 1;
std::int32_t ItemTypeRule15 = 1;
std::int32_t ItemTypeRule16 = 1;
std::int32_t ItemTypeRule19 = 1;

namespace {

struct RuleType {
    int type;
    // Points at the switch instead of copying it, so a change takes effect at the next test,
    // without reinstalling.
    const std::int32_t* on;
};

// The order of the tests is the order of the game's calls: a match stops them.
const RuleType kRuleTypes[] = {
    {37, &ItemTypeRule37}, {10, &ItemTypeRule10}, {12, &ItemTypeRule12},
    {15, &ItemTypeRule15}, {16, &ItemTypeRule16}, {19, &ItemTypeRule19},
};

}  // namespace

extern "C" int __stdcall IsRuleItemType(UnitAny* item)
{
    for (const RuleType& rule : kRuleTypes) {
        if (*rule.on && D2Common::D2CheckItemType(item, rule.type))
            return 1;
    }
    return 0;
}

void InstallItemTypeRules()
{
    if (!ItemTypeRulesActive)
        return;
    // Both arrays come from the same macro lists as the enums in the site table, which keeps each
    // enum value the index of its address.
    const DWORD targets[] = {ITEM_TYPE_RULE_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {ITEM_TYPE_RULE_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(item_type_rule_sites::Changes, targets, routines);
}
