/*
 * Walks a character's inventory, stash pages, hireling and cursor, pairing each item's serial
 * number with the place it was found in, then folds the pairs into a map. EveryItem does the
 * walking and keeps repeats; Census depends on its order, because the first entry for a serial is
 * the one that stays.
 */
#include "item_census.h"

#include <cstdio>
#include <initializer_list>

#include "stash_world.h"
#include "host/modules.h"
#include "stash/stash_types.h"

namespace world {

std::string Describe(const Where& where)
{
    // Indexed by the numeric value of Holder, so the order must follow the enum: Holder::Cursor is
    // 2 and picks "cursor".
    static const char* const holders[] = {"inventory", "stash page", "cursor", "hireling"};
    char text[96];
    std::snprintf(text, sizeof text, "%s row %lu page %lu at %u (%u,%u)", holders[static_cast<int>(where.holder)],
                  static_cast<unsigned long>(where.row), static_cast<unsigned long>(where.pageId), where.page,
                  where.x, where.y);
    return text;
}

std::vector<std::pair<std::uint32_t, Where>> EveryItem(UnitAny* character)
{
    std::vector<std::pair<std::uint32_t, Where>> items;
    auto note = [&](UnitAny* item, Where where) {
        // Page and cell come from the item itself, so the zeros the callers pass for them are
        // placeholders.
        const Place place = PlaceOf(item);
        where.page = place.page;
        where.x = place.x;
        where.y = place.y;
        items.emplace_back(Serial(item), where);
    };
    StashPlayerData* stash = GetStashData(character);
    Inventory* inventory = CharInventory(character);
    const Stash* current = stash ? stash->currentStash : nullptr;
    for (UnitAny* item = D2Common::D2GetFirstInventoryItem(inventory); item; item = D2Common::D2GetNextInventoryItem(item)) {
        // The inventory's list can hold the current page's items too, told apart by their page
        // byte; without a current stash they count as Inventory.
        if (D2Common::D2GetItemPage(item) == StashPage && current)
            note(item, {Holder::StashPage, current->flags & StashShared, current->id, 0, 0, 0});
        else
            note(item, {Holder::Inventory, 0, 0, 0, 0, 0});
    }
    // The current page's list is walked as well, so an item linked there and also in the inventory
    // would be noted twice.
    if (stash)
        for (Stash* row : {stash->selfStash, stash->sharedStash})
            for (Stash* page = row; page; page = page->nextStash)
                for (UnitAny* item = page->ptListItem; item; item = NextLinked(item))
                    note(item, {Holder::StashPage, page->flags & StashShared, page->id, 0, 0, 0});
    if (UnitAny* hireling = D2Game::D2GetPlayerPet(character, 7, 1, CharGame(character))) {
        for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(hireling)); item;
             item = D2Common::D2GetNextInventoryItem(item))
            note(item, {Holder::Hireling, 0, 0, 0, 0, 0});
        if (UnitAny* cursor = D2Common::D2GetCursorItem(CharInventory(hireling)))
            note(cursor, {Holder::Hireling, 0, 0, 0, 0, 0});
    }
    // The cursor last: a serial a hostile file doubled counts where it is placed, the one in hand as the double.
    if (UnitAny* cursor = D2Common::D2GetCursorItem(inventory))
        note(cursor, {Holder::Cursor, 0, 0, 0, 0, 0});
    return items;
}

std::map<std::uint32_t, Where> Census(UnitAny* character, long* duplicates)
{
    std::map<std::uint32_t, Where> items;
    long doubled = 0;
    // insert refuses a serial already present and leaves its first place untouched; three items
    // sharing one serial therefore add 2 to doubled.
    for (const auto& item : EveryItem(character))
        if (!items.insert(item).second)
            ++doubled;
    if (duplicates)
        *duplicates = doubled;
    return items;
}

}  // namespace world
