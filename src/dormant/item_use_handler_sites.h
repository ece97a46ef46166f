#pragma once
// Sites of InstallItemUseHandlers, as plain data for the installer and velmora-check.
#include <cstdint>

#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define ITEM_USE_HANDLER_SITE_TARGETS(X) X(UsePortalItem) X(UseRuneItem) X(UsePortalSkill)

namespace item_use_handler_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { ITEM_USE_HANDLER_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {ITEM_USE_HANDLER_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallItemUseHandlers (dormant): empty words of D2Game's server function tables take the handlers'
// addresses. The item spell table holds 8-byte entries from +0x10723C, one per spell number; with the
// item-use slot at 12 the portal item takes entry 12's first word and rune stacking entry 13's (+0x1072A4,
// fixed). The skill function table's 32-bit words start at +0x1074A8; with the skill slot at 0 the portal
// skill has no word, so its row is built only for another slot (ItemUseSkillSite).
inline constexpr std::uint32_t ItemSpellTable = 0x10723C;
inline constexpr std::uint32_t ItemSpellEntrySize = 8;
inline constexpr std::uint32_t SkillFunctionTable = 0x1074A8;
inline constexpr std::uint32_t ItemUseSlotAtLoad = 12;
inline constexpr SiteChange Changes[] = {
    {D2Game, ItemSpellTable + ItemSpellEntrySize * ItemUseSlotAtLoad, TableWord, 0, 0, UsePortalItem},
    {D2Game, 0x1072A4, TableWord, 0, 0, UseRuneItem},  // entry 13, whatever the slot
};
inline constexpr SiteTable Table{Changes, TargetNames};
// The portal skill's word for skill slot s (never written with the slot at 0).
constexpr SiteChange ItemUseSkillSite(std::uint32_t slot)
{
    return {D2Game, SkillFunctionTable + 4 * slot, TableWord, 0, 0, UsePortalSkill};
}

}  // namespace item_use_handler_sites
