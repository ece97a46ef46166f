/*
 * Points entries of the game's function tables at the portal and rune handlers. Both slot
 * variables are read only while the installer runs, so they must be set before it; a later change
 * moves nothing.
 */
#include "dormant/item_use_handlers.h"

#include <algorithm>
#include <iterator>

#include "dormant/portals.h"
#include "dormant/rune_stacking.h"
#include "host/installers.h"
#include "host/switches.h"
#include "patch/site_changes.h"

std::int32_t ItemUseSlot = sites::ItemUseSlotAtLoad;
std::int32_t SkillFunctionSlot = 0;

namespace {

DWORD ItemUseSiteAddress(SiteSymbol symbol)
{
    switch (symbol) {
    case SiteSymbol::UsePortalItem: return reinterpret_cast<DWORD>(&UsePortalItem);
    case SiteSymbol::UseRuneItem: return reinterpret_cast<DWORD>(&UseRuneItem);
    case SiteSymbol::UsePortalSkill: return reinterpret_cast<DWORD>(&UsePortalSkill);
    default: return 0;
    }
}

}  // namespace

void InstallItemUseHandlers()
{
    if (ItemUseHandlersActive == 0)
        return;
    if (SkillFunctionSlot != 0) {
        // This row is built on the spot because its place depends on the slot chosen at run time.
        const SiteChange skill[] = {sites::ItemUseSkillSite(static_cast<std::uint32_t>(SkillFunctionSlot))};
        ApplySiteChanges(skill, ItemUseSiteAddress);
    }
    if (ItemUseSlot != 0) {
        // The portal item's entry follows the slot; rune stacking's word stays at entry 13.
        SiteChange rows[std::size(sites::ItemUseHandlerSites)];
        // The edit goes into a copy, leaving the shared table as it was.
        std::copy(std::begin(sites::ItemUseHandlerSites), std::end(sites::ItemUseHandlerSites), rows);
        // Row 0 of the table must stay the portal item's, since only its offset is recomputed.
        // Slot 5, for example, gives the table start plus five entry sizes.
        rows[0].offset = sites::ItemSpellTable + sites::ItemSpellEntrySize * static_cast<std::uint32_t>(ItemUseSlot);
        ApplySiteChanges(rows, ItemUseSiteAddress);
    }
}
