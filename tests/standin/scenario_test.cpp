// Game.exe driven through a whole frame sequence from one command file, as a scenario runner drives it:
// the world, the interface load with the build's sprite files, frames at their own ticks, the hover
// text of chosen items, the interface release, with marks between the frames.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_folder.h"
#include "process.h"

namespace {

const char kCommands[] = R"(# a poisoned player with 40 % life and 70 % mana, level 12
--set screen 800 600
--set player
--set stat 6 10240
--set stat 7 25600
--set stat 8 17920
--set stat 9 25600
--set stat 12 12
--set state 2 1
# a charm in row 2 of the inventory, then an axe whose requirements fail
--set item 13 0 1 3 2 0 0
--set item 0 0 1 0 7 0 1
--set hover "\u00FFc4Hacha de prueba\nDaño: 3 a 7\n"
--mark frame-1
--set tick 64
--run load_interface
--run draw_control_panel
--run item_text_b item:1
--mark frame-2
--set tick 128
--run draw_control_panel
--run item_text_a item:2
--run release_interface
)";

std::vector<std::string> RecordLines(const std::string& folder)
{
    std::vector<std::string> lines;
    std::ifstream in(folder + "\\records.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t LineOf(const std::vector<std::string>& lines, const std::string& start)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return i;
    return lines.size();
}

TEST(Scenario, ACommandFilePlaysTheFramesInOrder)
{
    std::string folder = MakeGameFolder("scenario_frames");
    {
        std::ofstream file(folder + "\\frames.txt", std::ios::binary);
        file << kCommands;
    }
    GameRun run = RunGame(folder, {"--commands", folder + "\\frames.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());

    // The five globe sprite files are read from the folder (Velmora.dll has no stash, so no buttons):
    // every load answers a record.
    auto loads = run.callsTo("D2Win::D2LoadCellFile");
    ASSERT_EQ(loads.size(), 5u);
    for (const RecordedCall& load : loads) EXPECT_GT(load.result, 1u) << load.text(0);
    EXPECT_EQ(run.callsTo("D2Cmp::VD2FreeImage").size(), 5u);

    // Both frames crop the poisoned globe and the mana globe, at the frame of their own tick.
    auto crops = run.callsTo("D2Gfx::D2DrawVerticalCropImage");
    ASSERT_EQ(crops.size(), 4u);
    EXPECT_EQ(crops[0].seen[0].value, 1u);
    EXPECT_EQ(crops[0].arg(4), 40u);
    EXPECT_EQ(crops[1].arg(4), 70u);
    EXPECT_EQ(crops[2].seen[0].value, 2u);

    // Each item's hover text starts from the world's text; the charm gets its warning, the axe its own.
    ASSERT_EQ(run.observations.size(), 2u);
    const std::u16string start = u"\u00FFc4Hacha de prueba\nDa\u00F1o: 3 a 7\n";
    EXPECT_EQ(run.observations[0].name, "d2client.item_text_b");
    EXPECT_EQ(run.observations[0].wide, start + u"\u00FFc1Este item no funciona en este lugar\n");
    EXPECT_EQ(run.observations[1].name, "d2client.item_text_a");
    EXPECT_EQ(run.observations[1].wide, start + u"\u00FFc1El \u00EDtem no cumple con los requisitos\n");

    // The marks split the record file into the frames.
    std::vector<std::string> lines = RecordLines(folder);
    std::size_t first = LineOf(lines, "{\"mark\":\"frame-1\"}"), second = LineOf(lines, "{\"mark\":\"frame-2\"}");
    ASSERT_LT(first, second);
    ASSERT_LT(second, lines.size());
    EXPECT_LT(LineOf(lines, "{\"call\":\"D2Win::D2LoadCellFile\""), second);
    EXPECT_GT(LineOf(lines, "{\"call\":\"D2Cmp::VD2FreeImage\""), second);
}

// A sprite the loader cannot give (a missing file answers null; the loader may also answer 1) ends the
// game through the runtime's exit, whose release of the loaded sprites hands the game's free routines
// only the cell files the loader gave.
TEST(Scenario, AMissingSpriteFileStopsTheInterfaceLoad)
{
    GameFolderOptions options;
    options.withoutSprites = {"Sources\\WR_PATH\\Orb\\LifeOrbPoi.dc6"};
    const struct {
        const char* name;
        std::vector<std::string> commands;
        std::uint32_t answer;
    } cases[] = {
        {"missing file", {"--run", "load_interface"}, 0},
        {"loader answers 1", {"--set", "cellfile", "LifeOrbPoi", "one", "--run", "load_interface"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun run = RunGameIn("scenario_missing_sprite", c.commands, options);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, "CellFile asset failed to load.");
        auto loads = run.callsTo("D2Win::D2LoadCellFile");
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads.back().text(0), "Sources\\WR_PATH\\Orb\\LifeOrbPoi");
        EXPECT_EQ(loads.back().result, c.answer);
        EXPECT_EQ(run.callsTo("D2Cmp::VD2FreeImage").size(), loads.size() - 1) << "each sprite loaded is given back";
        for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
    }

    // A rule still forces a record without the file.
    GameRun forced = RunGameIn("scenario_missing_sprite", {"--set", "cellfile", "LifeOrbPoi", "ok", "--run", "load_interface"},
                               options);
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_TRUE(forced.boxes.empty());
}

} // namespace

// Items placed through the grid from a command file, a place refused, a hireling's own items, and the
// trace of each unit's items by serial, page and place.
TEST(Scenario, ItemsPlacedFromCommandsAreListedInTheTrace)
{
    std::string folder = MakeGameFolder("scenario_items");
    GameRun run = RunGame(folder, {"--no-plugin", "--set", "player", "--set", "hireling", "338", "40",
                                   "--set", "inv-item", "player", "12", "701", "4", "0", "0", "2", "0",
                                   "--set", "inv-item", "player", "0", "702", "4", "1", "3", "2", "0",
                                   "--set", "inv-item", "player", "0", "703", "0", "9", "3", "7", "3",
                                   "--set", "inv-item", "hireling", "11", "704", "0", "0", "0", "2", "0",
                                   "--run", "list_items", "player", "--run", "list_items", "unit:40"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("inv-item 702: refused"), std::string::npos) << run.output;  // inside 701
    std::vector<std::string> lines = RecordLines(folder);
    const char* const kListed[] = {
        R"({"items":1,"serial":701,"class":12,"quality":2,"page":4,"node":0,"x":0,"y":0,"placed":1,"where":"chain"})",
        R"({"items":1,"serial":703,"class":0,"quality":7,"page":0,"node":0,"x":9,"y":3,"placed":1,"where":"chain"})",
        R"({"items":40,"serial":704,"class":11,"quality":2,"page":0,"node":0,"x":0,"y":0,"placed":1,"where":"chain"})",
    };
    std::size_t at = 0;
    for (const char* want : kListed) {
        std::size_t line = LineOf(lines, want);
        EXPECT_LT(line, lines.size()) << want;
        EXPECT_GE(line, at) << want;
        at = line;
    }
    EXPECT_EQ(LineOf(lines, R"({"items":1,"serial":702)"), lines.size());
}

TEST(Scenario, TheServerModuleLoadsByItsName)
{
    std::string folder = MakeGameFolder("scenario_server");
    GameRun run = RunGame(folder, {"--no-plugin", "--load", "d2server.dll"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("loaded d2server.dll: yes"), std::string::npos) << run.output;
}
