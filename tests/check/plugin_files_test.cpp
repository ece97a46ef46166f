// What a new player's folder can lack or mix, as velmora-check reports it: no plug-in file, the one named
// missing or no library, a sprite file the chosen edition loads, and modules whose version is not
// Game.exe's (a 1.13d Game.exe beside 1.13c modules).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "check_fixture.h"
#include "folder_check.h"
#include "report_text.h"

using namespace gamecheck;

namespace {

std::vector<std::string> AllPluginFiles()
{
    std::vector<std::string> files;
    for (PluginBuild build : PluginBuilds)
        files.emplace_back(PluginFileName(build));
    return files;
}

bool Says(const FolderReport& report, const std::string& text)
{
    return FormatReport(report).find(text) != std::string::npos;
}

}  // namespace

TEST(PluginFiles, AFolderWithoutAnyPluginFileIsOneDifference)
{
    const FolderReport report = CheckGameFolderForItsPlugins(CopyGameFolder("no-plugin", AllPluginFiles()));
    EXPECT_TRUE(LacksAnyPlugin(report));
    EXPECT_EQ(CountDifferences(report), 1) << FormatReport(report);
    EXPECT_EQ(ExitCodeOf(report), 1);
    EXPECT_TRUE(Says(report, "NO PLUG-IN: the folder holds none of these files")) << FormatReport(report);
}

TEST(PluginFiles, EachFileFoundIsCheckedAndTheNamedOneMustBeThere)
{
    // Only the stash edition: it alone is checked, its stash sites count, and it needs the buttons.
    const std::filesystem::path folder = CopyGameFolder("only-stash", {"Velmora.dll", "VelmoraDormant.dll"});
    FolderReport report = CheckGameFolderForItsPlugins(folder);
    EXPECT_EQ(ExitCodeOf(report), 0) << FormatReport(report);
    ASSERT_EQ(report.builds.size(), 1u);
    EXPECT_EQ(report.builds[0], PluginBuild::Stash);
    bool stashSiteLive = false;
    for (const SiteResult& result : report.sites)
        stashSiteLive = stashSiteLive || (result.installer == "InstallMultiPageStash" && result.live);
    EXPECT_TRUE(stashSiteLive);

    report = CheckGameFolder(folder, PluginBuild::Default);
    EXPECT_EQ(CountDifferences(report), 1) << FormatReport(report);
    EXPECT_TRUE(Says(report, "MISSING: copy it beside Game.exe")) << FormatReport(report);

    std::ofstream(folder / "VelmoraStash.dll", std::ios::binary) << "not a library";
    report = CheckGameFolderForItsPlugins(folder);
    EXPECT_EQ(CountDifferences(report), 1) << FormatReport(report);
    EXPECT_TRUE(Says(report, "NOT A LIBRARY: ")) << FormatReport(report);
}

TEST(SpriteFiles, AMissingSpriteCountsOnlyForAFileWhoseStartUpLoadsIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> without;
        int differences;
    } cases[] = {
        // Velmora.dll never loads the stash's buttons.
        {"live-no-buttons", {"VelmoraStash.dll", "VelmoraDormant.dll", "Sources\\WR_PATH\\StashBtns.dc6"}, 0},
        {"stash-no-buttons", {"Velmora.dll", "VelmoraDormant.dll", "Sources\\WR_PATH\\StashBtns.dc6"}, 1},
        {"live-no-life-orb", {"VelmoraStash.dll", "VelmoraDormant.dll", "Sources\\WR_PATH\\Orb\\LifeOrb.dc6"}, 1},
        {"no-orbs",
         {"Sources\\WR_PATH\\Orb\\ManaOrb.dc6", "Sources\\WR_PATH\\Orb\\800ctrlpnl7.dc6",
          "Sources\\WR_PATH\\Orb\\overlap.dc6", "Sources\\WR_PATH\\Orb\\LifeOrb.dc6",
          "Sources\\WR_PATH\\Orb\\LifeOrbPoi.dc6"},
         5},
    };
    for (const Case& c : cases) {
        const FolderReport report = CheckGameFolderForItsPlugins(CopyGameFolder(std::string("sprites-") + c.name, c.without));
        EXPECT_EQ(CountDifferences(report), c.differences) << c.name << "\n" << FormatReport(report);
        if (c.differences > 0) {
            EXPECT_TRUE(Says(report, "MISSING: the game stops at its first interface with \"CellFile asset failed to load.\""))
                << c.name;
        }
    }
}

// The checker's list is the plug-in's own: every asset path of src/draw/sprite_assets.cpp, with the
// extension the game's loader adds, and no other.
TEST(SpriteFiles, TheListIsThePluginsAssets)
{
    std::ifstream in(std::filesystem::path(VELMORA_SOURCE_DIR) / "src/draw/sprite_assets.cpp");
    std::stringstream source;
    source << in.rdbuf();
    std::size_t assets = 0;
    for (std::size_t at = source.str().find("CellAsset "); at != std::string::npos;
         at = source.str().find("CellAsset ", at + 1))
        ++assets;
    EXPECT_EQ(assets, std::size(SpriteFiles));
    for (const SpriteFile& sprite : SpriteFiles) {
        std::string path(sprite.path.substr(0, sprite.path.size() - 4));
        std::string escaped;
        for (char c : path)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        EXPECT_NE(source.str().find("(\"" + escaped + "\")"), std::string::npos) << sprite.path;
        EXPECT_EQ(sprite.path.substr(sprite.path.size() - 4), ".dc6");
    }
}

TEST(MixedVersions, ModulesOfAnotherVersionThanGameExeAreEachADifference)
{
    // A 1.13d Game.exe beside 1.13c modules: the start-up would write 1.13d patch records into 1.13c code.
    std::filesystem::path folder = CopyGameFolder("mixed-113d-exe");
    SetFixedFileVersion(folder / "Game.exe", "1.0.13.64");
    FolderReport report = CheckGameFolderForItsPlugins(folder);
    int mixed = 0;
    for (const ModuleCheck& check : report.modules)
        mixed += IsMixedVersion(check) ? 1 : 0;
    EXPECT_EQ(mixed, static_cast<int>(report.modules.size()));
    EXPECT_EQ(CountDifferences(report), mixed);
    EXPECT_TRUE(Says(report, "MIXED VERSIONS: version 1.0.13.60, Game.exe 1.0.13.64")) << FormatReport(report);

    // One module of 1.13d in a 1.13c game.
    folder = CopyGameFolder("mixed-113d-client");
    SetFixedFileVersion(folder / "D2Client.dll", "1.0.13.64");
    report = CheckGameFolderForItsPlugins(folder);
    EXPECT_EQ(CountDifferences(report), 1) << FormatReport(report);
    for (const ModuleCheck& check : report.modules)
        EXPECT_EQ(IsMixedVersion(check), check.module == GameModule::D2Client) << check.file;
}
