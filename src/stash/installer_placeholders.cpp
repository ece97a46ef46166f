// The multi-page stash's installer. Nothing calls it at start-up; the variant library may.
#include "host/installers.h"
#include "host/switches.h"
#include "stash/player_data_hooks.h"
#include "stash/stash_game_hooks.h"

void InstallMultiPageStash()
{
    if (!ActiveMultiPageStash)
        return;
    InstallPlayerDataLoadHooks();
    InstallPlayerDataSaveHooks();

    InstallStashDataHooks();
    InstallCarryOneHooks();
}
