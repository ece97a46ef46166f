// The item list the game writes into its own character file: empty for a character whose extended data is
// loaded and for its hireling (the extended file holds every item, the cursor's too), the game's whole list
// for everyone else.
#include <cstring>

#include "host/modules.h"
#include "stash/item_list_writer.h"
#include "stash_fixture.h"

namespace {

using Writer = int(__fastcall*)(BYTE*, Inventory*, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD);

class ItemListTest : public StashTest {
protected:
    static Bytes Write(Writer writer, UnitAny* unit, DWORD room = 0x2000, int* result = nullptr)
    {
        Bytes buffer(0x2000, 0xEE);
        Inventory* inventory = unit ? CharInventory(unit) : nullptr;
        const int n = writer(buffer.data(), inventory, reinterpret_cast<DWORD>(unit),
                             reinterpret_cast<DWORD>(world::Game()), room, 1, 0, 0);
        if (result)
            *result = n;
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }
    static Bytes Plugin(UnitAny* unit, DWORD room = 0x2000, int* result = nullptr)
    {
        return Write(SaveItemListCursorOnly, unit, room, result);
    }
    static Bytes Game(UnitAny* unit) { return Write(reinterpret_cast<Writer>(D2Game::VD2SaveUnitToStream), unit); }
    static Bytes ListOf(std::initializer_list<UnitAny*> items)
    {
        Bytes list = {'J', 'M', static_cast<BYTE>(items.size()), 0};
        for (UnitAny* item : items) {
            BYTE record[256];
            const int n = world::EncodeItem(item, record, sizeof record);
            list.insert(list.end(), record, record + n);
        }
        return list;
    }
    // A character with items in its inventory, its stash and on its cursor, and a hireling with an item.
    static UnitAny* Equipped(UnitAny* character, UnitAny*& cursor, UnitAny*& hirelingItem)
    {
        Give(character, 1, 0, 0, world::InventoryPage);
        Give(character, 2, 1, 0);
        cursor = world::NewItem(3);
        world::PutOnCursor(character, cursor);
        UnitAny* hireling = world::NewHireling(character);
        hirelingItem = world::NewItem(4);
        EXPECT_TRUE(world::Put(hireling, hirelingItem, {world::InventoryPage, 0, 0}));
        return hireling;
    }
};

TEST_F(ItemListTest, ALoadedCharacterAndItsHirelingKeepNoItemInTheGamesFile)
{
    UnitAny* cursor = nullptr;
    UnitAny* hirelingItem = nullptr;
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = Equipped(hero, cursor, hirelingItem);
    EXPECT_EQ(Plugin(hero), ListOf({}));
    EXPECT_EQ(Plugin(hireling), ListOf({}));
    world::PutOnCursor(hero, nullptr);
    EXPECT_EQ(Plugin(hero), ListOf({}));
}

// The mend: without loaded extended data nothing else holds these items, so the game's list stays whole.
TEST_F(ItemListTest, ACharacterWhoseDataIsNotLoadedKeepsTheGamesWholeList)
{
    UnitAny* cursor = nullptr;
    UnitAny* hirelingItem = nullptr;
    UnitAny* stranger = world::NewCharacter("Stranger");
    UnitAny* hireling = Equipped(stranger, cursor, hirelingItem);
    const Bytes whole = Game(stranger);
    EXPECT_GT(whole.size(), ListOf({cursor}).size());
    EXPECT_EQ(whole[2], 3) << "the game's list holds all three";
    EXPECT_EQ(Plugin(stranger), whole);
    EXPECT_EQ(Plugin(hireling), Game(hireling));
    EXPECT_EQ(Plugin(hireling), ListOf({hirelingItem}));
    EXPECT_EQ(Plugin(nullptr), Game(nullptr)) << "no inventory";
}

// The list's tag and count in whatever room there is, the cursor item left out.
TEST_F(ItemListTest, ASmallRoomWritesWhatFits)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* cursor = world::NewItem(3);
    world::PutOnCursor(hero, cursor);
    struct Case {
        DWORD room;
        int result;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 4}, {0x2000, 4}};
    for (const Case& c : cases) {
        int result = 0;
        Plugin(hero, c.room, &result);
        EXPECT_EQ(result, c.result) << "room " << c.room;
    }
}

}  // namespace
