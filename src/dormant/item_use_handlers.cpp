/*
 * Points words of D2Game's item spell and skill function tables at the plug-in's own handlers,
 * each table under its own slot variable. The slots are read only while the installer runs, so a
 * new value must be set before that call.
 */
#include "dormant/item_use_handlers.h"

#include <algorithm>
#include <iterator>

#include "dormant/portals.h"
#include "dormant/rune_stacking.h"
#include "host/installers.h"
#include "host/switches.h"
#include "dormant/item_use_handler_sites.h"
#include "patch/site_changes.h"

std::int32_t ItemUseSlot = item_use_handler_sites::ItemUseSlotAtLoad;
std::int32_t SkillFunctionSlot = 0;

namespace {

}  // namespace

void InstallItemUseHandlers()
{
    if (ItemUseHandlersActive == 0)
        return;
    const DWORD targets[] = {ITEM_USE_HANDLER_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    if (SkillFunctionSlot != 0) {
        const SiteChange skill[] = {
            item_use_handler_sites::ItemUseSkillSite(static_cast<std::uint32_t>(SkillFunctionSlot))};
        ApplySiteChanges(skill, targets);
    }
    if (ItemUseSlot != 0) {
        // The portal item's entry follows the slot; rune stacking's word stays at entry 13.
        namespace sites = item_use_handler_sites;
        // The shared rows are constant, so the slot goes into a local copy.
        SiteChange rows[std::size(sites::Changes)];
        std::copy(std::begin(sites::Changes), std::end(sites::Changes), rows);
        // Slot 12 gives 0x10723C + 8 * 12 = 0x10729C; slot 13 would give 0x1072A4, the rune row's
        // word.
        rows[0].offset = sites::ItemSpellTable + sites::ItemSpellEntrySize * static_cast<std::uint32_t>(ItemUseSlot);
        ApplySiteChanges(rows, targets);
    }
}
