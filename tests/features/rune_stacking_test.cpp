// Rune stacking through the game's use of an item: the item spell table's entry 13, filled by
// InstallItemUseHandlers, reaches UseRuneItem with the game's registers and stack, and the game spends
// the used item on the result 1 (the stand-in's choice, which the stacking arithmetic relies on).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dormant/item_code.h"
#include "dormant/rune_stacking.h"
#include "item_use_world.h"
#include "standin.h"

namespace {

constexpr std::uint32_t Rune5 = 605, Stack5 = 705;
constexpr std::size_t MaxStackOffset = 0xEC;    // ItemBIN: the item table's maximum stack
constexpr std::size_t SpawnStackOffset = 0xF0;  // ItemBIN: the quantity the game gives a new item

class RuneStackingTest : public ItemUseTest {
protected:
    void SetUp() override
    {
        ItemUseTest::SetUp();
        ItemClass(Rune5, "r05 ", RuneSpell);
        stackRecord = ItemClass(Stack5, "r05s", RuneSpell);
        SetWord(MaxStackOffset, 511);
    }

    void SetWord(std::size_t offset, std::uint32_t value) { std::memcpy(stackRecord + offset, &value, 4); }

    std::uint8_t* stackRecord = nullptr;
};

const std::u16string Added = u"Agregando al stack";
const std::u16string NewStack = u"No se encontr\u00F3 ning\u00FAn elemento apilable; se est\u00E1 creando un nuevo stack.";
const std::u16string Full = u"No hay espacio en el inventario.";
const std::u16string StackFull = u"No hay espacio en el stack.";

TEST_F(RuneStackingTest, ARuneGoesIntoItsStackAndIsSpent)
{
    UnitAny* stack = GiveItem(Stack5, 4, 1, 0);
    UnitAny* rune = GiveItem(Rune5, -1, 2, 0);
    const Use use = UseItem(rune);
    EXPECT_EQ(use.result, 1);
    EXPECT_TRUE(use.spent);
    EXPECT_FALSE(InInventory(rune));
    EXPECT_EQ(Quantity(stack), 5);
    EXPECT_EQ(ChatLines(), (std::vector<std::pair<std::u16string, std::uint32_t>>{{Added, 2}}));
    // The new quantity goes to the player's client, then the inventory is refreshed.
    const auto sent = CallsTo("D2Game::VD2UpdateClientItemStat");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].eax, reinterpret_cast<std::uintptr_t>(stack));
    EXPECT_EQ(sent[0].arg(0), PlayerClient);
    EXPECT_EQ(sent[0].arg(1), 1u);
    EXPECT_EQ(sent[0].arg(2), 70u);
    EXPECT_EQ(sent[0].arg(3), 5u);
    ASSERT_EQ(CallsTo("D2Common::D2RefreshInventory").size(), 1u);
    EXPECT_EQ(CallsTo("D2Common::D2RefreshInventory")[0].arg(1), 1u);
    EXPECT_TRUE(CallsTo("D2Game::VD2SpawnItem").empty());
    for (const Verdict& v : InProcessRecords().verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
    }
}

// Each case from a fresh player: what the inventory holds, the item used, and what follows.
TEST_F(RuneStackingTest, EveryCaseOfTheRunesAndTheirStacks)
{
    struct Case {
        const char* name;
        std::int32_t stackQuantity;  // -1: no stack
        std::uint32_t stackPage;     // 0 the inventory, others elsewhere (location byte not 0)
        bool useStack;               // the stack is used, else a single rune
        std::int32_t result;
        bool usedSpent;
        std::int32_t stackAfter;     // the first stack's quantity afterwards
        std::size_t runesAfter, stacksAfter;
        std::vector<std::pair<std::u16string, std::uint32_t>> chat;
    } cases[] = {
        {"no stack: one is started", -1, 0, false, 1, true, -1, 0, 1, {{NewStack, 1}}},
        {"a stack of 3 gives a rune", 3, 0, true, 0, false, 2, 1, 1, {}},
        {"a stack of 1 becomes its rune", 1, 0, true, 1, true, 1, 1, 0, {}},
        {"a stack of 0 too", 0, 0, true, 1, true, 0, 1, 0, {}},
        {"a stack in the stash is not found", 4, 4, false, 1, true, 4, 0, 2, {{NewStack, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_set_player(nullptr);
        ClearInProcessRecords();
        UnitAny* stack = c.stackQuantity >= 0 ? GiveItem(Stack5, c.stackQuantity, 5, 0, c.stackPage) : nullptr;
        UnitAny* used = c.useStack ? stack : GiveItem(Rune5, -1, 6, 0);
        const Use use = UseItem(used);
        EXPECT_EQ(use.result, c.result);
        EXPECT_EQ(use.spent, c.usedSpent);
        if (stack != nullptr) {
            EXPECT_EQ(Quantity(stack), c.stackAfter);
        }
        EXPECT_EQ(ItemsOfClass(Rune5).size(), c.runesAfter);
        EXPECT_EQ(ItemsOfClass(Stack5).size(), c.stacksAfter);
        EXPECT_EQ(ChatLines(), c.chat);
        // A spawned rune is "r05 "'s value; a spawned stack "r05s"'s, with the game's quantity 1.
        for (const RecordedCall& spawn : CallsTo("D2Game::VD2SpawnItem")) {
            EXPECT_EQ(spawn.ecx, ItemCodeValue(c.useStack ? "r05 " : "r05s"));
            EXPECT_EQ(spawn.edx, reinterpret_cast<std::uintptr_t>(Player()));
            EXPECT_EQ(spawn.arg(0), reinterpret_cast<std::uintptr_t>(standin_game()));
        }
        if (!c.useStack && c.stacksAfter > 0) {
            EXPECT_EQ(Quantity(ItemsOfClass(Stack5).back()), 1);
        }
    }
}

// A stack never passes the item table's maximum nor 511, what the save keeps of a quantity: a rune that
// would pass it stays where it is, and the player is told. Nothing wraps at the 32-bit edge.
TEST_F(RuneStackingTest, AStackStopsAtItsTablesMaximumAndAt511)
{
    struct Case {
        const char* name;
        std::uint32_t tableMaximum;
        std::uint32_t held;
        bool taken;
    } cases[] = {
        {"an empty stack", 511, 0, true},
        {"a stack of 1", 511, 1, true},
        {"one short of 511", 511, 510, true},
        {"at 511", 511, 511, false},
        {"at the 32-bit edge", 511, 0xFFFFFFFFu, false},
        {"past 511 already", 511, 512, false},
        {"at the table's maximum of 40", 40, 40, false},
        {"one short of the table's 40", 40, 39, true},
        {"a table above 511, at 511", 1000, 511, false},
        {"a table above 511, at 510", 1000, 510, true},
        {"a table that sets none, at 511", 0, 511, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_set_player(nullptr);
        ClearInProcessRecords();
        SetWord(MaxStackOffset, c.tableMaximum);
        UnitAny* stack = GiveItem(Stack5, 0, 1, 0);
        standin_set_stat(stack, 70, 0, static_cast<std::int32_t>(c.held));
        UnitAny* rune = GiveItem(Rune5, -1, 2, 0);
        const Use use = UseItem(rune);
        EXPECT_EQ(use.result, c.taken ? 1 : 0);
        EXPECT_EQ(use.spent, c.taken);
        EXPECT_EQ(InInventory(rune), !c.taken);
        EXPECT_EQ(static_cast<std::uint32_t>(Quantity(stack)), c.taken ? c.held + 1 : c.held);
        EXPECT_EQ(ItemsOfClass(Stack5).size(), 1u);
        EXPECT_EQ(ChatLines(), (std::vector<std::pair<std::u16string, std::uint32_t>>{
                                   {c.taken ? Added : StackFull, c.taken ? 2u : 1u}}));
        EXPECT_EQ(CallsTo("D2Game::VD2UpdateClientItemStat").size(), c.taken ? 1u : 0u);
        EXPECT_TRUE(CallsTo("D2Game::VD2SpawnItem").empty());
    }
}

// A new stack holds the one rune used, whatever quantity the game gives a new item of its class.
TEST_F(RuneStackingTest, ANewStackHoldsOneRuneWhateverTheGameGivesIt)
{
    for (std::uint32_t given : {0u, 1u, 3u, 511u}) {
        SCOPED_TRACE(given);
        standin_set_player(nullptr);
        ClearInProcessRecords();
        SetWord(SpawnStackOffset, given);
        const Use use = UseItem(GiveItem(Rune5, -1, 2, 0));
        EXPECT_EQ(use.result, 1);
        ASSERT_EQ(ItemsOfClass(Stack5).size(), 1u);
        EXPECT_EQ(Quantity(ItemsOfClass(Stack5)[0]), 1);
    }
    SetWord(SpawnStackOffset, 0);
}

// Codes in neither map, and one with no terminator in its four bytes: nothing happens.
TEST_F(RuneStackingTest, ItemsOutsideBothMapsAreLeftAsTheyAre)
{
    const char* codes[] = {"r34 ", "r00 ", "r34s", "r5  ", "hp1 ", "r05x", "r05"};
    std::uint32_t classId = 800;
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        ClearInProcessRecords();
        ItemClass(classId, code, RuneSpell);
        UnitAny* item = GiveItem(classId++, 2, 7, 1);
        const Use use = UseItem(item);
        EXPECT_EQ(use.result, 0);
        EXPECT_FALSE(use.spent);
        EXPECT_EQ(Quantity(item), 2);
        EXPECT_TRUE(ChatLines().empty());
        EXPECT_TRUE(CallsTo("D2Game::VD2SpawnItem").empty());
        EXPECT_TRUE(CallsTo("D2Common::D2SetUnitStat2").empty());
    }
}

// A full inventory: the spawn comes first and fails, so nothing changes, the player is told, and the
// used item stays.
TEST_F(RuneStackingTest, AFullInventoryLosesNoRune)
{
    struct Case {
        const char* name;
        std::int32_t stackQuantity;
        bool useStack;
    } cases[] = {
        {"a rune out of a stack of 3", 3, true},
        {"the last rune of a stack", 1, true},
        {"a rune with no stack to go to", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_set_player(nullptr);
        ClearInProcessRecords();
        UnitAny* stack = c.stackQuantity >= 0 ? GiveItem(Stack5, c.stackQuantity, 0, 0) : nullptr;
        UnitAny* used = c.useStack ? stack : GiveItem(Rune5, -1, 0, 0);
        FillInventory(1);
        const Use use = UseItem(used);
        EXPECT_EQ(use.result, 0);
        EXPECT_FALSE(use.spent);
        EXPECT_TRUE(InInventory(used));
        if (stack != nullptr) {
            EXPECT_EQ(Quantity(stack), c.stackQuantity);
        }
        EXPECT_EQ(ItemsOfClass(Rune5).size(), c.useStack ? 0u : 1u);
        EXPECT_EQ(ItemsOfClass(Stack5).size(), c.useStack ? 1u : 0u);
        EXPECT_EQ(ChatLines(), (std::vector<std::pair<std::u16string, std::uint32_t>>{{Full, 1}}));
        EXPECT_TRUE(CallsTo("D2Common::D2SetUnitStat2").empty());
        EXPECT_TRUE(CallsTo("D2Common::D2RefreshInventory").empty());
    }
}

// "r05s" fills its four bytes with no terminator; the record's next fields are not part of the code.
TEST_F(RuneStackingTest, AStackCodeFillingItsFourBytesIsStillAStack)
{
    std::uint8_t* record = ItemClass(Stack5, "r05s", RuneSpell);
    std::memcpy(record + 0x84, "junk", 4);
    UnitAny* stack = GiveItem(Stack5, 4, 1, 0);
    UnitAny* rune = GiveItem(Rune5, -1, 2, 0);
    EXPECT_EQ(UseItem(rune).result, 1);
    EXPECT_EQ(Quantity(stack), 5);
    EXPECT_EQ(UseItem(stack).result, 0);
    EXPECT_EQ(Quantity(stack), 4);
}

TEST_F(RuneStackingTest, NullArgumentsAndItemsWithoutARecordAnswer0)
{
    UnitAny* rune = GiveItem(Rune5, -1);
    UnitAny* orphan = GiveItem(999, -1, 1, 0);  // a class with no text record
    auto* game = static_cast<GameStruct*>(standin_game());
    EXPECT_EQ(UseRuneItem(nullptr, Player(), rune, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(UseRuneItem(game, nullptr, rune, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(UseRuneItem(game, Player(), nullptr, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(UseRuneItem(game, Player(), orphan, nullptr, 0, 0, 0), 0u);
    EXPECT_TRUE(ChatLines().empty());
    EXPECT_EQ(FindStackItem(game, nullptr, ItemCodeValue("r05s")), nullptr);
}

TEST(RuneMaps, Hold33PairsEachWay)
{
    EXPECT_EQ(RuneToStack.size(), 33u);
    EXPECT_EQ(StackToRune.size(), 33u);
    EXPECT_EQ(RuneToStack.at("r01 "), "r01s");
    EXPECT_EQ(RuneToStack.at("r33 "), "r33s");
    EXPECT_EQ(StackToRune.at("r09s"), "r09");
    EXPECT_EQ(StackToRune.at("r33s"), "r33");
    for (const char* outside : {"r00 ", "r34 ", "r1  ", "r05"})
        EXPECT_EQ(RuneToStack.count(outside), 0u) << outside;
    for (const char* outside : {"r00s", "r34s", "r05 "})
        EXPECT_EQ(StackToRune.count(outside), 0u) << outside;
}

}  // namespace
