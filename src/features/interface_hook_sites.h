#pragma once
// Sites of InstallInterfaceHooks, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define INTERFACE_HOOK_SITE_TARGETS(X) X(DrawDamageHook) X(InterfaceLoadHook) X(InterfaceReleaseHook) \
    X(FillAreaHook)
// The bound game routines the import calls must reach.
#define INTERFACE_HOOK_SITE_ROUTINES(X) X(D2Gfx, D2FillArea)

namespace interface_hook_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { INTERFACE_HOOK_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {INTERFACE_HOOK_SITE_TARGETS(SITE_TARGET_NAME)};
enum Routine : std::uint8_t { INTERFACE_HOOK_SITE_ROUTINES(SITE_ROUTINE_ENUMERATOR) };
inline constexpr std::string_view RoutineNames[] = {INTERFACE_HOOK_SITE_ROUTINES(SITE_ROUTINE_NAME)};

// InstallInterfaceHooks.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0x29295, Call,       0xFFFFDFF7, 0,    DrawDamageHook},  // call of D2Client+0x27290
    {D2Client, 0x27EE2, Byte,       0xC3,       0xE9},  // return -> jump
    {D2Client, 0x27EE3, Call,       0xCCCCCCCC, 0,    InterfaceLoadHook},  // filler -> its displacement
    {D2Client, 0x26F8D, Byte,       0xB9,       0xE8},  // mov ecx, 12 -> call
    {D2Client, 0x26F8E, Call,       0x0000000C, 0,    InterfaceReleaseHook},
    {D2Win,    0x134EF, ImportCall, 0,          0,    FillAreaHook,         D2Gfx_D2FillArea},
};
inline constexpr SiteTable Table{Changes, TargetNames, RoutineNames};

}  // namespace interface_hook_sites
