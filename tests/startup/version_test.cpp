// Game version detection at start-up, with Game.exe copies of each file version: which column the two
// start-up records take, and the stop on a version the plug-in does not support.
#include <windows.h>

#include <gtest/gtest.h>

#include "game_runs.h"

namespace {

const std::uint32_t kSharedRecordOffset = 0xB254C;  // the second column of every D2Client record

TEST(VersionDetection, A113cGameTakesTheFirstColumnWhateverItsProductVersion)
{
    // Game.exe's product version is 1.13.0.3, its file version 1.0.13.60.
    GameRun run = RunGameIn("startup_version_60", {"--report-changes"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.printed("changed sites: 14")) << "the commands after the load ran\n" << run.output;
    EXPECT_EQ(SitesOf(run.changes), AllSites());

    const CodeChange* level = ChangeAt(run.changes, "D2Client.dll", 0x5B582);
    const CodeChange* value = ChangeAt(run.changes, "D2Client.dll", 0x5BBE0);
    ASSERT_TRUE(level && value);
    ASSERT_EQ(level->after.size(), 7u);
    EXPECT_EQ(level->after[0], 0xE8);
    EXPECT_EQ(level->after[5], 0x90);
    EXPECT_EQ(level->after[6], 0x90);
    ASSERT_EQ(value->after.size(), 6u);
    EXPECT_EQ(value->after[0], 0xE8);
    EXPECT_EQ(value->after[5], 0x90);
    EXPECT_EQ(ChangeAt(run.changes, "D2Client.dll", kSharedRecordOffset), nullptr);
}

TEST(VersionDetection, A113dGameWritesBothRecordsAtTheSecondColumn)
{
    GameFolderOptions d;
    d.version = "1.0.13.64";
    GameRun run = RunGameIn("startup_version_64", {"--startup-report"}, d);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());

    // The interface, globe and item-text sites as on 1.13c; the 1.13c record sites untouched.
    std::set<Site> expected = AllSites();
    for (const Site& s : kRecordSites) expected.erase(s);
    expected.insert({"D2Client.dll", kSharedRecordOffset});
    EXPECT_EQ(SitesOf(run.changes), expected);

    // The level record's seven bytes, then the value record's six over them: the call of the value
    // record and the level record's last no-operation byte.
    const CodeChange* shared = ChangeAt(run.changes, "D2Client.dll", kSharedRecordOffset);
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->after.size(), 7u) << HexBytes(shared->after);
    EXPECT_EQ(shared->after[0], 0xE8);
    EXPECT_EQ(shared->after[5], 0x90);
    EXPECT_EQ(shared->after[6], 0x90);

    // It calls what the value record calls on 1.13c (measured from the plug-in's load address).
    GameRun c = RunGameIn("startup_version_64_ref", {"--startup-report"});
    const CodeChange* value = ChangeAt(c.changes, "D2Client.dll", 0x5BBE0);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(PluginAt(run), 0u);
    ASSERT_NE(PluginAt(c), 0u);
    EXPECT_EQ(CallDestination(*shared, BoundAt(run, "D2Client")) - PluginAt(run),
              CallDestination(*value, BoundAt(c, "D2Client")) - PluginAt(c));
}

class UnsupportedVersion : public testing::TestWithParam<const char*> {};

TEST_P(UnsupportedVersion, StopsWithTheVersionBoxAfterTheInterfaceAndOrbHooks)
{
    GameFolderOptions o;
    o.version = GetParam();
    std::string name = std::string("startup_version_") + (o.version.empty() ? "none" : o.version);
    GameRun run = RunGameIn(name, {"--report-changes"}, o);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(run.boxes.size(), 1u) << run.output;
    EXPECT_EQ(run.boxes[0].text, "Game version not detected or is unsupported!");
    EXPECT_EQ(run.boxes[0].title, "Failed to Detect Game Version");
    EXPECT_EQ(run.boxes[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_FALSE(run.boxes[0].wide);

    // At the box: the interface and globe sites in place; neither record nor the item-text sites written.
    std::set<Site> expected = kInterfaceSites;
    expected.insert(kOrbSites.begin(), kOrbSites.end());
    EXPECT_EQ(SitesOf(run.boxes[0].changes), expected);

    // The process ended inside the plug-in's load: no command after it ran.
    EXPECT_EQ(PluginAt(run), 0u) << run.output;
    EXPECT_TRUE(LinesStartingWith(run, "changed ").empty()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Copies, UnsupportedVersion, testing::Values("1.0.13.65", ""),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).empty() ? std::string("NoVersionInformation")
                                                                    : std::string("Version_1_0_13_65");
                         });

}  // namespace
