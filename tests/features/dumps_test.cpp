// The listings and small operations beside the item-use handlers: class skills on the standard output,
// item codes in the chat, the potion refusal and the spawn by code text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "child.h"
#include "dormant/dumps.h"
#include "dormant/item_code.h"
#include "host/modules.h"
#include "item_use_world.h"
#include "standin.h"

namespace {

class DumpsTest : public ItemUseTest {};

TEST_F(DumpsTest, SkillsOfTheUnitsClassAreWrittenToTheStandardOutput)
{
    ChildResult child = RunChild("skills", [] {
        FeaturesTest::SetUpTestSuite();
        standin_reset_world();
        void* sorceress = standin_add_unit(STANDIN_UNIT_PLAYER, 1, 5);
        standin_set_unit_skill(sorceress, 36, 3);
        standin_set_unit_skill(sorceress, 40, 1);
        standin_set_unit_skill(sorceress, 6, 9);  // an amazon's skill: not of its class
        void* classless = standin_add_unit(STANDIN_UNIT_PLAYER, 9, 6);
        standin_set_unit_skill(classless, 36, 2);
        std::printf("[sorceress]\n");
        DumpSkills(static_cast<UnitAny*>(sorceress));
        std::printf("[classless]\n");
        DumpSkills(static_cast<UnitAny*>(classless));
        DumpSkills(nullptr);
        std::printf("[end]\n");
        std::fflush(stdout);
    });
    EXPECT_EQ(child.exitCode, 0);
    // Text mode: the stream ends each line with a carriage return too.
    std::string output;
    for (char ch : child.output)
        if (ch != '\r')
            output += ch;
    child.output = output;
    const std::size_t from = child.output.find("[sorceress]\n");
    const std::size_t to = child.output.find("[end]\n");
    ASSERT_NE(from, std::string::npos) << child.output;
    ASSERT_NE(to, std::string::npos) << child.output;
    EXPECT_EQ(child.output.substr(from, to - from),
              "[sorceress]\nSkill ID: 36, Level: 3\nSkill ID: 40, Level: 1\n[classless]\n");
    // Every class skill asked for, with any owner.
    const auto asked = child.callsTo("D2Common::D2GetSkill");
    ASSERT_EQ(asked.size(), 30u);
    EXPECT_EQ(asked[0].arg(1), 36u);
    EXPECT_EQ(asked[0].arg(2), 0xFFFFFFFFu);
}

TEST_F(DumpsTest, TheInventoryListingNamesEachItemOrWhyNot)
{
    ItemClass(605, "r05 ", 0);
    std::uint8_t* stack = ItemClass(701, "r01s", 0);
    std::memcpy(stack + 0x84, "junk", 4);  // the fields after a four-byte code are not its end
    GiveItem(605, -1);
    GiveItem(701, 3, 1, 0);
    GiveItem(999, -1, 2, 0);         // no text record
    GiveItem(605, -1, 3, 0, 4);      // in the stash: location byte 4
    UnitAny* last = GiveItem(605, -1, 4, 0);
    GiveItem(605, -1, 5, 0);         // after an item without a data record: not reached
    void* const data = RecordField<void*>(last, 0x14);
    *reinterpret_cast<void**>(reinterpret_cast<std::uint8_t*>(last) + 0x14) = nullptr;
    DumpInventory(0, Player());
    *reinterpret_cast<void**>(reinterpret_cast<std::uint8_t*>(last) + 0x14) = data;

    const std::vector<std::pair<std::u16string, std::uint32_t>> expected = {
        {u"Item Code: r05 ", 1},       {u"Item Code: r01s", 1}, {u"ItemBIN not found for item.", 1},
        {u"Invalid item data.", 1}, {u"Invalid item data.", 1},
    };
    EXPECT_EQ(ChatLines(), expected);
}

TEST_F(DumpsTest, NoInventoryAndAnEmptyOneAreSaid)
{
    DumpInventory(0, nullptr);
    DumpInventory(0, Player());
    void* noInventory = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 9);
    *reinterpret_cast<void**>(static_cast<std::uint8_t*>(noInventory) + 0x60) = nullptr;
    DumpInventory(7, static_cast<UnitAny*>(noInventory));
    const std::vector<std::pair<std::u16string, std::uint32_t>> expected = {
        {u"No inventory found.", 1}, {u"Inventory is empty.", 1}, {u"No inventory found.", 1}};
    EXPECT_EQ(ChatLines(), expected);
}

// The Spanish text reaches the game as written (no code page between) and the result is 0.
TEST_F(DumpsTest, ThePotionRefusalIsShownAsWrittenAndAnswers0)
{
    EXPECT_EQ(RefusePotionUse(nullptr, nullptr, 1, 2), 0u);
    const std::vector<std::pair<std::u16string, std::uint32_t>> expected = {
        {u"\u00A1No puedes usar pociones!", 13}};
    EXPECT_EQ(ChatLines(), expected);
}

TEST_F(DumpsTest, SpawnByCodeHandsTheCodesValueToTheGame)
{
    ItemClass(605, "r05 ", 0);
    auto* game = static_cast<GameStruct*>(standin_game());
    UnitAny* made = SpawnItemByCode(game, Player(), "r05", 1, 2, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RecordField<std::uint32_t>(made, 0x04), 605u);
    const auto spawn = CallsTo("D2Game::VD2SpawnItem");
    ASSERT_EQ(spawn.size(), 1u);
    EXPECT_EQ(spawn[0].ecx, ItemCodeValue("r05 "));
    EXPECT_EQ(spawn[0].edx, reinterpret_cast<std::uintptr_t>(Player()));
    EXPECT_EQ(spawn[0].eax, 1u);
    EXPECT_EQ(spawn[0].arg(0), reinterpret_cast<std::uintptr_t>(game));
    EXPECT_EQ(spawn[0].arg(1), 2u);
    EXPECT_EQ(spawn[0].arg(2), 3u);
    EXPECT_EQ(SpawnItemByCode(game, Player(), "zzz", 1, 1, 1), nullptr);  // no class has it
}

}  // namespace
