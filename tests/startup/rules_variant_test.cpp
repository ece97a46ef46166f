// The variant built with the game-rule patches, the client byte table, the item-type rules and the
// launch panel, loaded by Game.exe as VelmoraDormant.dll: after the live sites, exactly these installers'
// sites change, and the game's own routines at them then act as the rules say.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_runs.h"

namespace {

TEST(RulesVariant, WritesTheRuleSitesAfterTheLiveOnesAndTheGameRunsThroughThem)
{
    GameFolderOptions options;
    options.pluginFile = "VelmoraRulesVariant.dll";
    const std::string folder = MakeGameFolder("variant_rules", options);
    ASSERT_TRUE(CopyFileA((folder + "\\VelmoraRulesVariant.dll").c_str(), (folder + "\\VelmoraDormant.dll").c_str(),
                          FALSE));
    GameRun run = RunGame(folder, {"--plugin", "VelmoraDormant.dll", "--startup-report", "--set", "item", "15", "0",
                                   "1", "0", "0", "0", "0", "--run", "server_item_type_test", "item", "--run",
                                   "client_item_type_test", "item", "--run", "draw_version_line", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());

    // The live sites as Velmora.dll writes them, then the default rule groups (3, 4, 6, 7, 8, 9, 10, 12,
    // 20, 22, 23), the 61 client bytes, the item-type rules and the launch screen's call.
    std::set<Site> live = AllSites();
    std::set<std::string> named;
    std::size_t table = 0;
    for (const CodeChange& c : run.changes) {
        if (live.count({c.module, c.offset})) continue;
        if (c.site.rfind("d2client.byte_table_", 0) == 0) ++table;
        else named.insert(c.site);
    }
    EXPECT_EQ(SitesOf(run.changes).size(), live.size() + table + named.size());
    for (const Site& s : live) EXPECT_TRUE(SitesOf(run.changes).count(s)) << s.first << "+" << std::hex << s.second;
    EXPECT_EQ(table, 31u) << "the client table's bytes lie in 31 sites of the stand-in";
    EXPECT_EQ(named, (std::set<std::string>{
                         "d2common.rule_3", "d2game.rule_3", "d2client.rule_4", "d2common.rule_6", "d2common.rule_7a",
                         "d2common.rule_7b", "d2common.rule_7c", "d2client.rule_8", "d2gfx.rule_9", "d2common.rule_10",
                         "d2client.rule_10", "d2game.rule_12", "d2game.rule_20", "d2game.rule_22", "d2game.rule_23",
                         "d2game.item_type_call", "d2game.second_ring", "d2client.item_type_call",
                         "d2client.item_type_test", "d2launch.version_line_call"}));

    // An item of type 15 passes both tests after three failed ones; the version line is the mod's.
    std::vector<std::uint32_t> asked;
    for (const RecordedCall& c : run.calls)
        if (c.routine == "D2Common::D2CheckItemType") asked.push_back(c.arg(1));
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{37, 10, 12, 15, 37, 10, 12, 15}));
    std::vector<std::string> handled;
    for (const RecordedCall& c : run.calls)
        if (c.routine == "D2Game+0xD0700" || c.routine == "D2Client+0x8C850") handled.push_back(c.routine + "(" + std::to_string(c.arg(0)) + ")");
    EXPECT_EQ(handled, (std::vector<std::string>{"D2Game+0xD0700(1)", "D2Client+0x8C850(1)"}));
    std::vector<std::string> lines;
    for (const RecordedCall& c : run.calls)
        if (c.routine == "D2Win::D2PrintLineOnTextBox") lines.push_back(c.text(1) + "/" + std::to_string(c.arg(2)));
    EXPECT_EQ(lines, (std::vector<std::string>{"1.13c QZ MOD/4"}));
    for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
    EXPECT_EQ(run.verdicts.size(), 3u);
}

}  // namespace
