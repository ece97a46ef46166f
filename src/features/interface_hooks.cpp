/*
 * Patches the interface hook sites and supplies the handlers that load and release the interface
 * sprites.
 */
#include "features/interface_hooks.h"

#include "draw/sprite_assets.h"
#include "features/orbs.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "features/interface_hook_sites.h"
#include "patch/site_changes.h"

namespace {

}  // namespace

void InstallInterfaceHooks()
{
    // Both arrays expand from the lists that build the Target and Routine enums, so their orders
    // match.
    const DWORD targets[] = {INTERFACE_HOOK_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {INTERFACE_HOOK_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(interface_hook_sites::Changes, targets, routines);
}

extern "C" void LoadInterfaceAssets()
{
    if (ActiveMultiPageStash && StashButtonsInUse)
        StashButtonsAsset.Load();
    LoadOrbAssets();
}

extern "C" void ReleaseInterfaceAssets()
{
    if (ActiveMultiPageStash && StashButtonsInUse)
        StashButtonsAsset.Release();
    ReleaseOrbAssets();
}

// As __stdcall it removes its six arguments (24 bytes) itself, so the parameters must stay though
// none is read.
extern "C" void __stdcall OnFillArea(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD)
{
}
