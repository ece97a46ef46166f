// The multi-page stash's installer. Nothing calls it at start-up; the stash edition's entry point does. Its steps: the
// load and save hooks, the stash window's interface, then the stash's game hooks; the commands and updates
// answer for the stash from then on.
#include "draw/sprite_assets.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "messages/d2string.h"
#include "stash/late_save_guard.h"
#include "stash/player_data_hooks.h"
#include "stash/stash_commands.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_interface.h"

void InstallMultiPageStash()
{
    if (!ActiveMultiPageStash)
        return;
    // Loaded into a game already running (an injector): the player data made before has no room for the
    // stash's extension, and the stash would read past it from the first walk of its items to the release
    // at the game's end. Such a process plays without the stash; the next start loads it in time. Its saves
    // of characters whose items are in their extended files are refused meanwhile.
    if (!IsMultiPageStashInstalled() && D2Client::ptPlayerClient && *D2Client::ptPlayerClient) {
        D2String::LogMsg("Multi-page stash not installed: a game is already running in this process (its "
                         "player data has no room for the stash); load the plug-in before the game starts");
        if (!LateSaveGuardActive())
            InstallLateSaveGuard();
        return;
    }
    InstallPlayerDataLoadHooks();
    InstallPlayerDataSaveHooks();
    InstallStashInterface();
    InstallStashDataHooks();
    InstallCarryOneHooks();
    SetMultiPageStashInstalled(true);
    StashButtonsInUse = true;
}
