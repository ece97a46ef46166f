// The stand-in game's code at the patched sites, run in Game.exe with and without the plug-in: every
// after-site check must pass the same way in both, and the plug-in's start-up must have changed every
// live site.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_folder.h"
#include "poked_sites.h"

namespace {

const std::vector<std::string> kWorld = {"--set", "player", "--set", "stat", "6", "2560", "--set", "stat", "7", "5120",
                                         "--set", "stat", "8", "100", "--set", "stat", "9", "200", "--set", "stat", "12",
                                         "7", "--set", "item", "13", "0", "1", "0", "4", "0", "1"};

// Each game routine that reaches a site, with the checks it makes after its sites.
const struct {
    std::vector<std::string> run;
    std::vector<std::string> checks;
} kRoutines[] = {
    {{"load_interface"}, {"d2client.load_interface"}},
    {{"draw_control_panel"},
     {"d2client.globe_draw_1", "d2client.globe_draw_2", "d2client.globe_draw_3", "d2client.globe_draw_4",
      "d2client.control_panel"}},
    {{"release_interface"}, {"d2client.release_interface"}},
    {{"fill_area"}, {"d2win.fill_area"}},
    {{"draw_level_text", "player"}, {"d2client.level_text"}},
    {{"draw_value_text"}, {"d2client.value_text"}},
    {{"item_text_a", "item"}, {"d2client.item_text_a"}},
    {{"item_text_b", "item"}, {"d2client.item_text_b"}},
    // The dormant installers' sites: no start-up change reaches them.
    {{"draw_animated_image"}, {"d2client.animated_image"}},
    {{"floor_value", "-500"}, {"d2client.value_floor"}},
    {{"item_stack", "item"}, {"d2game.item_stack"}},
};

std::vector<std::string> Commands(bool plugin)
{
    std::vector<std::string> c = kWorld;
    if (!plugin) c.push_back("--no-plugin");
    for (const auto& r : kRoutines) {
        c.push_back("--run");
        c.insert(c.end(), r.run.begin(), r.run.end());
    }
    c.push_back("--report-changes");
    return c;
}

std::vector<std::string> CheckNames(const GameRun& run)
{
    std::vector<std::string> names;
    for (const Verdict& v : run.verdicts) names.push_back(v.check);
    return names;
}

TEST(Sites, EveryAfterSiteCheckPassesWithAndWithoutThePlugin)
{
    std::string folder = MakeGameFolder("sites");
    GameRun without = RunGame(folder, Commands(false));
    GameRun with = RunGame(folder, Commands(true));
    ASSERT_EQ(without.exitCode, 0) << without.output;
    ASSERT_EQ(with.exitCode, 0) << with.output;

    std::vector<std::string> expected;
    for (const auto& r : kRoutines) expected.insert(expected.end(), r.checks.begin(), r.checks.end());
    EXPECT_EQ(CheckNames(without), expected);
    EXPECT_EQ(CheckNames(with), expected);
    for (const GameRun* run : {&without, &with})
        for (const Verdict& v : run->verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
    // Every site, live or dormant, is reached with each register holding a marker of its own, so its
    // check tells what the stub kept from what it merely left with an equal value.
    for (const GameRun* run : {&without, &with})
        for (const Verdict& v : run->verdicts) EXPECT_TRUE(v.markers) << v.check;

    // The fill reaches D2gfx with the same arguments and D2Win's own return address.
    ASSERT_EQ(without.callsTo("D2Gfx::D2FillArea").size(), 1u);
    ASSERT_EQ(with.callsTo("D2Gfx::D2FillArea").size(), 1u);
    const RecordedCall& bare = without.callsTo("D2Gfx::D2FillArea")[0];
    const RecordedCall& hooked = with.callsTo("D2Gfx::D2FillArea")[0];
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(hooked.arg(i), bare.arg(i)) << "fill argument " << i;
    ASSERT_EQ(hooked.seen.size(), 1u);
    EXPECT_EQ(hooked.seen[0].value, bare.seen[0].value) << "return address";

    EXPECT_TRUE(without.changes.empty());
    std::vector<std::string> changed;
    for (const CodeChange& c : with.changes) changed.push_back(c.site);
    std::sort(changed.begin(), changed.end());
    const std::vector<std::string> sites = {
        "d2client.draw_damage_call", "d2client.globe_draw_1",   "d2client.globe_draw_2",
        "d2client.globe_draw_3",     "d2client.globe_draw_4",   "d2client.item_text_a",
        "d2client.item_text_b",      "d2client.level_text",     "d2client.life_globe_call",
        "d2client.load_interface_return", "d2client.mana_globe_call", "d2client.release_interface_ecx",
        "d2client.value_text",       "d2win.fill_area_call"};
    EXPECT_EQ(changed, sites);
}

// The checks catch a change that loses what the game uses after the site: here `mov edx, ebx` of the
// level text site becomes `mov edx, ecx`, a push of 0x100 becomes a push of 0x101, and the interface
// load's return loses the routine's result (`xor eax, eax` before it).
TEST(Sites, AChangeThatLosesARegisterOrSlotFailsItsCheck)
{
    const PokedSite cases[] = {
        {"D2Client.dll", "0x5B582", "8BD1", {"draw_level_text", "player"}, "d2client.level_text", "edx "},
        {"D2Client.dll", "0x92FE3", "6801010000", {"item_text_a", "item"}, "d2client.item_text_a", "[esp+0] 00000101"},
        {"D2Client.dll", "0x27EE2", "31C0C3", {"load_interface"}, "d2client.load_interface", "eax 00000000"},
    };
    ExpectEachPokeFailsItsCheck("sites_lost", kWorld, cases);
}

TEST(Sites, GameDrawsItsOwnGlobesOnlyWithoutThePlugin)
{
    std::string folder = MakeGameFolder("sites_globes");
    const std::vector<std::string> run = {"--set", "player", "--run", "draw_control_panel"};
    std::vector<std::string> bare = run;
    bare.push_back("--no-plugin");
    GameRun without = RunGame(folder, bare);
    GameRun with = RunGame(folder, run);
    EXPECT_EQ(without.callsTo("D2Gfx::D2DrawImage").size(), 4u);
    EXPECT_EQ(without.callsTo("D2Client+0x27BD0").size(), 1u);
    EXPECT_EQ(without.callsTo("D2Client+0x27A90").size(), 1u);
    EXPECT_EQ(with.callsTo("D2Client+0x27BD0").size(), 0u);
    EXPECT_EQ(with.callsTo("D2Client+0x27A90").size(), 0u);
    ASSERT_EQ(with.callsTo("D2Client::ptDrawClient6FAD7290").size(), 1u);
    EXPECT_EQ(with.callsTo("D2Client::ptDrawClient6FAD7290")[0].ecx, 0xC4C4C4C4u) << "ecx passed through";
}

TEST(Sites, ABoxRecordsTheSitesAlreadyWrittenWhenItCame)
{
    // Lead D2Win's fill call to its other import stub, whose slot holds D2DrawLine: the fill-area site
    // finds a mismatch after the damage-drawing and interface sites are written.
    GameRun run = RunGameIn("sites_box", {"--poke", "D2Win.dll", "0x134EF", "1D010000", "--report-changes"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].title, "Memory Warning");
    std::vector<std::string> written;
    for (const CodeChange& c : run.boxes[0].changes) written.push_back(c.site);
    EXPECT_EQ(written, (std::vector<std::string>{"d2client.release_interface_ecx", "d2client.load_interface_return",
                                                 "d2client.draw_damage_call"}));
}

TEST(GameCommands, ThreadAndUnloadKeepTheChangedCode)
{
    GameRun run = RunGameIn("commands_unload", {"--report-changes", "--thread", "--unload"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("thread joined")) << run.output;
    EXPECT_TRUE(run.printed("plugin unloaded: yes")) << run.output;
    EXPECT_TRUE(run.printed("kept sites: 14")) << run.output;
    EXPECT_TRUE(run.printed("after-unload code D2Client.dll at 0x6FAB1000: PAGE_EXECUTE_READ")) << run.output;
}

TEST(GameCommands, StartupReportNamesBindingsSectionsAndSites)
{
    GameRun run = RunGameIn("commands_report", {"--startup-report"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("bound D2Client at 0x6FAB0000")) << run.output;
    EXPECT_TRUE(run.printed("bound D2Gdi: not bound")) << run.output;
    EXPECT_TRUE(run.printed("changed sites: 14")) << run.output;
    EXPECT_NE(run.output.find("changed D2Client.dll+0x29294 d2client.draw_damage_call: E8 F7 DF FF FF -> E8 "), std::string::npos);
}

TEST(GameCommands, ALockedCodeSectionCannotBeOpened)
{
    GameRun run = RunGameIn("commands_lock", {"--lock-code", "D2Common.dll"});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Failed to hook library");
    EXPECT_EQ(run.boxes[0].title, "D2Common.dll");
}

TEST(GameCommands, VideoModulesLoadedBeforeThePluginAreBound)
{
    GameRun run = RunGameIn("commands_gdi", {"--load", "D2Gdi.dll", "--startup-report"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("bound D2Gdi at 0x6F890000")) << run.output;
    EXPECT_TRUE(run.printed("bound D2Glide: not bound")) << run.output;
}

} // namespace
