// The shipped stash scenarios, end to end through Game.exe: the stash variant's buttons in the stand-in's
// stash window, a click that becomes message 0x3A, the server's page change with its update messages,
// the client's window on the new page; and the same commands without the plug-in, the game's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "game_folder.h"
#include "png_io.h"
#include "process.h"
#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

// The trace's events of one kind, by frame.
std::vector<std::vector<json>> ByFrame(const ScenarioRun& run, const std::string& kind)
{
    std::vector<std::vector<json>> frames;
    for (const json& e : run.trace) {
        if (e.value("event", "") == "frame") frames.emplace_back();
        else if (e.value("event", "") == "end") break;
        else if (!frames.empty() && e.value("event", "") == kind) frames.back().push_back(e);
    }
    return frames;
}

std::vector<json> Calls(const std::vector<json>& events, const std::string& routine)
{
    std::vector<json> found;
    for (const json& e : events)
        if (e.value("routine", "") == routine) found.push_back(e);
    return found;
}

// The bytes of the frame's messages in one direction ("3A 1A 00").
std::vector<std::string> Messages(const std::vector<json>& events, const std::string& direction)
{
    std::vector<std::string> found;
    for (const json& e : events)
        if (e.value("direction", "") == direction) found.push_back(e.value("bytes", ""));
    return found;
}

// The serials the stash window shows: the items on the stash page of the player's chain.
std::set<unsigned> StashSerials(const std::vector<json>& listed)
{
    std::set<unsigned> serials;
    for (const json& e : listed)
        if (e.value("page", 0) == 4) serials.insert(e.value("serial", 0u));
    return serials;
}

std::string Label(const std::vector<json>& calls)
{
    auto printed = Calls(calls, "D2Win::D2PrintString");
    return printed.size() == 1 ? printed[0]["args"][0].get<std::string>() : "(" + std::to_string(printed.size()) + " prints)";
}

void ExpectEveryCheckPassed(const ScenarioRun& run, const std::set<std::string>& required)
{
    std::set<std::string> seen;
    for (const json& c : run.trace)
        if (c.value("event", "") == "check") {
            EXPECT_TRUE(c.value("ok", false)) << c.dump();
            seen.insert(c.value("site", ""));
        }
    for (const std::string& check : required) EXPECT_TRUE(seen.count(check)) << check;
}

const std::set<std::string> kStashChecks = {"d2client.stash_buttons", "d2client.stash_mouse", "d2client.stash_window",
                                            "d2client.first_item",    "d2client.next_item",   "d2game.message_3a",
                                            "d2game.open",            "d2game.save_player",   "d2client.custom_message"};

bool Near(const dc6::Rgba& p, int r, int g, int b) { return std::abs(p.r - r) < 8 && std::abs(p.g - g) < 8 && std::abs(p.b - b) < 8; }

TEST(StashScenario, AClickOnNextPageMovesTheServersPageAndTheWindowFollows)
{
    const ScenarioRun run = RunScenario("stash_next_page", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/stash-next-page.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.events("exit").size(), 1u) << run.output;
    EXPECT_EQ(run.events("exit")[0].value("code", -1), 0);
    ExpectEveryCheckPassed(run, kStashChecks);

    const auto calls = ByFrame(run, "call");
    const auto messages = ByFrame(run, "message");
    const auto listed = ByFrame(run, "listed_item");
    ASSERT_EQ(calls.size(), 5u);

    // Page 0 read back from the extended file, then page 1 after the click; the other pages' items stay away.
    EXPECT_EQ(Label(calls[0]), "N\u00FAmero de p\u00E1ginas (personal): 1");
    EXPECT_EQ(StashSerials(listed[0]), (std::set<unsigned>{701, 702}));
    EXPECT_TRUE(Calls(calls[0], "D2Win::D2PrintPopup").empty()) << "the mouse is beside the buttons";

    // The mouse over next page: its tooltip above the button.
    auto popups = Calls(calls[1], "D2Win::D2PrintPopup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]["args"][0], "P\u00E1gina siguiente");
    EXPECT_EQ(popups[0]["args"][1], 296);
    EXPECT_EQ(popups[0]["args"][2], 283);

    // The press: the button's pressed frame, the sound, nothing sent yet; the game's click never runs.
    auto buttons = Calls(calls[2], "D2Gfx::D2DrawImage");
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[1]["args"][0]["frame"], 3);
    EXPECT_EQ(buttons[1]["args"][1], 280);
    EXPECT_EQ(buttons[1]["args"][2], 315);
    EXPECT_EQ(Calls(calls[2], "D2Client::VD2PlaySound").size(), 1u);
    EXPECT_TRUE(Messages(messages[2], "to_server").empty());
    for (const auto& frame : calls) EXPECT_TRUE(Calls(frame, "D2Client::D2ClickOnStashButton").empty());

    // The release sends next page; the server's handler takes it as the stash's (0) and answers with the
    // page's updates.
    EXPECT_EQ(Messages(messages[3], "to_server"), std::vector<std::string>{"3A 1A 00"});
    auto handler = Calls(calls[3], "D2Game+0xCC900");
    ASSERT_EQ(handler.size(), 1u);
    EXPECT_EQ(handler[0].value("result", 9u), 0u);
    EXPECT_TRUE(Calls(calls[3], "D2Game+0xCCA00").empty()) << "the game's own handling";
    const auto updates = Messages(messages[3], "to_client");
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].substr(0, 5), "9D 18") << "the page";
    EXPECT_EQ(updates[1].substr(0, 5), "9D 1A") << "its name";

    // The next frame handles them: the label and page 1's items.
    EXPECT_EQ(Calls(calls[4], "D2Client+0xAE800").size(), 2u);
    EXPECT_EQ(Label(calls[4]), "N\u00FAmero de p\u00E1ginas (personal): 2");
    EXPECT_EQ(StashSerials(listed[4]), (std::set<unsigned>{703, 704}));

    // The pictures: the tooltip's box, the items in their cells of the grid (left 360, top 115, 29 pixels).
    const dc6::Image tooltip = sprites::decode_png(sprites::read_file(run.picture(1)));
    EXPECT_TRUE(Near(tooltip.at(220, 280), 0, 0, 0) || tooltip.at(220, 280).r < 20) << "the box's dark";
    const dc6::Image page1 = sprites::decode_png(sprites::read_file(run.picture(4)));
    const dc6::Image page0 = sprites::decode_png(sprites::read_file(run.picture(0)));
    const int cell04x = 360 + 3 * 29 + 3, cell04y = 115 + 2 * 29 + 3;  // item 704 at (3, 2)
    EXPECT_TRUE(Near(page1.at(cell04x, cell04y), 58, 48, 96));
    EXPECT_FALSE(Near(page0.at(cell04x, cell04y), 58, 48, 96));
    EXPECT_TRUE(Near(page0.at(360 + 3, 115 + 3), 58, 48, 96)) << "item 701 at (0, 0) on page 0";
    // 701 is of class 12, 2 x 4 cells: it covers them all, the lines between them included, and no more.
    EXPECT_TRUE(Near(page0.at(360 + 29 + 14, 115 + 3 * 29 + 14), 58, 48, 96)) << "its last cell (1, 3)";
    EXPECT_TRUE(Near(page0.at(360 + 28, 115 + 2 * 29 + 28), 58, 48, 96)) << "between its cells";
    EXPECT_FALSE(Near(page0.at(360 + 2 * 29 + 14, 115 + 14), 58, 48, 96)) << "cell (2, 0) is free";
    EXPECT_FALSE(Near(page0.at(360 + 14, 115 + 4 * 29 + 14), 58, 48, 96)) << "cell (0, 4) is free";
    EXPECT_FALSE(Near(page1.at(360 + 3, 115 + 3), 58, 48, 96));
}

TEST(StashScenario, WithoutThePluginTheSameCommandsAreTheGamesOwn)
{
    const ScenarioRun run = RunScenario("stash_no_plugin", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/stash-next-page.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The commands the scenario gave Game.exe, with no plug-in in place of the stash variant.
    std::istringstream lines(ReadFileText(run.outDir + "\\game-commands.txt"));
    std::ostringstream bare;
    int replaced = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("--plugin ", 0) == 0) {
            line = "--no-plugin";
            ++replaced;
        }
        bare << line << "\n";
    }
    ASSERT_EQ(replaced, 1);
    const std::string folder = run.outDir + "\\game";
    for (const char* file : {"Tirana.d2s", "Tirana.d2x"}) DeleteFileA((folder + "\\Save\\" + file).c_str());
    RemoveSharedStashFiles(folder + "\\Save");
    std::ofstream(folder + "\\bare-commands.txt", std::ios::binary) << bare.str();
    GameRun game = RunGame(folder, {"--commands", folder + "\\bare-commands.txt"});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    std::set<std::string> seen;
    for (const Verdict& v : game.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        seen.insert(v.check);
    }
    for (const char* check : {"d2client.stash_buttons", "d2client.stash_press", "d2client.stash_release",
                              "d2client.stash_mouse", "d2client.stash_window", "d2client.first_item",
                              "d2client.next_item", "d2game.command", "d2game.message_3a", "d2game.open"})
        EXPECT_TRUE(seen.count(check)) << check;
    EXPECT_TRUE(game.changes.empty());
    // The click is the game's; the page commands of the set-up reach the game's own handling; no page,
    // no button, no label, no update.
    EXPECT_EQ(game.callsTo("D2Client::D2ClickOnStashButton").size(), 2u);
    EXPECT_EQ(game.callsTo("D2Game+0xCCA00").size(), 4u);
    EXPECT_TRUE(game.callsTo("D2Gfx::D2DrawImage").empty());
    EXPECT_TRUE(game.callsTo("D2Win::D2PrintString").empty());
    // The client hears of its character and items from the game, and of no page.
    for (const NetMessage& m : game.messages)
        if (m.direction == "to_client") {
            EXPECT_NE(m.bytes.at(0), 0x9D) << HexBytes(m.bytes);
        }
}

TEST(StashScenario, ShiftWithNextIndexGoesToTheHundredthPage)
{
    const ScenarioRun run = RunScenario("stash_shift_index", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/stash-shift-index.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectEveryCheckPassed(run, kStashChecks);
    const auto calls = ByFrame(run, "call");
    const auto messages = ByFrame(run, "message");
    const auto listed = ByFrame(run, "listed_item");
    ASSERT_EQ(calls.size(), 3u);
    auto popups = Calls(calls[0], "D2Win::D2PrintPopup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]["args"][0], "Siguientes 10 p\u00E1ginas, total 100 p\u00E1ginas");
    EXPECT_EQ(Messages(messages[1], "to_server"), std::vector<std::string>{"3A 22 00"}) << "NextMainIndex, 34";
    EXPECT_EQ(Label(calls[2]), "N\u00FAmero de p\u00E1ginas (personal): 100");
    EXPECT_TRUE(StashSerials(listed[2]).empty()) << "page 99 is new";
}

}  // namespace
