// The multi-page stash's installer. Nothing calls it at start-up; the variant library may. Its steps: the
// load and save hooks, the stash window's interface, then the stash's game hooks; the commands and updates
// answer for the stash from then on.
#include "host/installers.h"
#include "host/switches.h"
#include "stash/player_data_hooks.h"
#include "stash/stash_commands.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_interface.h"

void InstallMultiPageStash()
{
    if (!ActiveMultiPageStash)
        return;
    InstallPlayerDataLoadHooks();
    InstallPlayerDataSaveHooks();
    InstallStashInterface();
    InstallStashDataHooks();
    InstallCarryOneHooks();
    SetMultiPageStashInstalled(true);
}
