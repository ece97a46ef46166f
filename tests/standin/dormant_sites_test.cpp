// The stand-in's code around the sites of the dormant installers (the globe value texts, the animated
// image draw, the value floor, the server's item stack call), run without the plug-in's changes and with them: the after-site
// checks pass both ways, and what the game does after each site shows the change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "child.h"
#include "game_folder.h"
#include "poked_sites.h"
#include "features/animated_image.h"
#include "features/orb_text.h"
#include "features/value_floor.h"
#include "host/modules.h"
#include "host/startup.h"
#include "patch/game_version.h"
#include "features/patch_records.h"
#include "records.h"
#include "standin.h"

namespace {

constexpr std::uint32_t kClient = 0x5A5A0000;
constexpr std::uint32_t kItemClass = 321;

// A stack of 20 of an item class whose text record allows emptying it, held by a player with a client.
void* StackedItem()
{
    standin_item stack = {};
    stack.types[0] = 10;
    void* item = standin_add_item(kItemClass, 900, &stack);
    standin_set_stat(item, 70, 0, 20);
    standin_set_item_txt(kItemClass, 2);
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    standin_set_net_client(player, reinterpret_cast<void*>(kClient));
    return item;
}

// Runs each routine once; the tick and descriptor make the animated frame (4000 / 40) mod 68 = 32.
void RunDormantRoutines(void* item)
{
    standin_set_tick(4000);
    standin_set_animated_image(7, 68);
    standin_run("draw_animated_image", 0);
    for (std::int32_t value : {-500, -100, -99, 7})
        standin_run("floor_value", static_cast<std::uintptr_t>(value));
    standin_run("item_stack", reinterpret_cast<std::uintptr_t>(item));
    standin_run("item_stack", reinterpret_cast<std::uintptr_t>(item));
    standin_run("draw_globe_text", 0);
}

std::vector<std::int32_t> UsedValues(const std::vector<RecordedCall>& uses)
{
    std::vector<std::int32_t> values;
    for (const RecordedCall& c : uses) values.push_back(static_cast<std::int32_t>(c.arg(0)));
    return values;
}

// gameTexts: the game draws its own globe texts, so each globe text site is checked right behind it too.
void ExpectEveryCheckPassed(const std::vector<Verdict>& verdicts, bool gameTexts)
{
    std::vector<std::string> names;
    for (const Verdict& v : verdicts) {
        names.push_back(v.check);
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
    }
    std::vector<std::string> expected = {"d2client.animated_image", "d2client.value_floor", "d2client.value_floor",
                                         "d2client.value_floor",    "d2client.value_floor", "d2game.item_stack",
                                         "d2game.item_stack"};
    for (const char* site : {"d2client.life_text", "d2client.mana_text"})
        expected.insert(expected.end(), gameTexts ? 2 : 1, site);
    EXPECT_EQ(names, expected);
}

TEST(DormantSites, WithoutThePluginTheGameClampsDrawsAndHandlesTheItemItself)
{
    ChildResult child = RunChild("bare", [] {
        LoadLibraryA("D2Client.dll");
        LoadLibraryA("D2Game.dll");
        RunDormantRoutines(StackedItem());
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ExpectEveryCheckPassed(child.verdicts, true);
    EXPECT_TRUE(child.changes.empty());

    auto draws = child.callsTo("D2Gfx::D2DrawImage");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].arg(1), 400u);
    EXPECT_EQ(draws[0].arg(2), 300u);
    ASSERT_EQ(draws[0].seen.size(), 2u);
    EXPECT_EQ(draws[0].seen[0].value, 7u) << "the frame the game left";
    EXPECT_EQ(UsedValues(child.callsTo("D2Client+0xBDA00")), (std::vector<std::int32_t>{-100, -100, -99, 7}));
    auto handled = child.callsTo("D2Game+0xAD3A0");
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].arg(1), 1u) << "the value beside the item";
    EXPECT_TRUE(child.callsTo("D2Common::D2SetUnitStat2").empty());
    auto texts = child.callsTo("D2Client+0x27800");
    ASSERT_EQ(texts.size(), 2u) << "the game's own globe texts";
    EXPECT_EQ(texts[0].arg(0), 0x1045u);
    EXPECT_EQ(texts[1].arg(0), 0x1046u);
    EXPECT_TRUE(child.callsTo("D2Win::D2PrintString").empty());
}

TEST(DormantSites, TheDormantInstallersChangeWhatTheGameDoesAfterEachSite)
{
    ChildResult child = RunChild("installed", [] {
        InitializeModules();
        OpenCodeSections();
        GameVersion = 0;
        void* item = StackedItem();
        InstallAnimatedImage();
        InstallValueFloorPatch();
        GameItemRecord->Apply();
        InstallLifeTextRecord();
        ManaTextRecord->Apply();
        RunDormantRoutines(item);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ExpectEveryCheckPassed(child.verdicts, false);
    std::vector<std::string> changed;
    for (const CodeChange& c : child.changes) changed.push_back(c.site);
    EXPECT_EQ(changed, (std::vector<std::string>{"d2client.life_text", "d2client.mana_text",
                                                 "d2client.animated_image_call", "d2client.value_floor",
                                                 "d2game.item_stack_call"}));

    auto draws = child.callsTo("D2Gfx::D2DrawImage");
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].seen.size(), 2u);
    EXPECT_EQ(draws[0].seen[0].value, 32u) << "the frame the plug-in stepped to";
    EXPECT_EQ(UsedValues(child.callsTo("D2Client+0xBDA00")), (std::vector<std::int32_t>{-500, -100, -99, 7}));

    // The first run empties the stack and tells the client; the second finds a quantity of 0.
    EXPECT_TRUE(child.callsTo("D2Game+0xAD3A0").empty());
    auto sets = child.callsTo("D2Common::D2SetUnitStat2");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].arg(1), 70u);
    EXPECT_EQ(sets[0].arg(2), 0u);
    auto updates = child.callsTo("D2Game::VD2UpdateClientItemStat");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].args.size(), 4u);
    EXPECT_EQ(updates[0].arg(0), kClient);
    auto quantities = child.callsTo("D2Common::D2GetUnitStat");
    ASSERT_EQ(quantities.size(), 2u);
    EXPECT_EQ(quantities[0].result, 20u);
    EXPECT_EQ(quantities[1].result, 0u);

    // The plug-in's globe texts in place of the game's: two texts beside each globe.
    EXPECT_TRUE(child.callsTo("D2Client+0x27800").empty());
    EXPECT_EQ(child.callsTo("D2Win::D2PrintString").size(), 4u + 4u) << "and four belt counts";
}

// Without the plug-in, a change poked at a site that loses a register or a stack slot the game still
// uses fails that site's check: the clamp turned into `xor ecx, ecx`, the draw call into a balanced
// `add esp, 24` that loses ebx, the item call into `mov [esp], eax` over the item.
TEST(DormantSites, AChangeThatLosesARegisterOrSlotFailsItsCheck)
{
    const PokedSite cases[] = {
        {"D2Client.dll", "0xBD929", "31C99090909090909090", {"floor_value", "-500"}, "d2client.value_floor", "ecx "},
        {"D2Client.dll", "0x6B6B2", "83C41831DB", {"draw_animated_image"}, "d2client.animated_image", "ebx "},
        {"D2Game.dll", "0xAD291", "8904249090", {"item_stack", "item"}, "d2game.item_stack", "[esp+0] "},
    };
    ExpectEachPokeFailsItsCheck("dormant_sites_lost",
                                {"--set", "player", "--set", "item", "13", "0", "1", "0", "4", "0", "1"}, cases);
}

} // namespace
