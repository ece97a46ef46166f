// The game's use of an item (D2Game+0xDFA00) through its item spell table, in Game.exe: without the
// plug-in entry 3 reaches the game's potion function, with the variant's InstallItemUseHandlers entry 13
// reaches rune stacking and entry 12 the portal item; the check after the call passes both ways, and a
// table word that leads to a routine leaving its arguments on the stack fails it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_folder.h"
#include "poked_sites.h"
#include "records.h"

namespace {

// A player with a client; class 3 a potion (spell 3), 605 the rune r05, 705 its stack (spell 13), 900 a
// portal book to level 3 (spell 12). Rooms: level 2 with the player at (510, 520), level 3 beside.
const std::vector<std::string> World = {
    "--set", "player", "--set", "netclient", "0x5A5A0000",
    "--set", "itemtxt-code", "3", "hp1", "--set", "itemtxt-word", "3", "0x12C", "3",
    "--set", "itemtxt-code", "605", "r05 ", "--set", "itemtxt-word", "605", "0x12C", "13",
    "--set", "itemtxt-code", "705", "r05s", "--set", "itemtxt-word", "705", "0x12C", "13",
    "--set", "itemtxt-code", "900", "tbk ", "--set", "itemtxt-word", "900", "0x12C", "12",
    "--set", "itemtxt-word", "900", "0xD4", "3",
    "--set", "room", "2", "100", "100", "8", "8", "--set", "room", "3", "200", "200", "4", "4",
    "--set", "player-room", "1", "--set", "map-position", "510", "520",
    "--set", "inv-item", "player", "3", "1", "0", "0", "0", "0", "0",      // item:1 the potion
    "--set", "inv-item", "player", "705", "2", "0", "1", "0", "0", "0",    // item:2 the stack of 4
    "--set", "item-stat", "70", "4",
    "--set", "inv-item", "player", "605", "3", "0", "2", "0", "0", "0",    // item:3 a rune
    "--set", "inv-item", "player", "900", "4", "0", "3", "0", "0", "0",    // item:4 the portal book
};

std::vector<std::string> With(std::vector<std::string> commands)
{
    std::vector<std::string> all = World;
    all.insert(all.end(), commands.begin(), commands.end());
    return all;
}

void ExpectChecksPassed(const GameRun& run, std::size_t count)
{
    std::size_t seen = 0;
    for (const Verdict& v : run.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
        seen += v.check == "d2game.item_use";
    }
    EXPECT_EQ(seen, count);
}

TEST(ItemUseSites, WithoutThePluginOnlyThePotionHasAFunction)
{
    GameRun run = RunGameIn("item_use_bare", With({"--no-plugin", "--run", "use_item", "item:1", "--run",
                                                   "use_item", "item:3", "--run", "use_item", "item:4"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectChecksPassed(run, 1);
    const auto potion = run.callsTo("D2Game::D2SKILLITEM_pSpell03_Potion");
    ASSERT_EQ(potion.size(), 1u);
    EXPECT_EQ(potion[0].args.size(), 7u);
    EXPECT_EQ(potion[0].arg(3), 0u);  // the second unit and the three integers
    const auto uses = run.callsTo("D2Game+0xDFB00");
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[0].arg(3), 0u) << "the game's potion function answers 0 here";
    EXPECT_EQ(uses[1].arg(3), 0xFFFFFFFFu) << "entry 13 is empty";
    EXPECT_EQ(uses[2].arg(3), 0xFFFFFFFFu) << "entry 12 is empty";
    for (const RecordedCall& use : uses)
        EXPECT_EQ(use.result, 0u);
}

TEST(ItemUseSites, TheVariantStacksTheRuneAndOpensThePortal)
{
    GameFolderOptions variant;
    variant.pluginFile = "VelmoraDormant.dll";
    GameRun run = RunGameIn("item_use_variant", With({"--plugin", "VelmoraDormant.dll", "--run", "use_item", "item:3", "--run", "use_item", "item:4",
                                                      "--run", "list_items", "player"}),
                            variant);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    ExpectChecksPassed(run, 2);
    const auto uses = run.callsTo("D2Game+0xDFB00");
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].arg(3), 1u);
    EXPECT_EQ(uses[0].result, 1u) << "the rune is spent";
    EXPECT_EQ(uses[1].arg(3), 1u);
    const auto sets = run.callsTo("D2Common::D2SetUnitStat2");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].arg(1), 70u);
    EXPECT_EQ(sets[0].arg(2), 5u);
    const auto chat = run.callsTo("D2Client::D2PrintGameString");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].wide(0), u"Agregando al stack");
    EXPECT_EQ(run.callsTo("D2Game::D2CreateLinkedPortalInLevel").size(), 1u);
    EXPECT_EQ(run.callsTo("D2Common::D2UpdateRoomFlags").size(), 2u);
}

// The potion function turned into a plain `ret`, which leaves its five arguments on the stack.
TEST(ItemUseSites, AFunctionThatLeavesItsArgumentsFailsTheCheck)
{
    const PokedSite cases[] = {
        {"D2Game.dll", "0xDF860", "C3", {"use_item", "item:1"}, "d2game.item_use", "esp"},
    };
    ExpectEachPokeFailsItsCheck("item_use_lost", World, cases);
}

}  // namespace
