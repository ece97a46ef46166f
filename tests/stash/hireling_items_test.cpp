// A hireling's items in the extended save file when the hireling dies during the game: the items it
// carried when last seen stay in the file, so they come back with it.
#include "host/modules.h"
#include "stash/save_file.h"
#include "stash/stash_game_hooks.h"
#include "stash_fixture.h"

namespace {

using world::Holder;

class HirelingItemsTest : public StashTest {};

// The game's release of a record, seen only: the stand-in world keeps its characters' records.
void __fastcall ReleaseSeen(void*, void*, const char*, DWORD, DWORD) {}

TEST_F(HirelingItemsTest, AHirelingThatDiesAfterTheLoadKeepsItsItemsInTheFile)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = world::NewHireling(hero);
    world::Put(hireling, world::NewItem(60), {0, 0, 0});
    world::Put(hireling, world::NewItem(61), {0, 2, 0});
    const Bytes image = Built(hero);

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
        world::KillHireling(copy);
        const Bytes afterDeath = Built(copy);
        Built(copy);  // a second save without the hireling writes them again

        UnitAny* back = world::NewCharacter("Back");
        world::NewHireling(back);
        ASSERT_EQ(LoadExtendedSaveFile(back, afterDeath.data(), static_cast<DWORD>(afterDeath.size())), 0u)
            << test.what;
        const auto items = world::Census(back);
        EXPECT_EQ(items.size(), carried.size()) << test.what;
        for (std::uint32_t serial : carried) {
            ASSERT_TRUE(items.count(serial)) << test.what << ": serial " << serial << " lost";
            EXPECT_EQ(items.at(serial).holder, Holder::Hireling) << test.what;
        }
        // A hireling there again at a save: its own items follow the kept ones, as after a load without it.
        EXPECT_EQ(KeptHirelingItemCount(copy), carried.size()) << test.what;
        UnitAny* hired = world::NewHireling(copy);
        world::Put(hired, world::NewItem(70), {0, 6, 0});
        UnitAny* last = world::NewCharacter("Last");
        world::NewHireling(last);
        const Bytes withNew = Built(copy);
        ASSERT_EQ(LoadExtendedSaveFile(last, withNew.data(), static_cast<DWORD>(withNew.size())), 0u);
        EXPECT_EQ(world::Census(last).size(), carried.size() + 1) << test.what;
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

}  // namespace
