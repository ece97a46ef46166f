// The stand-in world's units live until the game frees them: a session makes and frees a million items
// through the game's own load and release and ends where it began; lookups by id and serial find only the
// live units; a freed unit leaves the chain, cursor or hireling link that held it; a character's end frees
// it, its hireling and their items, and Fog's pool counters stay true throughout.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/modules.h"
#include "records.h"
#include "standin.h"

namespace {

UnitAny* Unit(void* p) { return static_cast<UnitAny*>(p); }
Inventory* Inv(void* unit) { return static_cast<Inventory*>(standin_inventory_of(unit)); }
GameStruct* Game() { return static_cast<GameStruct*>(standin_game()); }
void* GamePool() { return *reinterpret_cast<void**>(static_cast<std::uint8_t*>(standin_game()) + 0x1C); }

class UnitLifeTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        D2Common::Init();
        D2Game::Init();
        D2Client::Init();
        Fog::Init();
    }
    void SetUp() override
    {
        standin_reset_world();
        ClearInProcessRecords();
    }
    void TearDown() override { standin_set_recording(1); }
    static void* Item(std::uint32_t serial)
    {
        standin_item fields{};
        fields.has_position = 1;
        fields.serial = serial;
        return standin_add_item(0, serial, &fields);
    }
};

// 25000 rounds of 40 items (the inventory's 10x4 cells) loaded by D2LoadInventory and released by the game's
// walk at +0xE1100: a million items made and freed, the world as it was after each round and at the end.
TEST_F(UnitLifeTest, AMillionItemsLoadedAndReleasedLeaveTheWorldAsItWas)
{
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    std::vector<std::uint8_t> list = {'J', 'M', 40, 0};
    for (std::uint32_t k = 0; k < 40; ++k) {
        void* item = Item(500 + k);
        ASSERT_NE(D2Common::D2InvAddItem(Inv(player), Unit(item), k % 10, k / 10, 0x0C, 0, 0), 0u);
    }
    for (void* item = standin_inventory_first(Inv(player)); item; item = standin_next_item(item)) {
        std::uint8_t buffer[256];
        const int n = D2Common::D2SaveItem(Unit(item), buffer, sizeof buffer, 1, 1, 0);
        ASSERT_GT(n, 0);
        list.insert(list.end(), buffer, buffer + n);
    }
    standin_run("release_items", 0);
    const std::size_t units = standin_live_units(-1), items = standin_live_units(STANDIN_UNIT_ITEM);
    const std::uint32_t blocks = standin_pool_live(GamePool()), badFrees = standin_pool_bad_frees();
    ASSERT_EQ(units, 1u);
    ASSERT_EQ(items, 0u);

    standin_set_recording(0);
    std::size_t made = 0, wrongRounds = 0;
    for (int round = 0; round < 25000; ++round) {
        DWORD read = 0;
        if (D2Game::D2LoadInventory(Game(), Unit(player), list.data(), 0x60, static_cast<DWORD>(list.size()), 0, &read) != 0)
            ++wrongRounds;
        made += standin_live_units(STANDIN_UNIT_ITEM);
        // the latest item of a serial is this round's, in its place
        if (!standin_find_item_by_serial(539) || !standin_item_placed(standin_find_item_by_serial(539))) ++wrongRounds;
        standin_run("release_items", 0);
        if (standin_live_units(STANDIN_UNIT_ITEM) != 0 || standin_inventory_first(Inv(player))) ++wrongRounds;
    }
    standin_set_recording(1);
    EXPECT_EQ(made, 1000000u);
    EXPECT_EQ(wrongRounds, 0u);
    EXPECT_EQ(standin_live_units(-1), units);
    EXPECT_EQ(standin_live_units(STANDIN_UNIT_ITEM), items);
    EXPECT_EQ(standin_find_item_by_serial(500), nullptr);
    EXPECT_EQ(standin_pool_live(GamePool()), blocks);
    EXPECT_EQ(standin_pool_bad_frees(), badFrees);
}

// Lookups answer the live units only; a freed pointer is no unit any more, whatever a routine is handed.
TEST_F(UnitLifeTest, LookupsFindTheLiveUnitsOnly)
{
    std::vector<void*> units;
    for (std::uint32_t id = 1; id <= 5000; ++id) units.push_back(standin_add_unit(STANDIN_UNIT_MONSTER, 3, id));
    for (std::uint32_t id = 1; id <= 5000; id += 2) ASSERT_EQ(standin_free_unit(units[id - 1]), 1);
    std::size_t wrong = 0;
    for (std::uint32_t id = 1; id <= 5000; ++id) {
        const bool live = id % 2 == 0;
        wrong += standin_find_unit(id, STANDIN_UNIT_MONSTER) == (live ? units[id - 1] : nullptr) ? 0 : 1;
        wrong += standin_find_unit(id, STANDIN_UNIT_PLAYER) != nullptr;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(standin_live_units(STANDIN_UNIT_MONSTER), 2500u);
    EXPECT_EQ(standin_free_unit(units[0]), 0);  // freed before
    EXPECT_EQ(standin_inventory_of(units[0]), nullptr);

    // two items of one serial: the latest answers, then the older once the latest is freed
    void* older = Item(77);
    void* latest = Item(77);
    EXPECT_EQ(standin_find_item_by_serial(77), latest);
    standin_free_unit(latest);
    EXPECT_EQ(standin_find_item_by_serial(77), older);
    EXPECT_EQ(standin_item_of(latest), nullptr);
}

// A freed item leaves the chain or the cursor that held it; a freed hireling leaves its player; a freed
// player takes the items still in its chain and on its cursor with it.
TEST_F(UnitLifeTest, AFreedUnitLeavesWhatHeldIt)
{
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    void* a = Item(1);
    void* b = Item(2);
    void* c = Item(3);
    void* cursor = Item(4);
    for (void* item : {a, b, c}) standin_give_item(player, item);
    ASSERT_EQ(standin_set_cursor_item(Inv(player), cursor), 1);

    standin_free_unit(b);  // the middle of the chain
    EXPECT_EQ(standin_inventory_first(Inv(player)), a);
    EXPECT_EQ(standin_next_item(a), c);
    EXPECT_EQ(standin_next_item(c), nullptr);
    standin_free_unit(c);  // the last: the next item given follows a
    void* d = Item(5);
    standin_give_item(player, d);
    EXPECT_EQ(standin_next_item(a), d);
    standin_free_unit(cursor);
    EXPECT_EQ(standin_cursor_item(Inv(player)), nullptr);

    void* hireling = standin_add_unit(STANDIN_UNIT_MONSTER, 271, 9);
    standin_set_hireling(player, hireling);
    EXPECT_EQ(standin_player_of_hireling(hireling), player);
    standin_free_unit(hireling);
    EXPECT_EQ(standin_hireling(player), nullptr);

    ASSERT_EQ(standin_set_cursor_item(Inv(player), Item(6)), 1);
    standin_set_player(player);
    EXPECT_EQ(standin_live_units(STANDIN_UNIT_ITEM), 3u);
    standin_free_unit(player);
    EXPECT_EQ(standin_live_units(-1), 0u);
    EXPECT_EQ(standin_player(), nullptr);
}

// The end of a character in its game (+0xE1100 for it and its hireling, its player data through D2Common):
// no unit and no block of the game's pool is left of it.
TEST_F(UnitLifeTest, ACharactersEndFreesItItsHirelingAndTheirItems)
{
    const std::uint32_t blocks = standin_pool_live(GamePool()), badFrees = standin_pool_bad_frees();
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    ASSERT_EQ(standin_run("new_player_data", 0), 1);
    EXPECT_EQ(standin_pool_live(GamePool()), blocks + 1);
    void* hireling = standin_add_unit(STANDIN_UNIT_MONSTER, 271, 9);
    standin_set_hireling(player, hireling);
    standin_give_item(player, Item(1));
    standin_give_item(player, Item(2));
    standin_give_item(hireling, Item(3));
    ASSERT_EQ(standin_live_units(-1), 5u);

    ASSERT_EQ(standin_run("end_character", 0), 0);
    EXPECT_EQ(standin_live_units(-1), 0u);
    EXPECT_EQ(standin_player(), nullptr);
    EXPECT_EQ(standin_pool_live(GamePool()), blocks);
    EXPECT_EQ(standin_pool_bad_frees(), badFrees);
    EXPECT_EQ(InProcessRecords().countOf("D2Game+0xE1300"), 3u);
}

}  // namespace
