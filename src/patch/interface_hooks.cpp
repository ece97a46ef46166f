/*
 * Ties the game's interface code to this library's routines and loads or releases the sprites the
 * interface uses. InstallInterfaceHooks passes the site table to ApplySiteChanges together with
 * InterfaceSiteAddress, which turns a site's symbol into a 32-bit address.
 */
#include "patch/interface_hooks.h"

#include "draw/sprite_assets.h"
#include "features/orbs.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "patch/site_changes.h"

namespace {

DWORD InterfaceSiteAddress(SiteSymbol symbol)
{
    switch (symbol) {
    case SiteSymbol::DrawDamageHook: return reinterpret_cast<DWORD>(&DrawDamageHook);
    case SiteSymbol::InterfaceLoadHook: return reinterpret_cast<DWORD>(&InterfaceLoadHook);
    case SiteSymbol::InterfaceReleaseHook: return reinterpret_cast<DWORD>(&InterfaceReleaseHook);
    case SiteSymbol::FillAreaHook: return reinterpret_cast<DWORD>(&FillAreaHook);
    case SiteSymbol::D2Gfx_D2FillArea: return reinterpret_cast<DWORD>(D2Gfx::D2FillArea);
    // A symbol without a case yields address 0, so a new one in InterfaceHookSites needs its case
    // here.
    default: return 0;
    }
}

}  // namespace

void InstallInterfaceHooks()
{
    ApplySiteChanges(sites::InterfaceHookSites, InterfaceSiteAddress);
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

// Does nothing, but as a __stdcall routine it removes its six arguments (24 bytes) from the stack,
// so the parameter list must match what the caller pushes.
extern "C" void __stdcall OnFillArea(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD)
{
}
