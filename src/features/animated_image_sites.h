#pragma once
// Sites of InstallAnimatedImage, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define ANIMATED_IMAGE_SITE_TARGETS(X) X(AnimatedImageStub)

namespace animated_image_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { ANIMATED_IMAGE_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {ANIMATED_IMAGE_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallAnimatedImage (dormant): one call of D2Client+0xD096 (the game's image draw) redirected.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0x6B6B3, Call, 0xFFFA19DF, 0, AnimatedImageStub},
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace animated_image_sites
