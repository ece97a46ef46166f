#pragma once
// Sites of InstallStashDataHooks, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define STASH_DATA_SITE_TARGETS(X) X(AllocPlayerData) X(FreePlayerData) X(ItemOnOtherPageEsiStub) \
    X(ItemOnOtherPageEcxStub) X(EnterGameStub) X(NextItemServerStub) X(NextItemClientStub)
// The bound game routines the import calls must reach.
#define STASH_DATA_SITE_ROUTINES(X) X(Fog, D2AllocMem) X(Fog, D2FreeMem) X(D2Common, D2GetNextInventoryItem)

namespace stash_data_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { STASH_DATA_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {STASH_DATA_SITE_TARGETS(SITE_TARGET_NAME)};
enum Routine : std::uint8_t { STASH_DATA_SITE_ROUTINES(SITE_ROUTINE_ENUMERATOR) };
inline constexpr std::string_view RoutineNames[] = {STASH_DATA_SITE_ROUTINES(SITE_ROUTINE_NAME)};

// InstallStashDataHooks (dormant, run by InstallMultiPageStash after the interface step): room for the
// stash's extension of the player data and its release, the page switch before the game acts on a stash
// item, the entry into a game, the game's release walks over a unit's items, and one byte of D2Common.
// The three changed instruction runs are 5 bytes each: mov edx, [esp+0x18] / push edx (8B 54 24 18 52)
// and the epilogue pop edi / pop esi / pop ebp / xor eax, eax (5F 5E 5D 33 C0) become calls.
inline constexpr SiteChange Changes[] = {
    {D2Common, 0x309BE, ImportCall, 0,          0,    AllocPlayerData,        Fog_D2AllocMem},
    {D2Common, 0x3093D, ImportCall, 0,          0,    FreePlayerData,         Fog_D2FreeMem},
    {D2Game,   0x9BB91, Byte,       0x8B,       0xE8},
    {D2Game,   0x9BB92, Call,       0x52182454, 0,    ItemOnOtherPageEsiStub},  // 54 24 18 52
    {D2Game,   0x9BBF1, Byte,       0x8B,       0xE8},
    {D2Game,   0x9BBF2, Call,       0x52182454, 0,    ItemOnOtherPageEcxStub},
    {D2Game,   0x4BF12, Byte,       0x5F,       0xE8},  // pop edi -> call
    {D2Game,   0x4BF13, Call,       0xC0335D5E, 0,    EnterGameStub},  // 5E 5D 33 C0
    {D2Game,   0xE1162, ImportCall, 0,          0,    NextItemServerStub,     D2Common_D2GetNextInventoryItem},
    {D2Client, 0xA5C94, ImportCall, 0,          0,    NextItemClientStub,     D2Common_D2GetNextInventoryItem},
    {D2Common, 0x21B23, Byte,       0x0D,       0x07},
};
inline constexpr SiteTable Table{Changes, TargetNames, RoutineNames};

}  // namespace stash_data_sites
