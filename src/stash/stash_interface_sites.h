#pragma once
// Sites of InstallStashInterface, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define STASH_INTERFACE_SITE_TARGETS(X) X(DrawStashButtons) X(StashButtonDownStub) X(StashButtonUpStub) \
    X(StashWindowEndStub) X(FirstItemOnClient) X(NextItemOnClient)
// The bound game routines the import calls must reach.
#define STASH_INTERFACE_SITE_ROUTINES(X) X(D2Common, D2GetFirstInventoryItem) X(D2Common, D2GetNextInventoryItem)

namespace stash_interface_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { STASH_INTERFACE_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {STASH_INTERFACE_SITE_TARGETS(SITE_TARGET_NAME)};
enum Routine : std::uint8_t { STASH_INTERFACE_SITE_ROUTINES(SITE_ROUTINE_ENUMERATOR) };
inline constexpr std::string_view RoutineNames[] = {STASH_INTERFACE_SITE_ROUTINES(SITE_ROUTINE_NAME)};

// InstallStashInterface (dormant, a step of InstallMultiPageStash): the stash window's button drawing, its
// press and release clicks, the end of one of its routines (81 C4 04 01 00 00, add esp, 0x104, becomes a
// jump to a stub that clears the pressed buttons and ends the routine itself) and the client's item walk.
inline constexpr SiteChange Changes[] = {
    {D2Client, 0x99A56, CallTo,     0x509C0,    0,    DrawStashButtons},  // D2LoadBuySelBtn
    {D2Client, 0x9B8A6, CallTo,     0x70740,    0,    StashButtonDownStub},  // D2ClickOnStashButton
    {D2Client, 0x9B6D9, CallTo,     0x70740,    0,    StashButtonUpStub},  // D2ClickOnStashButton
    {D2Client, 0x8CC3A, Byte,       0x81,       0xE9},  // add esp, imm32 -> jmp
    {D2Client, 0x8CC3B, Call,       0x000104C4, 0,    StashWindowEndStub},  // C4 04 01 00
    {D2Client, 0x8CC3F, Byte,       0x00,       0x90},
    {D2Client, 0x8D434, ImportCall, 0,          0,    FirstItemOnClient,   D2Common_D2GetFirstInventoryItem},
    {D2Client, 0x8D4CB, ImportCall, 0,          0,    NextItemOnClient,    D2Common_D2GetNextInventoryItem},
};
inline constexpr SiteTable Table{Changes, TargetNames, RoutineNames};

}  // namespace stash_interface_sites
