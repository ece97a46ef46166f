// A hireling's items when the hireling dies during the game. The game keeps a dead hireling's items with
// it, in its own file: the extended file then holds none of them. Only when the game holds an item no
// more (a game that releases a dead hireling's items) is it written as last seen, so it comes back.
#include "host/modules.h"
#include "stash/save_file.h"
#include "stash/stash_game_hooks.h"
#include "stash_fixture.h"

namespace {

using world::Holder;

class HirelingItemsTest : public StashTest {};

// The game's release of a record, seen only: the stand-in world keeps its characters' records.
void __fastcall ReleaseSeen(void*, void*, const char*, DWORD, DWORD) {}

TEST_F(HirelingItemsTest, AHirelingThatDiesAfterTheLoadLeavesItsItemsToTheGame)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = world::NewHireling(hero);
    world::Put(hireling, world::NewItem(60), {0, 0, 0});
    world::Put(hireling, world::NewItem(61), {0, 2, 0});
    const Bytes image = Built(hero);
    world::FreeCharacter(hero);  // an item's id is the game's only once: here its serial

    struct Case {
        const char* what;
        bool saveWhileAlive;  // a save between the load and the death, after one more item was given
    };
    for (const Case& test : {Case{"dies before any save", false}, Case{"dies after a save", true}}) {
        UnitAny* copy = world::NewCharacter("Copy");
        UnitAny* alive = world::NewHireling(copy);
        ASSERT_EQ(LoadExtendedSaveFile(copy, image.data(), static_cast<DWORD>(image.size())), 0u) << test.what;
        std::vector<std::uint32_t> carried = {60, 61};
        if (test.saveWhileAlive) {
            world::Put(alive, world::NewItem(62), {0, 4, 0});
            carried.push_back(62);
            Built(copy);
        }
        // the hireling dies: the game keeps its items with it
        world::HirelingDies(copy);
        const Bytes afterDeath = Built(copy);
        EXPECT_EQ(Built(copy), afterDeath) << test.what << ": a second save without the hireling the same";

        UnitAny* back = world::NewCharacter("Back");
        world::NewHireling(back);
        ASSERT_EQ(LoadExtendedSaveFile(back, afterDeath.data(), static_cast<DWORD>(afterDeath.size())), 0u)
            << test.what;
        for (std::uint32_t serial : carried)
            EXPECT_FALSE(world::Census(back).count(serial)) << test.what << ": serial " << serial
                                                            << " is the dead hireling's, in the game's file";
        EXPECT_EQ(KeptHirelingItemCount(copy), 0u) << test.what;
        // A hireling there at a save: its own items are written.
        UnitAny* hired = world::NewHireling(copy);
        world::Put(hired, world::NewItem(70), {0, 6, 0});
        UnitAny* last = world::NewCharacter("Last");
        world::NewHireling(last);
        const Bytes withNew = Built(copy);
        ASSERT_EQ(LoadExtendedSaveFile(last, withNew.data(), static_cast<DWORD>(withNew.size())), 0u);
        EXPECT_EQ(world::Census(last).size(), 1u) << test.what;
        world::FreeCharacter(last);
        world::FreeCharacter(back);
        world::FreeCharacter(copy);
    }
}

TEST_F(HirelingItemsTest, TheReleaseOfThePlayerDataForgetsTheKeptItems)
{
    UnitAny* hero = Loaded("Hero");
    world::Put(world::NewHireling(hero), world::NewItem(60), {0, 0, 0});
    UnitAny* dead = Loaded("Dead", Built(hero));
    ASSERT_EQ(KeptHirelingItemCount(dead), 1u);
    const auto release = Fog::D2FreeMem;
    Fog::D2FreeMem = ReleaseSeen;
    FreePlayerData(CharPool(dead), RecordField<BYTE*>(dead, unit_record::Data), __FILE__, __LINE__, 0);
    Fog::D2FreeMem = release;
    EXPECT_EQ(KeptHirelingItemCount(dead), 0u);
}

// The hireling's list is taken at the save: an item that left the hireling after the load (taken into the
// inventory, or handed to someone else: a vendor that bought it) and before its death is saved where it
// went, or not at all; what the dead hireling still holds is the game's to keep.
TEST_F(HirelingItemsTest, AnItemTakenFromTheHirelingBeforeItDiesIsSavedOnce)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = world::NewHireling(hero);
    for (std::uint32_t serial : {60u, 61u, 62u})
        world::Put(hireling, world::NewItem(serial), {0, static_cast<BYTE>(2 * (serial - 60)), 0});
    const Bytes image = Built(hero);
    world::FreeCharacter(hero);  // an item's id is the game's only once: here its serial

    UnitAny* copy = world::NewCharacter("Copy");
    UnitAny* alive = world::NewHireling(copy);
    ASSERT_EQ(LoadExtendedSaveFile(copy, image.data(), static_cast<DWORD>(image.size())), 0u);
    UnitAny* vendor = world::NewCharacter("Vendor");
    auto take = [&](std::uint32_t serial, UnitAny* to) {
        for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(alive)); item;
             item = D2Common::D2GetNextInventoryItem(item))
            if (world::Serial(item) == serial) {
                ASSERT_TRUE(D2Common::D2InvRemoveItem(CharInventory(alive), item));
                ASSERT_TRUE(world::Put(to, item, {0, 0, 3}));
                return;
            }
        FAIL() << "serial " << serial << " not on the hireling";
    };
    take(60, copy);    // into the character's inventory
    take(61, vendor);  // sold
    world::HirelingDies(copy);
    const Bytes afterDeath = Built(copy);

    UnitAny* back = world::NewCharacter("Back");
    world::NewHireling(back);
    ASSERT_EQ(LoadExtendedSaveFile(back, afterDeath.data(), static_cast<DWORD>(afterDeath.size())), 0u);
    long duplicates = 0;
    const auto items = world::Census(back, &duplicates);
    EXPECT_EQ(duplicates, 0);
    ASSERT_TRUE(items.count(60));
    EXPECT_EQ(items.at(60).holder, Holder::Inventory) << "where it went, once";
    EXPECT_FALSE(items.count(61)) << "sold: the vendor's now";
    EXPECT_FALSE(items.count(62)) << "still with the dead hireling: the game's file keeps it";
    world::FreeCharacter(back);
    world::FreeCharacter(vendor);
    world::FreeCharacter(copy);
}

}  // namespace
