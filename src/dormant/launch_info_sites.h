#pragma once
// Sites of InstallLaunchInfo, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define LAUNCH_INFO_SITE_TARGETS(X) X(PrintModVersion)

namespace launch_info_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { LAUNCH_INFO_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {LAUNCH_INFO_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallLaunchInfo (dormant): the launch screen's call of its version-line print (D2Launch+0x98CE)
// reaches PrintModVersion.
inline constexpr SiteChange Changes[] = {
    {D2Launch, 0x1813B, Call, 0xFFFF178F, 0, PrintModVersion},
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace launch_info_sites
