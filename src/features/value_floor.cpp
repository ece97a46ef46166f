/*
 * Leads the site to ValueFloorStub by applying the site table, and changes nothing while
 * ValueFloorPatchActive is off.
 */
#include "features/value_floor.h"

#include "host/installers.h"
#include "host/switches.h"
#include "features/value_floor_sites.h"
#include "patch/site_changes.h"

namespace {

}  // namespace

void InstallValueFloorPatch()
{
    if (!ValueFloorPatchActive)
        return;
    const DWORD targets[] = {VALUE_FLOOR_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(value_floor_sites::Changes, targets);
}
