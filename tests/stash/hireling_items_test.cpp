// A hireling's items in the extended save file when the hireling dies during the game: the items it
// carried when last seen stay in the file, so they come back with it.
#include "host/modules.h"
#include "stash/save_file.h"
#include "stash/stash_game_hooks.h"
#include "stash_fixture.h"

namespace {

using model::Holder;

class HirelingItemsTest : public StashTest {};

// The game's release of a record, seen only: the stand-in world keeps its characters' records.
void __fastcall ReleaseSeen(void*, void*, const char*, DWORD, DWORD) {}

TEST_F(HirelingItemsTest, AHirelingThatDiesAfterTheLoadKeepsItsItemsInTheFile)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = model::NewHireling(hero);
    model::Put(hireling, model::NewItem(60), {0, 0, 0});
    model::Put(hireling, model::NewItem(61), {0, 2, 0});
    const Bytes image = Built(hero);

    struct Case {
        const char* what;
        bool saveWhileAlive;  // a save between the load and the death, after one more item was given
    };
    for (const Case& test : {Case{"dies before any save", false}, Case{"dies after a save", true}}) {
        UnitAny* copy = model::NewCharacter("Copy");
        UnitAny* alive = model::NewHireling(copy);
        ASSERT_EQ(LoadExtendedSaveFile(copy, image.data(), static_cast<DWORD>(image.size())), 0u) << test.what;
        std::vector<std::uint32_t> carried = {60, 61};
        if (test.saveWhileAlive) {
            model::Put(alive, model::NewItem(62), {0, 4, 0});
            carried.push_back(62);
            Built(copy);
        }
        model::KillHireling(copy);
        const Bytes afterDeath = Built(copy);
        Built(copy);  // a second save without the hireling writes them again

        UnitAny* back = model::NewCharacter("Back");
        model::NewHireling(back);
        ASSERT_EQ(LoadExtendedSaveFile(back, afterDeath.data(), static_cast<DWORD>(afterDeath.size())), 0u)
            << test.what;
        const auto items = model::Census(back);
        EXPECT_EQ(items.size(), carried.size()) << test.what;
        for (std::uint32_t serial : carried) {
            ASSERT_TRUE(items.count(serial)) << test.what << ": serial " << serial << " lost";
            EXPECT_EQ(items.at(serial).holder, Holder::Hireling) << test.what;
        }
        // A hireling there again at a save: its own items follow the kept ones, as after a load without it.
        EXPECT_EQ(KeptHirelingItemCount(copy), carried.size()) << test.what;
        UnitAny* hired = model::NewHireling(copy);
        model::Put(hired, model::NewItem(70), {0, 6, 0});
        UnitAny* last = model::NewCharacter("Last");
        model::NewHireling(last);
        const Bytes withNew = Built(copy);
        ASSERT_EQ(LoadExtendedSaveFile(last, withNew.data(), static_cast<DWORD>(withNew.size())), 0u);
        EXPECT_EQ(model::Census(last).size(), carried.size() + 1) << test.what;
        model::FreeCharacter(last);
        model::FreeCharacter(back);
        model::FreeCharacter(copy);
    }
}

TEST_F(HirelingItemsTest, TheReleaseOfThePlayerDataForgetsTheKeptItems)
{
    UnitAny* hero = Loaded("Hero");
    model::Put(model::NewHireling(hero), model::NewItem(60), {0, 0, 0});
    UnitAny* dead = Loaded("Dead", Built(hero));
    ASSERT_EQ(KeptHirelingItemCount(dead), 1u);
    const auto release = Fog::D2FreeMem;
    Fog::D2FreeMem = ReleaseSeen;
    FreePlayerData(CharPool(dead), RecordField<BYTE*>(dead, rec::UnitData), __FILE__, __LINE__, 0);
    Fog::D2FreeMem = release;
    EXPECT_EQ(KeptHirelingItemCount(dead), 0u);
}

// The hireling's list is taken at the save: an item that left the hireling after the load (taken into the
// inventory, or handed to someone else: a vendor that bought it) and before its death is saved where it
// went, or not at all, never a second time with the dead hireling's items.
TEST_F(HirelingItemsTest, AnItemTakenFromTheHirelingBeforeItDiesIsSavedOnce)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = model::NewHireling(hero);
    for (std::uint32_t serial : {60u, 61u, 62u})
        model::Put(hireling, model::NewItem(serial), {0, static_cast<BYTE>(2 * (serial - 60)), 0});
    const Bytes image = Built(hero);

    UnitAny* copy = model::NewCharacter("Copy");
    UnitAny* alive = model::NewHireling(copy);
    ASSERT_EQ(LoadExtendedSaveFile(copy, image.data(), static_cast<DWORD>(image.size())), 0u);
    UnitAny* vendor = model::NewCharacter("Vendor");
    auto take = [&](std::uint32_t serial, UnitAny* to) {
        for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(alive)); item;
             item = D2Common::D2GetNextInventoryItem(item))
            if (model::Serial(item) == serial) {
                ASSERT_TRUE(D2Common::D2InvRemoveItem(CharInventory(alive), item));
                ASSERT_TRUE(model::Put(to, item, {0, 0, 3}));
                return;
            }
        FAIL() << "serial " << serial << " not on the hireling";
    };
    take(60, copy);    // into the character's inventory
    take(61, vendor);  // sold
    model::KillHireling(copy);
    const Bytes afterDeath = Built(copy);

    UnitAny* back = model::NewCharacter("Back");
    model::NewHireling(back);
    ASSERT_EQ(LoadExtendedSaveFile(back, afterDeath.data(), static_cast<DWORD>(afterDeath.size())), 0u);
    long duplicates = 0;
    const auto items = model::Census(back, &duplicates);
    EXPECT_EQ(duplicates, 0);
    ASSERT_TRUE(items.count(60));
    EXPECT_EQ(items.at(60).holder, Holder::Inventory) << "where it went, once";
    EXPECT_FALSE(items.count(61)) << "sold: the vendor's now";
    ASSERT_TRUE(items.count(62)) << "still the dead hireling's";
    EXPECT_EQ(items.at(62).holder, Holder::Hireling);
    model::FreeCharacter(back);
    model::FreeCharacter(vendor);
    model::FreeCharacter(copy);
}

}  // namespace
