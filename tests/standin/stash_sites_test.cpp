// The stand-in's stash window around the sites of the dormant stash interface (the button draw call, the
// press and release clicks, the window routine's end, the client's item walk) and the server's handler of
// message 0x3A around the stash's command site: every after-site check passes without the plug-in and with
// it, and fails when the site is poked with something that loses what the game still uses.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_folder.h"
#include "poked_sites.h"
#include "records.h"
#include "standin.h"
#include "verdicts.h"

namespace {

// A player with two inventory items, the mouse at (360, 330) and the release state's words other than the
// click's result preset, so that a test sees who changed them.
const std::vector<std::string> kStashWorld = {
    "--set", "player", "--set", "item", "13", "0", "1", "3", "2", "0", "0", "--set", "item", "13", "0", "1", "4",
    "2", "0", "0", "--set", "var", "D2Client.dll", "0x11B828", "360", "--set", "var", "D2Client.dll", "0x11B824",
    "330", "--set", "var", "D2Client.dll", "0x11C700", "7", "--set", "var", "D2Client.dll", "0x11C704", "8",
    "--set", "var", "D2Client.dll", "0x11C708", "9", "--set", "var", "D2Client.dll", "0x11C76C", "10",
    "--set", "var", "D2Client.dll", "0x11C600", "5"};

const std::vector<std::string> kStashRoutines = {"--run", "draw_stash",       "--run", "stash_press",
                                                 "--run", "stash_release",    "--run", "stash_window_end",
                                                 "--run", "walk_items",       "--run", "send_command",
                                                 "0x011A",  "--report-changes"};

const std::vector<std::string> kExpectedChecks = {
    "d2client.stash_buttons", "d2client.stash_press", "d2client.stash_mouse", "d2client.stash_release",
    "d2client.stash_mouse",   "d2client.stash_window", "d2client.first_item", "d2client.next_item",
    "d2client.next_item",     "d2game.command",        "d2game.message_3a"};

GameRun RunStash(const char* folder, const std::vector<std::string>& before, const GameFolderOptions& options = {})
{
    std::vector<std::string> commands = before;
    commands.insert(commands.end(), kStashWorld.begin(), kStashWorld.end());
    commands.insert(commands.end(), kStashRoutines.begin(), kStashRoutines.end());
    return RunGameIn(folder, commands, options);
}

// What the game does after each site when nothing changed it.
void ExpectTheGamesOwnHandling(const GameRun& run)
{
    auto loads = run.callsTo("D2Client::D2LoadBuySelBtn");
    ASSERT_EQ(loads.size(), 1u);
    auto clicks = run.callsTo("D2Client::D2ClickOnStashButton");
    ASSERT_EQ(clicks.size(), 2u) << "the press and the release";
    for (const RecordedCall& c : clicks) {
        EXPECT_EQ(c.arg(0), 360u);
        EXPECT_EQ(c.arg(1), 330u);
    }
    auto press = run.callsTo("D2Client+0x9B800");
    ASSERT_EQ(press.size(), 1u);
    ASSERT_EQ(press[0].seen.size(), 2u);
    EXPECT_EQ(press[0].seen[0].value, 0u) << "the press state takes the click's result";
    auto release = run.callsTo("D2Client+0x9B600");
    ASSERT_EQ(release.size(), 1u);
    ASSERT_EQ(release[0].seen.size(), 5u);
    EXPECT_EQ(release[0].seen[0].value, 7u);
    EXPECT_EQ(release[0].seen[1].value, 8u);
    EXPECT_EQ(release[0].seen[2].value, 0u) << "the release state takes the click's result";
    EXPECT_EQ(release[0].seen[3].value, 10u);
    EXPECT_TRUE(run.callsTo("Storm::D2FreeMessage").empty());
    EXPECT_TRUE(run.callsTo("D2Client::VD2PlaySound").empty());

    auto used = run.callsTo("D2Client+0x8D580");
    auto firsts = run.callsTo("D2Common::D2GetFirstInventoryItem");
    ASSERT_EQ(firsts.size(), 1u);
    ASSERT_EQ(used.size(), 2u) << "both inventory items";
    EXPECT_EQ(used[0].arg(0), firsts[0].result);
    EXPECT_NE(used[1].arg(0), used[0].arg(0));

    auto own = run.callsTo("D2Game+0xCCA00");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].arg(0), 0x1Au);
    EXPECT_EQ(own[0].arg(1), 1u);
    auto handler = run.callsTo("D2Game+0xCC900");
    ASSERT_EQ(handler.size(), 1u);
    EXPECT_EQ(handler[0].result, 1u);
}

const char* const kStashSites[] = {"d2client.stash_buttons_call", "d2client.stash_press_call",
                                   "d2client.stash_release_call", "d2client.stash_window_end",
                                   "d2client.first_item_call",    "d2client.next_item_call"};

TEST(StashSites, WithoutThePluginEveryCheckPassesAndTheGameHandlesEachEventItself)
{
    GameRun run = RunStash("stash_sites_bare", {"--no-plugin"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(PassedChecks(run.verdicts), kExpectedChecks);
    EXPECT_TRUE(run.changes.empty());
    ExpectTheGamesOwnHandling(run);
}

// The plug-in leaves the stash window's sites alone (its stash interface is dormant in both builds); the
// variant's command stub takes the server's site and, as the variant does not install the stash and
// HandleStashCommand then answers 0 for every word, carries out the displaced instructions: the game
// handles the word itself and its handler answers 1.
TEST(StashSites, WithThePluginTheChecksPassAndAnUnhandledWordGoesOnToTheGame)
{
    for (const char* plugin : {"Velmora.dll", "VelmoraDormant.dll"}) {
        SCOPED_TRACE(plugin);
        GameFolderOptions options;
        options.pluginFile = plugin;
        GameRun run = RunStash("stash_sites_plugin", {"--plugin", plugin}, options);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.boxes.empty());
        std::vector<std::string> checks;
        for (const std::string& c : PassedChecks(run.verdicts))
            if (c.rfind("d2client.stash", 0) == 0 || c.find("_item") != std::string::npos || c.rfind("d2game", 0) == 0)
                checks.push_back(c);
        EXPECT_EQ(checks, kExpectedChecks);
        bool commandSiteChanged = false;
        for (const CodeChange& c : run.changes) {
            for (const char* site : kStashSites) EXPECT_NE(c.site, site);
            commandSiteChanged = commandSiteChanged || c.site == "d2game.command_call";
        }
        EXPECT_EQ(commandSiteChanged, std::string(plugin) == "VelmoraDormant.dll");
        ExpectTheGamesOwnHandling(run);
    }
}

// Without the plug-in, a site poked with bytes that lose what the game still uses fails its own check;
// every other check of the run still passes.
TEST(StashSites, AChangeThatLosesARegisterOrTheStackFailsItsCheck)
{
    const PokedSite cases[] = {
        // the button draw's result lost
        {"D2Client.dll", "0x99A55", "31C0909090", {"draw_stash"}, "d2client.stash_buttons", "eax "},
        // the clicks' arguments dropped without the call, and the message register lost
        {"D2Client.dll", "0x9B8A5", "83C40831ED", {"stash_press"}, "d2client.stash_press", "ebp "},
        {"D2Client.dll", "0x9B6D8", "83C40831DB", {"stash_release"}, "d2client.stash_release", "ebx "},
        // the routine's end that loses a register its caller keeps
        {"D2Client.dll", "0x8CC3A", "31DB81C404010000C3", {"stash_window_end"}, "d2client.stash_window", "ebx "},
        // the walk's calls, balanced but losing esi (the first: and ending the walk)
        {"D2Client.dll", "0x8D433", "5831F631C0", {"walk_items"}, "d2client.first_item", "esi "},
        {"D2Client.dll", "0x8D4CA", "5831F631C0", {"walk_items"}, "d2client.next_item", "esi "},
        // a handled word that ends the handler with a callee-saved register lost
        {"D2Game.dll", "0xCC983", "5E31C05B31F6C20800", {"send_command", "0x011A"}, "d2game.message_3a", "esi "},
    };
    ExpectEachPokeFailsItsCheck("stash_sites_lost", kStashWorld, cases);
}

// What the stubs' handled paths must do, played by bytes poked at each site without the plug-in: the
// click routines left with their registers popped (the call's two arguments dropped first; the stubs
// also drop their return address), and the handler of 0x3A left with pop esi, eax = 0, pop ebx, `ret 8`
// (the stub also pops the edi the site pushed). The caller's check passes, the inner site's check never
// runs, nor does the game's own handling.
TEST(StashSites, AHandledEventLeavesTheGamesRoutineAtOnce)
{
    const struct {
        const char* module;
        const char* offset;
        const char* poke;
        std::vector<std::string> run;
        const char* check;
        const char* record;      // the routine's record
        int result;              // what the game's routine answers (-1: the stub's own business)
        const char* notCalled;   // the game's own handling
    } cases[] = {
        {"D2Client.dll", "0x9B8A5", "83C4085F5E5D5BC20400", {"stash_press"}, "d2client.stash_mouse",
         "D2Client+0x9B800", -1, "D2Client::D2ClickOnStashButton"},
        {"D2Client.dll", "0x9B6D8", "83C4085F5E5D5B59C20400", {"stash_release"}, "d2client.stash_mouse",
         "D2Client+0x9B600", -1, "D2Client::D2ClickOnStashButton"},
        {"D2Game.dll", "0xCC983", "5E31C05BC20800", {"send_command", "0x011A"}, "d2game.message_3a",
         "D2Game+0xCC900", 0, "D2Game+0xCCA00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        std::vector<std::string> commands = {"--no-plugin", "--set", "player", "--poke", c.module, c.offset, c.poke,
                                             "--run"};
        commands.insert(commands.end(), c.run.begin(), c.run.end());
        GameRun run = RunGameIn("stash_sites_handled", commands);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(PassedChecks(run.verdicts), (std::vector<std::string>{c.check}));
        EXPECT_TRUE(run.callsTo(c.notCalled).empty());
        auto record = run.callsTo(c.record);
        ASSERT_EQ(record.size(), 1u);
        if (c.result >= 0) {
            EXPECT_EQ(record[0].result, static_cast<std::uint32_t>(c.result));
        }
    }
}

// Shift is the world's: GetKeyState answers a held key as negative, and nothing else as held.
TEST(StashControls, GetKeyStateAnswersTheWorldsKeys)
{
    standin_reset_world();
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    standin_set_key(VK_SHIFT, 1);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    standin_reset_world();
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST(StashControls, ShiftIsSetFromTheCommandLineAndPopupsAreRecordedWithTheirTexts)
{
    GameRun run = RunGameIn("stash_controls", {"--no-plugin", "--set", "key", "16", "1", "--run", "draw_stash"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ClearInProcessRecords();
    HMODULE d2win = LoadLibraryA("D2Win.dll");
    ASSERT_NE(d2win, nullptr);
    auto popup = reinterpret_cast<void(__fastcall*)(const wchar_t*, DWORD, DWORD, DWORD, DWORD)>(
        reinterpret_cast<void*>(GetProcAddress(d2win, MAKEINTRESOURCEA(10085))));
    ASSERT_NE(popup, nullptr);
    popup(L"P\u00E1gina anterior", 376, 323, 0, 1);
    auto popups = InProcessRecords().callsTo("D2Win::D2PrintPopup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].wide(0), u"P\u00E1gina anterior");
    EXPECT_EQ(popups[0].arg(1), 376u);
    EXPECT_EQ(popups[0].arg(2), 323u);
    EXPECT_EQ(popups[0].arg(4), 1u);
}

}  // namespace
