#pragma once
// Sites of InstallDamageCapture, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define DAMAGE_CAPTURE_SITE_TARGETS(X) X(CaptureDamageStub)

namespace damage_capture_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { DAMAGE_CAPTURE_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {DAMAGE_CAPTURE_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallDamageCapture (dormant): the epilogue 5F 5E 5D 5B 59 (pop edi, esi, ebp, ebx, ecx) of the game's
// damage routine at D2Game+0xDE36C becomes a jump to CaptureDamageStub, which carries it out itself.
inline constexpr SiteChange Changes[] = {
    {D2Game, 0xDE36C, Byte, 0x5F,       0xE9},  // pop edi -> jmp
    {D2Game, 0xDE36D, Call, 0x595B5D5E, 0,    CaptureDamageStub},  // 5E 5D 5B 59
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace damage_capture_sites
