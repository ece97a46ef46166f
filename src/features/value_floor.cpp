/*
 * Passes the value-floor sites to ApplySiteChanges when the switch is on, with a resolver that
 * knows only ValueFloorStub and gives 0 otherwise.
 */
#include "features/value_floor.h"

#include "host/installers.h"
#include "host/switches.h"
#include "patch/site_changes.h"

namespace {

DWORD ValueFloorSiteAddress(SiteSymbol symbol)
{
    return symbol == SiteSymbol::ValueFloorStub ? reinterpret_cast<DWORD>(&ValueFloorStub) : 0;
}

}  // namespace

void InstallValueFloorPatch()
{
    if (!ValueFloorPatchActive)
        return;
    ApplySiteChanges(sites::ValueFloorSites, ValueFloorSiteAddress);
}
