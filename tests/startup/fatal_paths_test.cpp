// The fatal paths as a player meets them: the game ends, and the load log "patchload_wr.log" in the game
// folder names the file to put back. A module that is missing or no library: exit -1, no box, one line; a
// sprite file that is missing: the box "CellFile asset failed to load.", exit 0, one line naming the file.
// Velmora.dll never asks for the stash's button sprite; the stash edition does.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_runs.h"

namespace {

std::string LoadLog(const std::string& folder)
{
    std::ifstream in(folder + "\\patchload_wr.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LogLines(const std::string& folder)
{
    std::vector<std::string> lines;
    std::istringstream in(LoadLog(folder));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')  // the log is a text file: Windows line ends
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

struct ModuleCase {
    const char* name;
    const char* module;
    bool notALibrary;   // the file is there, but holds text
    const char* cause;  // what the line says of it
};

const ModuleCase kModules[] = {
    {"Missing", "D2DDraw.dll", false, "is missing from the game folder (or a DLL it needs is) (Windows error 126)"},
    {"NotALibrary", "D2Direct3D.dll", true, "is not a 32-bit Windows library (Windows error 193)"},
};

class UnloadableModule : public testing::TestWithParam<ModuleCase> {};

TEST_P(UnloadableModule, EndsWithMinusOneAndNoBoxAfterALoadLogLineNamingIt)
{
    const ModuleCase& c = GetParam();
    GameFolderOptions o;
    o.without = {c.module};
    const std::string folder = MakeGameFolder(std::string("fatal_module_") + c.name, o);
    if (c.notALibrary)
        std::ofstream(folder + "\\" + c.module, std::ios::binary) << "not a library\r\n";
    GameRun run = RunGame(folder, {"--report-changes"});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_TRUE(run.exitHandlersRan);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(PluginAt(run), 0u) << run.output;
    const std::vector<std::string> lines = LogLines(folder);
    ASSERT_EQ(lines.size(), 1u) << LoadLog(folder);
    EXPECT_EQ(lines[0].substr(0, 5), "Time:");
    EXPECT_EQ(lines[0].substr(26), std::string("Start-up: the game module ") + c.module + " " + c.cause +
                                       ". The game ends with exit code -1. Put the " + c.module +
                                       " of your Diablo II 1.13c back beside Game.exe and run velmora-check.");
}

INSTANTIATE_TEST_SUITE_P(Modules, UnloadableModule, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

std::string SpriteLine(const std::string& path)
{
    return "Sprite: the game could not load " + path +
           ".dc6 (a loose file of the game folder, read with -direct, or a file inside an MPQ). The game ends "
           "after the box \"CellFile asset failed to load.\". Make the sprite set with velmora-sprites, put it "
           "into the game folder and run velmora-check.";
}

struct SpriteCase {
    const char* name;
    const char* plugin;
    const char* missing;  // the sprite file left out, without ".dc6"
    bool ends;            // the edition needs it
};

const SpriteCase kSprites[] = {
    {"LiveWithoutLifeOrb", "Velmora.dll", "Sources\\WR_PATH\\Orb\\LifeOrb", true},
    {"LiveWithoutStashButtons", "Velmora.dll", "Sources\\WR_PATH\\StashBtns", false},
    {"StashWithoutStashButtons", "VelmoraStash.dll", "Sources\\WR_PATH\\StashBtns", true},
};

class MissingSprite : public testing::TestWithParam<SpriteCase> {};

TEST_P(MissingSprite, EndsAfterTheBoxWithALoadLogLineNamingTheFileOrPlaysWhenTheEditionNeedsNone)
{
    const SpriteCase& c = GetParam();
    GameFolderOptions o;
    o.pluginFile = c.plugin;
    o.withoutSprites = {std::string(c.missing) + ".dc6"};
    const std::string folder = MakeGameFolder(std::string("fatal_sprite_") + c.name, o);
    GameRun run = RunGame(folder, {"--plugin", c.plugin, "--run", "load_interface", "--run", "release_interface"});
    ASSERT_NE(PluginAt(run), 0u) << run.output;
    if (!c.ends) {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(LoadLog(folder), "");
        return;
    }
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.boxes.size(), 1u) << run.output;
    EXPECT_EQ(run.boxes[0].text, "CellFile asset failed to load.");
    EXPECT_EQ(run.boxes[0].title, "Diablo II Error");
    const std::vector<std::string> lines = LogLines(folder);
    ASSERT_EQ(lines.size(), 1u) << LoadLog(folder);
    EXPECT_EQ(lines[0].substr(26), SpriteLine(c.missing));
}

INSTANTIATE_TEST_SUITE_P(Editions, MissingSprite, testing::ValuesIn(kSprites),
                         [](const testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });

}  // namespace
