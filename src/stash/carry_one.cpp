// The game's rule for unique items a character may carry only once, kept across stash pages: the game
// server's item moves ask CheckCarryOne first, and the code at D2Game+0xD211B passes over stash items.
#include "host/modules.h"
#include "patch/site_changes.h"
#include "stash/carry_one_sites.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_types.h"

namespace {

constexpr DWORD UniqueQuality = 7;
constexpr DWORD ItemObject = 4;          // the unit type D2GameGetObject looks up

// The unique-item table in the game's data tables.
constexpr std::size_t UniqueTable = 0xC24;
constexpr std::size_t UniqueCount = 0xC28;
constexpr std::size_t UniqueEntrySize = 0x14C;
constexpr std::size_t UniqueFlags = 0x2C;
constexpr BYTE CarryOneFlag = 0x04;

// Finds the item's record in the unique-item table and tests one bit of its flag byte. For index 2
// the byte read is at 2 * 0x14C + 0x2C = 0x2C4 from the table's start.
bool CarriesOnlyOnce(UnitAny* item)
{
    DataTables* tables = D2Common::SgptDataTables ? *D2Common::SgptDataTables : nullptr;
    if (!tables)
        return false;
    const BYTE* entries = RecordField<const BYTE*>(tables, UniqueTable);
    const DWORD count = RecordField<DWORD>(tables, UniqueCount);
    const int index = static_cast<int>(D2Common::D2GetUniqueID(item));
    // An index outside the table, such as -1, means no carry-one rule; the bound also keeps the
    // read below inside the table.
    if (!entries || index < 0 || static_cast<DWORD>(index) >= count)
        return false;
    return (entries[index * UniqueEntrySize + UniqueFlags] & CarryOneFlag) != 0;
}

}  // namespace

// Answers 0 when the rule does not apply, otherwise whatever the game's own carry-one test says. A
// caller may pass a null item and give itemId instead, which is then looked up in the character's
// game.
extern "C" DWORD __stdcall CheckCarryOne(UnitAny* ptChar, UnitAny* item, DWORD itemId, DWORD page)
{
    if (!ptChar)
        return 0;
    if (!item) {
        GameStruct* game = CharGame(ptChar);
        item = game ? D2Game::D2GameGetObject(game, ItemObject, itemId) : nullptr;
        if (!item)
            return 0;
    }
    // A move to a stash page is exempt, whatever the item.
    if (page == StashItemPage)
        return 0;
    // Quality is tested first, so the unique index is asked for only on a unique item.
    if (D2Common::D2GetItemQuality(item) != UniqueQuality || !CarriesOnlyOnce(item))
        return 0;
    ItemBIN* text = D2Common::D2GetItemTxt(RecordField<DWORD>(item, rec::UnitClass));
    Inventory* inventory = CharInventory(ptChar);
    UnitAny* first = inventory ? D2Common::D2GetFirstInventoryItem(inventory) : nullptr;
    // With an empty inventory there is nothing to compare the item with.
    if (!text || !first)
        return 0;
    return D2Game::D2VerifIfNotCarry1(item, text, first);
}

void InstallCarryOneHooks()
{
    const DWORD targets[] = {CARRY_ONE_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {CARRY_ONE_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(carry_one_sites::Changes, targets, routines);
}
