// The stand-in world's inventories through the plug-in's bound routines: grids that refuse overlaps and
// places outside them, chains that stay consistent through removal and addition, the item encoding's
// round trip by serial, page and place, a loaded item whose place is taken, hirelings, the carry-one rule,
// and Fog's pools catching a leak and a double free.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/modules.h"
#include "records.h"
#include "standin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

UnitAny* Unit(void* p) { return static_cast<UnitAny*>(p); }
Inventory* Inv(UnitAny* unit) { return static_cast<Inventory*>(standin_inventory_of(unit)); }
GameStruct* Game() { return static_cast<GameStruct*>(standin_game()); }
void* GamePool() { return *reinterpret_cast<void**>(static_cast<std::uint8_t*>(standin_game()) + 0x1C); }

class InventoryTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        D2Common::Init();
        D2Game::Init();
        Fog::Init();
    }
    void SetUp() override
    {
        standin_reset_world();
        ClearInProcessRecords();
    }
    static UnitAny* Player(std::uint32_t id) { return Unit(standin_add_unit(STANDIN_UNIT_PLAYER, 0, id)); }
    // An item of a class (its size from the stand-in's class table) that is in no inventory yet.
    static UnitAny* Item(std::uint32_t cls, std::uint32_t serial, std::uint32_t quality = 2, std::uint32_t unique = 0)
    {
        standin_item fields{};
        fields.has_position = 1;
        fields.serial = serial;
        fields.quality = quality;
        fields.unique_index = unique;
        return Unit(standin_add_item(cls, serial, &fields));
    }
    static std::vector<UnitAny*> Chain(UnitAny* owner)
    {
        std::vector<UnitAny*> items;
        for (UnitAny* i = D2Common::D2GetFirstInventoryItem(Inv(owner)); i && items.size() < 100;
             i = D2Common::D2GetNextInventoryItem(i))
            items.push_back(i);
        return items;
    }
    // "JM", the count and the items as D2SaveItem writes them.
    static Bytes SaveList(const std::vector<UnitAny*>& items)
    {
        Bytes out = {'J', 'M', static_cast<std::uint8_t>(items.size()), 0};
        for (UnitAny* item : items) {
            std::uint8_t buffer[512];
            int n = D2Common::D2SaveItem(item, buffer, sizeof buffer, 1, 1, 0);
            EXPECT_GT(n, 0);
            out.insert(out.end(), buffer, buffer + n);
        }
        return out;
    }
    static DWORD Load(UnitAny* target, const Bytes& data, DWORD* read)
    {
        return D2Game::D2LoadInventory(Game(), target, data.data(), 0x60, static_cast<DWORD>(data.size()), 0, read);
    }
};

TEST_F(InventoryTest, GridsRefuseOverlapsAndPlacesOutsideThem)
{
    UnitAny* player = Player(1);
    // A 2x4 item (class 12) at the stash's corner; then each case on a fresh 1x1 or larger item.
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), Item(12, 10), 0, 0, 0x0C, 0, 4), 0u);
    const struct { std::uint32_t cls, x, y, page; bool fits; } kCases[] = {
        {0, 1, 3, 4, false},   // inside the 2x4 item
        {0, 2, 0, 4, true},    // right beside it
        {11, 1, 4, 4, true},   // 2x2 just below it
        {11, 1, 3, 4, false},  // 2x2 reaching into it
        {0, 5, 7, 4, true},    // the stash's last cell (6x8)
        {0, 6, 0, 4, false},   // past the stash's width
        {0, 0, 8, 4, false},   // past its height
        {12, 5, 0, 4, false},  // 2 wide from the last column
        {0, 9, 3, 0, true},    // the inventory's last cell (10x4)
        {0, 0, 4, 0, false},
        {0, 2, 3, 3, true},    // the cube's last cell (3x4)
        {0, 3, 0, 3, false},
        {0, 0, 0, 1, false},   // a page without a grid
        {0, 0, 0, 0, true},    // page 0 is another grid: the stash item does not take its cells
    };
    std::uint32_t serial = 20;
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "class " << c.cls << " at " << c.x << "," << c.y << " page " << c.page);
        UnitAny* item = Item(c.cls, serial++);
        EXPECT_EQ(D2Common::D2CanPutItemInInv(Inv(player), item, c.x, c.y, 0x0C, 0, c.page) != 0, c.fits);
        EXPECT_EQ(D2Common::D2InvAddItem(Inv(player), item, c.x, c.y, 0x0C, 0, static_cast<BYTE>(c.page)) != 0, c.fits);
        EXPECT_EQ(Chain(player).back() == item, c.fits);
        if (c.fits) {
            EXPECT_EQ(D2Common::D2GetItemPage(item), c.page);
            EXPECT_EQ(*reinterpret_cast<DWORD*>(*reinterpret_cast<std::uint8_t**>(reinterpret_cast<std::uint8_t*>(item) + 0x2C) + 0x0C), c.x);
        }
    }
    // An item already in an inventory is refused anywhere, as is what is not a world unit.
    UnitAny* held = Chain(player).front();
    EXPECT_EQ(D2Common::D2InvAddItem(Inv(player), held, 4, 4, 0x0C, 0, 4), 0u);
    EXPECT_EQ(D2Common::D2InvAddItem(reinterpret_cast<Inventory*>(0x1234), Item(0, 99), 0, 0, 0x0C, 0, 4), 0u);
}

TEST_F(InventoryTest, RemoveAndAddKeepTheChainConsistent)
{
    UnitAny* player = Player(1);
    UnitAny* a = Item(0, 1);
    UnitAny* b = Item(0, 2);
    UnitAny* c = Item(0, 3);
    for (auto [item, x] : {std::pair{a, 0u}, {b, 1u}, {c, 2u}})
        ASSERT_NE(D2Common::D2InvAddItem(Inv(player), item, x, 0, 0x0C, 0, 4), 0u);
    EXPECT_EQ(Chain(player), (std::vector<UnitAny*>{a, b, c}));
    auto* bData = *reinterpret_cast<std::uint8_t**>(reinterpret_cast<std::uint8_t*>(b) + 0x14);
    EXPECT_EQ(*reinterpret_cast<Inventory**>(bData + 0x5C), Inv(player));
    bData[0x69] = 1;

    EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(player), b), b);  // the middle
    EXPECT_EQ(Chain(player), (std::vector<UnitAny*>{a, c}));
    EXPECT_EQ(*reinterpret_cast<Inventory**>(bData + 0x5C), nullptr);
    EXPECT_EQ(bData[0x69], 0);                                 // the node page goes with the inventory
    EXPECT_EQ(D2Common::D2GetItemPage(b), 4);                  // page and place stay for the way back
    EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(player), b), nullptr);  // not there any more

    EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(player), c), c);  // the last: the next add follows a
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), b, 1, 0, 0x0C, 0, 4), 0u);  // its cell is free again
    EXPECT_EQ(Chain(player), (std::vector<UnitAny*>{a, b}));
    EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(player), a), a);  // the first
    EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(player), b), b);
    EXPECT_TRUE(Chain(player).empty());
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), c, 0, 0, 0x0C, 0, 4), 0u);
    EXPECT_EQ(Chain(player), (std::vector<UnitAny*>{c}));

    // The cursor item is in no chain; removing it takes it off the cursor.
    ASSERT_TRUE(standin_set_cursor_item(Inv(player), a));
    EXPECT_EQ(D2Common::D2GetCursorItem(Inv(player)), a);
    EXPECT_EQ(D2Common::D2InvAddItem(Inv(player), a, 3, 3, 0x0C, 0, 4), 0u);
    EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(player), a), a);
    EXPECT_EQ(D2Common::D2GetCursorItem(Inv(player)), nullptr);
    EXPECT_EQ(D2Common::D2UnitIsItem(a), a);
    EXPECT_EQ(D2Common::D2UnitIsItem(player), nullptr);
}

TEST_F(InventoryTest, EquippedItemsAnswerByBodyLocationAndEveryItemCounts)
{
    UnitAny* player = Player(1);
    standin_item worn{};
    worn.page = 0xFF;
    worn.node_page = 1;      // worn, not in the belt
    worn.body_location = 5;  // item data byte 0x44
    worn.has_position = 1;
    UnitAny* shield = Unit(standin_add_item(11, 801, &worn));
    UnitAny* second = Unit(standin_add_item(11, 802, &worn));
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), shield, 0, 0, 0x0C, 0, 0xFF), 0u);
    EXPECT_EQ(D2Common::D2InvAddItem(Inv(player), second, 1, 0, 0x0C, 0, 0xFF), 0u);  // the place is worn
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), Item(0, 803), 0, 0, 0x0C, 0, 0), 0u);
    EXPECT_EQ(D2Common::D2GetItemByBodyLoc(Inv(player), 5), shield);
    EXPECT_EQ(D2Common::D2GetItemByBodyLoc(Inv(player), 4), nullptr);
    EXPECT_EQ(D2Common::D2GetBodyloc(shield), 5u);
    DWORD read = 0;
    UnitAny* dressed = Player(3);
    ASSERT_EQ(Load(dressed, SaveList({shield}), &read), 0u);  // the body location comes back with it
    EXPECT_EQ(standin_item_serial(D2Common::D2GetItemByBodyLoc(Inv(dressed), 5)), 801u);
    EXPECT_EQ(D2Game::ADDR53260(Inv(player)), 2u);
    EXPECT_EQ(D2Game::ADDR53260(Inv(Player(2))), 0u);
}

TEST_F(InventoryTest, SavedItemsComeBackBySerialPageAndPlace)
{
    UnitAny* player = Player(1);
    UnitAny* armour = Item(10, 501);                // 2x3 in the inventory
    UnitAny* ring = Item(0, 502, 7, 3);             // a unique in the stash
    standin_item beltFields{};
    beltFields.page = 0xFF;
    beltFields.node_page = 2;
    beltFields.has_position = 1;
    beltFields.column = 5;
    beltFields.serial = 503;
    UnitAny* potion = Unit(standin_add_item(14, 503, &beltFields));  // a belt slot
    standin_set_stat(potion, 70, 0, 20);
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), armour, 3, 1, 0x0C, 0, 0), 0u);
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), ring, 5, 7, 0x0C, 0, 4), 0u);
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), potion, 5, 0, 0x0C, 0, 0xFF), 0u);

    std::uint8_t room[64];
    const int plain = D2Common::D2SaveItem(armour, room, sizeof room, 1, 1, 0);
    const int unique = D2Common::D2SaveItem(ring, room, sizeof room, 1, 1, 0);
    EXPECT_GT(unique, plain);  // variable length: a unique carries its index
    EXPECT_EQ(D2Common::D2SaveItem(ring, room, static_cast<DWORD>(unique - 1), 1, 1, 0), 0);  // short room
    EXPECT_EQ(D2Common::D2SaveItem(player, room, sizeof room, 1, 1, 0), 0);

    Bytes data = SaveList({armour, ring, potion});
    data.push_back(0xEE);  // what follows the list is not the list's
    UnitAny* target = Player(2);
    DWORD read = 0;
    ASSERT_EQ(Load(target, data, &read), 0u);
    EXPECT_EQ(read, data.size() - 1);

    std::vector<UnitAny*> loaded = Chain(target);
    ASSERT_EQ(loaded.size(), 3u);
    const struct { std::uint32_t serial, cls, quality, page, node, column, row; } kWant[] = {
        {501, 10, 2, 0, 1, 3, 1}, {502, 0, 7, 4, 1, 5, 7}, {503, 14, 0, 0xFF, 2, 5, 0}};  // stored: node page 1
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(kWant[k].serial);
        const standin_item* got = standin_item_of(loaded[k]);
        EXPECT_NE(loaded[k], armour);  // new units, the same items
        EXPECT_EQ(standin_item_serial(loaded[k]), kWant[k].serial);
        EXPECT_EQ(*reinterpret_cast<DWORD*>(reinterpret_cast<std::uint8_t*>(loaded[k]) + 4), kWant[k].cls);
        EXPECT_EQ(D2Common::D2GetItemQuality(loaded[k]), kWant[k].quality);
        EXPECT_EQ(got->page, kWant[k].page);
        EXPECT_EQ(got->node_page, kWant[k].node);
        EXPECT_EQ(got->column, kWant[k].column);
        EXPECT_EQ(got->row, kWant[k].row);
        EXPECT_TRUE(standin_item_placed(loaded[k]));
    }
    EXPECT_EQ(D2Common::D2GetUniqueID(loaded[1]), 3u);
    EXPECT_EQ(D2Common::D2GetUnitStat(loaded[2], 70, 0), 20u);

    // A list the stand-in cannot read to its end fails and adds nothing.
    UnitAny* other = Player(3);
    Bytes truncated(data.begin(), data.end() - 4);
    EXPECT_NE(Load(other, truncated, &read), 0u);
    EXPECT_EQ(read, 0u);
    Bytes badTag = data;
    badTag[1] = 'X';
    EXPECT_NE(Load(other, badTag, &read), 0u);
    EXPECT_TRUE(Chain(other).empty());
    EXPECT_NE(D2Game::D2LoadInventory(reinterpret_cast<GameStruct*>(0x40), other, data.data(), 0x60,
                                      static_cast<DWORD>(data.size()), 0, &read), 0u);

    // The bytes left are often the rest of a whole file: only the list's own are read. A list that ends
    // where unreadable memory begins loads though the size given runs past it; one cut short there fails
    // without reading past its end.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD pageSize = system.dwPageSize;
    std::uint8_t* region = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * pageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(region + pageSize, pageSize, PAGE_NOACCESS, &old));
    const Bytes list(data.begin(), data.end() - 1);
    for (const Bytes& placed : {list, truncated}) {
        std::uint8_t* at = region + pageSize - placed.size();
        std::memcpy(at, placed.data(), placed.size());
        UnitAny* edge = Player(placed.size() == list.size() ? 4 : 5);
        const DWORD result = D2Game::D2LoadInventory(Game(), edge, at, 0x60, static_cast<DWORD>(placed.size()) + pageSize, 0, &read);
        EXPECT_EQ(result, placed.size() == list.size() ? 0u : 1u);
        EXPECT_EQ(read, placed.size() == list.size() ? list.size() : 0u);
        EXPECT_EQ(Chain(edge).size(), placed.size() == list.size() ? 3u : 0u);
    }
    VirtualFree(region, 0, MEM_RELEASE);
}

// What the loader does with an item whose saved place is taken, by the world's rule: kept in the chain
// without a place (the default: D2InvAddItem refuses the place and no other is tried), moved to the first
// free place of its page else kept so, or the whole list refused with the target as it was.
TEST_F(InventoryTest, ALoadedItemWhosePlaceIsTakenFollowsTheLoadPlaceRule)
{
    standin_set_item_size(90, 3, 4);  // fills the cube
    struct Case {
        const char* name;
        int rule;  // -1: the world's rule as at reset
        bool loads;
        bool stashedMoved;  // 601 at the first free place of the stash, else held at its own
    } cases[] = {
        {"default", -1, true, false},
        {"keep", STANDIN_LOAD_PLACE_KEEP, true, false},
        {"elsewhere", STANDIN_LOAD_PLACE_ELSEWHERE, true, true},
        {"refuse", STANDIN_LOAD_PLACE_REFUSE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_reset_world();
        if (c.rule >= 0) standin_set_load_place(c.rule);
        UnitAny* source = Player(1);
        UnitAny* stashed = Item(0, 601);
        UnitAny* cubed = Item(0, 602);
        UnitAny* cursor = Item(0, 603);
        ASSERT_NE(D2Common::D2InvAddItem(Inv(source), stashed, 0, 0, 0x0C, 0, 4), 0u);
        ASSERT_NE(D2Common::D2InvAddItem(Inv(source), cubed, 1, 0, 0x0C, 0, 3), 0u);
        ASSERT_TRUE(standin_set_cursor_item(Inv(source), cursor));
        Bytes data = SaveList({cursor, stashed, cubed});

        UnitAny* target = Player(2);
        ASSERT_NE(D2Common::D2InvAddItem(Inv(target), Item(12, 700), 0, 0, 0x0C, 0, 4), 0u);  // 2x4 at the corner
        ASSERT_NE(D2Common::D2InvAddItem(Inv(target), Item(90, 701), 0, 0, 0x0C, 0, 3), 0u);  // the cube is full
        ClearInProcessRecords();
        DWORD read = 0;
        ASSERT_EQ(Load(target, data, &read), c.loads ? 0u : 1u);
        EXPECT_EQ(read, c.loads ? data.size() : 0u);
        std::size_t lines = 0;
        for (std::size_t i = 0; i < standin_record_count(); ++i) {
            const std::string line = standin_record_line(i);
            lines += line.find(c.stashedMoved ? "{\"load\":\"moved\",\"unit\":2,\"serial\":601}"
                                              : "{\"load\":\"held\",\"unit\":2,\"serial\":601}") == 0 ||
                     line.find("{\"load\":\"held\",\"unit\":2,\"serial\":602}") == 0 ||
                     line.find("{\"load\":\"refused\",\"unit\":2,\"serial\":601}") == 0;
        }
        if (!c.loads) {
            EXPECT_EQ(lines, 1u) << "the first taken place refuses the list";
            EXPECT_EQ(Chain(target).size(), 2u) << "the target as it was";
            EXPECT_EQ(D2Common::D2GetCursorItem(Inv(target)), nullptr) << "the cursor item read first taken out again";
            continue;
        }
        EXPECT_EQ(lines, 2u);
        const standin_item* first = standin_item_of(standin_find_item_by_serial(601));
        EXPECT_EQ(first->page, 4u);  // its own page either way
        EXPECT_EQ(first->column, c.stashedMoved ? 2u : 0u);
        EXPECT_EQ(first->row, 0u);
        EXPECT_EQ(standin_item_placed(standin_find_item_by_serial(601)), c.stashedMoved ? 1 : 0);
        UnitAny* held = Unit(standin_find_item_by_serial(602));  // no free place: held in the chain
        EXPECT_FALSE(standin_item_placed(held));
        EXPECT_EQ(standin_item_of(held)->page, 3u);
        EXPECT_EQ(standin_item_of(held)->column, 1u);
        EXPECT_EQ(D2Common::D2GetCursorItem(Inv(target)), standin_find_item_by_serial(603));  // back on the cursor
        std::vector<UnitAny*> chain = Chain(target);
        EXPECT_EQ(chain.size(), 4u);
        EXPECT_EQ(chain.back(), held);
        // A held item is walked, saved and taken out like any other; its cells stay free.
        std::uint8_t room[64];
        EXPECT_GT(D2Common::D2SaveItem(held, room, sizeof room, 1, 1, 0), 0);
        EXPECT_EQ(D2Common::D2InvRemoveItem(Inv(target), held), held);
        EXPECT_EQ(Chain(target).size(), 3u);

        // A cursor item whose cursor is taken goes to its stored place like the rest.
        UnitAny* busy = Player(3);
        ASSERT_TRUE(standin_set_cursor_item(Inv(busy), Item(0, 704)));
        ASSERT_EQ(Load(busy, SaveList({cursor}), &read), 0u);
        EXPECT_EQ(standin_item_serial(D2Common::D2GetCursorItem(Inv(busy))), 704u);
        EXPECT_EQ(Chain(busy).size(), 1u);
    }
}

TEST_F(InventoryTest, HirelingsObjectsAndTheCarryOneRule)
{
    UnitAny* player = Player(1);
    UnitAny* pet = Unit(standin_add_unit(STANDIN_UNIT_MONSTER, 338, 40));
    EXPECT_EQ(D2Game::D2GetPlayerPet(player, 7, 1, Game()), nullptr);
    standin_set_hireling(player, pet);
    EXPECT_EQ(D2Game::D2GetPlayerPet(player, 7, 1, Game()), pet);
    EXPECT_EQ(D2Game::D2GetPlayerPet(player, 3, 1, Game()), nullptr);
    EXPECT_EQ(D2Game::D2GetPlayerFromPet(Game(), player, pet), player);
    EXPECT_NE(Inv(pet), Inv(player));  // its own inventory
    ASSERT_NE(D2Common::D2InvAddItem(Inv(pet), Item(11, 41), 0, 0, 0x0C, 0, 0), 0u);
    EXPECT_EQ(Chain(pet).size(), 1u);

    UnitAny* first = Item(0, 50, 7, 3);
    UnitAny* second = Item(0, 51, 7, 3);
    UnitAny* otherUnique = Item(0, 52, 7, 4);
    EXPECT_EQ(D2Game::D2GameGetObject(Game(), 4, 51), second);
    EXPECT_EQ(D2Game::D2GameGetObject(Game(), 0, 51), nullptr);
    EXPECT_EQ(D2Game::D2GameGetObject(reinterpret_cast<GameStruct*>(0x40), 4, 51), nullptr);

    ItemBIN* txt = static_cast<ItemBIN*>(standin_set_item_txt(0, 0));
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), otherUnique, 0, 0, 0x0C, 0, 0), 0u);
    ASSERT_NE(D2Common::D2InvAddItem(Inv(player), first, 0, 0, 0x0C, 0, 4), 0u);
    UnitAny* chain = D2Common::D2GetFirstInventoryItem(Inv(player));
    EXPECT_EQ(D2Game::D2VerifIfNotCarry1(second, txt, chain), 0u);  // the one it matches is in the stash
    D2Common::D2SetItemPage(first, 0);
    EXPECT_EQ(D2Common::D2GetItemPage(first), 0);
    EXPECT_NE(D2Game::D2VerifIfNotCarry1(second, txt, chain), 0u);
    EXPECT_EQ(D2Game::D2VerifIfNotCarry1(first, txt, chain), 0u);  // itself does not count

    // The unique table: entries of 0x14C bytes, the carry-one flag on 3, 7 and the two unique charms.
    auto* tables = reinterpret_cast<std::uint8_t*>(*D2Common::SgptDataTables);
    auto* uniques = *reinterpret_cast<std::uint8_t**>(tables + 0xC24);
    const DWORD count = *reinterpret_cast<DWORD*>(tables + 0xC28);
    ASSERT_EQ(count, 410u);
    for (DWORD k = 0; k < count; ++k)
        EXPECT_EQ((uniques[k * 0x14C + 0x2C] & 4) != 0, k == 3 || k == 7 || k == 381 || k == 400) << k;
}

TEST_F(InventoryTest, PoolsCountLiveBlocksAndCatchALeakAndADoubleFree)
{
    void* pool = GamePool();
    ASSERT_NE(pool, nullptr);
    void* a = Fog::D2AllocMem(pool, 0x40000, __FILE__, __LINE__, 0);
    void* b = Fog::D2AllocMem(pool, 16, __FILE__, __LINE__, 0);
    ASSERT_NE(a, nullptr);
    std::memset(a, 0xAB, 0x40000);
    EXPECT_EQ(standin_pool_live(pool), 2u);
    EXPECT_EQ(standin_pool_live(nullptr), 0u);
    Fog::D2FreeMem(pool, a, __FILE__, __LINE__, 0);
    EXPECT_EQ(standin_pool_live(pool), 1u);  // b leaks: the count shows it
    EXPECT_EQ(standin_pool_bad_frees(), 0u);

    Fog::D2FreeMem(pool, a, __FILE__, __LINE__, 0);        // a double free
    Fog::D2FreeMem(nullptr, b, __FILE__, __LINE__, 0);     // the wrong pool
    Fog::D2FreeMem(pool, &pool, __FILE__, __LINE__, 0);    // never allocated
    EXPECT_EQ(standin_pool_bad_frees(), 3u);
    EXPECT_EQ(standin_pool_live(pool), 1u);
    std::size_t failed = 0;
    for (const Verdict& v : InProcessRecords().verdicts) failed += v.check == "fog.free_mem" && !v.ok;
    EXPECT_EQ(failed, 3u);

    void* c = Fog::D2FogMemAlloc(100, __FILE__, __LINE__, 0);
    EXPECT_EQ(standin_pool_live(STANDIN_FOG_MEMORY), 1u);
    Fog::D2FogMemDeAlloc(c, __FILE__, __LINE__, 0);
    EXPECT_EQ(standin_pool_live(STANDIN_FOG_MEMORY), 0u);
    Fog::D2FogMemDeAlloc(c, __FILE__, __LINE__, 0);  // twice: a bad free, and the release fails it
    EXPECT_EQ(standin_pool_bad_frees(), 4u);
    bool deallocFailed = false;
    for (const Verdict& v : InProcessRecords().verdicts) deallocFailed |= v.check == "fog.mem_dealloc" && !v.ok;
    EXPECT_TRUE(deallocFailed);

    standin_reset_world();
    EXPECT_EQ(standin_pool_live(pool), 0u);
    EXPECT_EQ(standin_pool_bad_frees(), 0u);
}

TEST_F(InventoryTest, SavePathAnswersTheSaveFolder)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "velmora-save-path";
    standin_set_save_folder(folder.c_str());
    char buffer[260] = {};
    EXPECT_EQ(Fog::D2FogGetSavePath(buffer, sizeof buffer), folder.size() + 1);
    EXPECT_EQ(std::string(buffer), folder + "\\");
    EXPECT_NE(GetFileAttributesA(buffer), INVALID_FILE_ATTRIBUTES);  // made when missing
    char small[8] = {'x'};
    EXPECT_EQ(Fog::D2FogGetSavePath(small, sizeof small), 0u);
    EXPECT_EQ(small[0], 0);
    RemoveDirectoryA(buffer);
}

}  // namespace
