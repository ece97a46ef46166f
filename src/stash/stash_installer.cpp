// The multi-page stash's installer. Nothing calls it at start-up; the stash edition's entry point does. Its steps: the
// load and save hooks, the stash window's interface, then the stash's game hooks; the commands and updates
// answer for the stash from then on.
#include "draw/sprite_assets.h"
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
    StashButtonsInUse = true;
}
