#pragma once
// Sites of InstallItemRestrictionText, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define ITEM_RESTRICTION_SITE_TARGETS(X) X(ItemTextStubB) X(ItemTextStubA)

namespace item_restriction_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { ITEM_RESTRICTION_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {ITEM_RESTRICTION_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallItemRestrictionText: rows 11 and 12, each a push 0x100 (68 00 01 00 00) turned into a call.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0x941C0, Byte, 0x68,       0xE8},
    {D2Client, 0x941C1, Call, 0x00000100, 0,    ItemTextStubB},
    {D2Client, 0x92FE3, Byte, 0x68,       0xE8},
    {D2Client, 0x92FE4, Call, 0x00000100, 0,    ItemTextStubA},
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace item_restriction_sites
