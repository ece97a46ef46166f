#pragma once
// Sites of InstallOrbs, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define ORB_SITE_TARGETS(X) X(DrawManaOrb) X(DrawLifeOrb)

namespace orb_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { ORB_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {ORB_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallOrbs. The first four changes turn a call of D2Client+0xD096 with six 32-bit arguments into
// 83 C4 18 90 90 (add esp, 24; two no-operations): the game's globe sprite draw is skipped and its
// arguments are taken off the stack.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0x27340, Byte,  0xE8,       0x83},
    {D2Client, 0x27341, Dword, 0xFFFE5D51, 0x909018C4},
    {D2Client, 0x273EE, Byte,  0xE8,       0x83},
    {D2Client, 0x273EF, Dword, 0xFFFE5CA3, 0x909018C4},
    {D2Client, 0x27459, Byte,  0xE8,       0x83},
    {D2Client, 0x2745A, Dword, 0xFFFE5C38, 0x909018C4},
    {D2Client, 0x27536, Byte,  0xE8,       0x83},
    {D2Client, 0x27537, Dword, 0xFFFE5B5B, 0x909018C4},
    {D2Client, 0x2929F, Call,  0xFFFFE7ED, 0,          DrawManaOrb},  // call of D2Client+0x27A90
    {D2Client, 0x2929A, Call,  0xFFFFE932, 0,          DrawLifeOrb},  // call of D2Client+0x27BD0
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace orb_sites
