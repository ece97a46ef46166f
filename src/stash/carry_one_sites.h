#pragma once
// Sites of InstallCarryOneHooks, as plain data for the installer and velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define CARRY_ONE_SITE_TARGETS(X) X(SetItemPageCarryStub) X(GetItemPageCarryStub) X(CanPutItemCarryStub) \
    X(StashItemSkipStub)
// The bound game routines the import calls must reach.
#define CARRY_ONE_SITE_ROUTINES(X) X(D2Common, D2SetItemPage) X(D2Common, D2GetItemPage) \
    X(D2Common, D2CanPutItemInInv)

namespace carry_one_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { CARRY_ONE_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {CARRY_ONE_SITE_TARGETS(SITE_TARGET_NAME)};
enum Routine : std::uint8_t { CARRY_ONE_SITE_ROUTINES(SITE_ROUTINE_ENUMERATOR) };
inline constexpr std::string_view RoutineNames[] = {CARRY_ONE_SITE_ROUTINES(SITE_ROUTINE_NAME)};

// InstallCarryOneHooks (dormant, run by InstallMultiPageStash last): three of the game server's item-move
// calls reach the carry-one rule first, and the code at D2Game+0xD211B passes over stash items. There
// mov esi, [esp+0x0C] / test esi, esi (8B 74 24 0C 85 F6) becomes a call of StashItemSkipStub and a nop.
inline constexpr SiteChange Changes[] = {
    {D2Game, 0xCF1E3, ImportCall, 0,          0,    SetItemPageCarryStub, D2Common_D2SetItemPage},
    {D2Game, 0xD10C8, ImportCall, 0,          0,    GetItemPageCarryStub, D2Common_D2GetItemPage},
    {D2Game, 0xD7B75, ImportCall, 0,          0,    CanPutItemCarryStub,  D2Common_D2CanPutItemInInv},
    {D2Game, 0xD211B, Byte,       0x8B,       0xE8},  // mov esi, [esp+0x0C] -> call
    {D2Game, 0xD211C, Call,       0x850C2474, 0,    StashItemSkipStub},  // 74 24 0C 85
    {D2Game, 0xD2120, Byte,       0xF6,       0x90},  // the rest of test esi, esi -> nop
};
inline constexpr SiteTable Table{Changes, TargetNames, RoutineNames};

}  // namespace carry_one_sites
