/*
 * Opens the code of D2Client and D2Win before the installing steps write there.
 */
#include "installed_game.h"

#include "host/installers.h"
#include "host/modules.h"

void InstallLiveChanges()
{
    Library<D2Client>::HookLibrary();
    Library<D2Win>::HookLibrary();
    InstallInterfaceHooks();
    InstallOrbs();
    ApplyStartupRecords();
    InstallItemRestrictionText();
}
