#pragma once
// Sites of InstallValueFloorPatch, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define VALUE_FLOOR_SITE_TARGETS(X) X(ValueFloorStub)

namespace value_floor_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { VALUE_FLOOR_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {VALUE_FLOOR_SITE_TARGETS(SITE_TARGET_NAME)};

// InstallValueFloorPatch (dormant): the game's cmp esi, -100 / jg +5 / mov esi, -100 at D2Client+0xBD929
// becomes a call of ValueFloorStub and five no-operations.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0xBD929, Byte,  0x83,       0xE8},  // cmp esi, imm8 -> call
    {D2Client, 0xBD92A, Call,  0x057F9CFE, 0,          ValueFloorStub},  // FE 9C 7F 05
    {D2Client, 0xBD92E, Byte,  0xBE,       0x90},  // mov esi, imm32 -> nop
    {D2Client, 0xBD92F, Dword, 0xFFFFFF9C, 0x90909090},
};
inline constexpr SiteTable Table{Changes, TargetNames};

}  // namespace value_floor_sites
