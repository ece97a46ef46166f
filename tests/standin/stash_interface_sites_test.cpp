// The stash window's sites and the server's command site with the multi-page stash installed, played by
// Game.exe: a variant with the stash's installer and the custom messages, loaded as VelmoraDormant.dll.
// A click on a button takes each stub's handled path and sends its command; the server, whose
// character has no pages in this world, answers it as the stash's without effect.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_folder.h"
#include "records.h"
#include "stash_game.h"

namespace {

std::vector<std::string> StashWorld(const char* mouseX, const char* mouseY)
{
    // --thread first: the plug-in loads before the world's player exists, as a launcher loads it before any
    // game (into a running game the stash does not install)
    return {"--thread", "--set", "player", "--set", "item", "13", "0", "1", "3", "2", "0", "0", "--set", "item", "13", "0",
            "1", "4", "2", "0", "0", "--set", "screen", "800", "600",
            "--set", "var", "D2Client.dll", "0x11B9A0", "400", "--set", "var", "D2Client.dll", "0x11B9A4", "0",
            "--set", "var", "D2Client.dll", "0x11B828", mouseX, "--set", "var", "D2Client.dll", "0x11B824", mouseY,
            "--set", "var", "D2Client.dll", "0x11C700", "7", "--set", "var", "D2Client.dll", "0x11C704", "8",
            "--set", "var", "D2Client.dll", "0x11C708", "9", "--set", "var", "D2Client.dll", "0x11C76C", "10",
            "--run", "load_interface", "--run", "draw_stash", "--run", "stash_press", "--run", "stash_release",
            "--run", "stash_window_end", "--run", "walk_items", "--run", "send_command", "0x011A", "--report-changes"};
}

GameRun RunStashVariant(const char* name, const char* mouseX, const char* mouseY)
{
    GameFolderOptions options;
    options.pluginFile = "VelmoraStash.dll";
    const std::string folder = MakeGameFolder(name, options);
    EXPECT_TRUE(CopyFileA((folder + "\\VelmoraStash.dll").c_str(), (folder + "\\VelmoraDormant.dll").c_str(),
                          FALSE));
    std::vector<std::string> commands = {"--plugin", "VelmoraDormant.dll"};
    for (const std::string& c : StashWorld(mouseX, mouseY)) commands.push_back(c);
    return RunGame(folder, commands);
}

void ExpectEveryCheckPassed(const GameRun& run, const std::set<std::string>& required)
{
    std::set<std::string> seen;
    for (const Verdict& v : run.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        seen.insert(v.check);
    }
    for (const std::string& check : required) EXPECT_TRUE(seen.count(check)) << check;
}

TEST(StashInterfaceSites, AClickOnAButtonTakesEveryStubsHandledPath)
{
    GameRun run = RunStashVariant("stash_interface_click", "370", "300");  // the next-page button
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    std::set<std::string> changed;
    for (const CodeChange& c : run.changes) changed.insert(c.site);
    for (const char* site : {"d2client.stash_buttons_call", "d2client.stash_press_call", "d2client.stash_release_call",
                             "d2client.stash_window_end", "d2client.first_item_call", "d2client.next_item_call",
                             "d2game.command_call"})
        EXPECT_TRUE(changed.count(site)) << site;
    // The press and the release end their routines with the mouse stashed; the game's click never runs.
    ExpectEveryCheckPassed(run, {"d2client.stash_buttons", "d2client.stash_mouse", "d2client.stash_window",
                                 "d2client.first_item", "d2client.next_item", "d2game.message_3a"});
    EXPECT_TRUE(run.callsTo("D2Client::D2ClickOnStashButton").empty());
    auto press = run.callsTo("D2Client+0x9B800");
    ASSERT_EQ(press.size(), 1u);
    ASSERT_EQ(press[0].seen.size(), 2u);
    EXPECT_EQ(press[0].seen[0].value, 1u) << "the press state";
    EXPECT_EQ(press[0].seen[1].value, 1u) << "the message released as handled";
    EXPECT_EQ(run.callsTo("D2Client::VD2PlaySound").size(), 1u);
    auto release = run.callsTo("D2Client+0x9B600");
    ASSERT_EQ(release.size(), 1u);
    ASSERT_EQ(release[0].seen.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(release[0].seen[i].value, 0u) << "release word " << i;

    // The buttons, the tooltip of the one under the mouse, the label of a character without pages.
    EXPECT_EQ(run.callsTo("D2Gfx::D2DrawImage").size(), 4u);
    auto popups = run.callsTo("D2Win::D2PrintPopup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].wide(0), u"P\u00E1gina siguiente");
    auto label = run.callsTo("D2Win::D2PrintString");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].wide(0), u"NO_SELECTED_PAGE");
    EXPECT_EQ(label[0].arg(1), 440u);
    EXPECT_EQ(label[0].arg(2), 103u);

    // The release's next page and the sent 0x011A both reach the server as the stash's: its handler ends
    // with 0, the game's own handling never runs.
    std::vector<std::string> sent;
    for (const NetMessage& m : run.messages)
        if (m.direction == "to_server") sent.push_back(HexBytes(m.bytes));
    EXPECT_EQ(sent, (std::vector<std::string>{"3A 1A 00", "3A 1A 01"}));
    auto handler = run.callsTo("D2Game+0xCC900");
    ASSERT_EQ(handler.size(), 2u);
    for (const RecordedCall& h : handler) EXPECT_EQ(h.result, 0u);
    EXPECT_TRUE(run.callsTo("D2Game+0xCCA00").empty());

    // The walk: the inventory's two items, no page holds any.
    EXPECT_EQ(run.callsTo("D2Client+0x8D580").size(), 2u);
}

// Ctrl and a click on any page button asks for the other row: from a personal page (or none yet) the
// shared row's first page, command 28.
TEST(StashInterfaceSites, CtrlAndAClickAsksForTheSharedRow)
{
    GameFolderOptions options;
    options.pluginFile = "VelmoraStash.dll";
    const std::string folder = MakeGameFolder("stash_interface_ctrl", options);
    ASSERT_TRUE(CopyFileA((folder + "\\VelmoraStash.dll").c_str(), (folder + "\\VelmoraDormant.dll").c_str(), FALSE));
    std::vector<std::string> commands = {"--plugin", "VelmoraDormant.dll", "--set", "key", "17", "1"};
    for (const std::string& c : StashWorld("370", "300")) commands.push_back(c);
    GameRun run = RunGame(folder, commands);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> sent;
    for (const NetMessage& m : run.messages)
        if (m.direction == "to_server") sent.push_back(HexBytes(m.bytes));
    EXPECT_EQ(sent, (std::vector<std::string>{"3A 1C 00", "3A 1A 01"}));
    EXPECT_TRUE(run.callsTo("D2Client::D2PrintGameString").empty()) << "nothing to tell";
}

// A client whose folder's shared file another game holds uploads none; when its player reaches for the shared
// row, with no game of this process to refuse it, the stash window tells why (once).
TEST(StashInterfaceSites, CtrlAndAClickTellsWhyTheFoldersSharedRowIsNotThere)
{
    const StashGame g = MakeStashGame("stash_interface_ctrl_held");
    ASSERT_EQ(RunGame(g.dir, g.withoutPlugin("Tirana") + Args{"--save-character", "--end-game"}).exitCode, 0);
    ASSERT_TRUE(CopyFileA((g.dir + "\\VelmoraStash.dll").c_str(), (g.dir + "\\VelmoraDormant.dll").c_str(), FALSE));
    HANDLE lock = CreateFileA((g.save + "#shared softcore expansion.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    std::vector<std::string> commands = {"--plugin", "VelmoraDormant.dll", "--set", "save-folder", g.save, "--set",
                                         "key", "17", "1"};
    for (const std::string& c : StashWorld("370", "300")) {
        if (c == "load_interface")  // after its "--run": the upload point first, for the player's name
            commands.insert(commands.end() - 1, {"--set", "player-name", "Tirana", "--run", "character_file"});
        commands.push_back(c);
    }
    commands.insert(commands.end() - 1, {"--run", "stash_press", "--run", "stash_release"});
    GameRun run = RunGame(g.dir, commands);
    CloseHandle(lock);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto told = run.callsTo("D2Client::D2PrintGameString");
    ASSERT_EQ(told.size(), 1u) << "told once, for two clicks";
    EXPECT_EQ(told[0].wide(0).rfind(u"El cofre compartido de tu carpeta est\u00E1 abierto en otra partida", 0), 0u);
}

TEST(StashInterfaceSites, AClickBesideTheButtonsIsTheGamesOwn)
{
    GameRun run = RunStashVariant("stash_interface_miss", "10", "10");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectEveryCheckPassed(run, {"d2client.stash_buttons", "d2client.stash_press", "d2client.stash_release",
                                 "d2client.stash_mouse", "d2client.stash_window"});
    EXPECT_EQ(run.callsTo("D2Client::D2ClickOnStashButton").size(), 2u);
    EXPECT_TRUE(run.callsTo("D2Client::VD2PlaySound").empty());
    EXPECT_TRUE(run.callsTo("D2Win::D2PrintPopup").empty());
    auto release = run.callsTo("D2Client+0x9B600");
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].seen[0].value, 7u);
    EXPECT_EQ(release[0].seen[3].value, 10u);
}

}  // namespace
