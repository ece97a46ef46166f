// The multi-page stash's installer. Nothing calls it at start-up. Its steps so far: the stash window's
// interface, then the stash's game hooks; the commands and updates answer for the stash from then on.
#include "host/installers.h"
#include "stash/stash_commands.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_interface.h"

void InstallMultiPageStash()
{
    InstallStashInterface();
    InstallStashDataHooks();
    InstallCarryOneHooks();
    SetMultiPageStashInstalled(true);
}
