// Game.exe around the sites of the damage capture and the custom messages: a change there that loses a
// register fails the site's check, and the default plug-in, which leaves those installers dormant, lets
// a hit go by without a message or a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"

namespace {

// A player and a monster (id 7) beside it, three clients, a fire hit of 0x600.
const std::vector<std::string> kHitWorld = {
    "--set", "player",  "--set", "position", "327680000", "327680000", "--set", "unit", "1", "19", "7",
    "327811072", "327680000", "--set", "clients", "3", "--set", "damage", "0", "1536", "0", "0", "0", "0", "1536"};

TEST(DamageSites, AChangeThatLosesARegisterFailsItsCheck)
{
    const struct {
        const char* module;
        const char* offset;
        const char* poke;
        std::vector<std::string> run;
        const char* check;
        const char* detail;
    } cases[] = {
        // esi and ebp popped the wrong way round
        {"D2Game.dll", "0xDE36C", "5F5D5E5B59", {"hit", "unit:7"}, "d2game.damage", "esi "},
        // the word shifted by 4 instead of 8
        {"D2Game.dll", "0xCC983", "C1EE04578BF8", {"send_command", "0x1234"}, "d2game.command", "esi "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        std::vector<std::string> commands = kHitWorld;
        commands.insert(commands.end(), {"--no-plugin", "--poke", c.module, c.offset, c.poke, "--run"});
        commands.insert(commands.end(), c.run.begin(), c.run.end());
        GameRun run = RunGameIn("damage_sites_lost", commands);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.verdicts.size(), 1u);
        EXPECT_EQ(run.verdicts[0].check, c.check);
        EXPECT_FALSE(run.verdicts[0].ok);
        EXPECT_NE(run.verdicts[0].detail.find(c.detail), std::string::npos) << run.verdicts[0].detail;
    }
}

TEST(DamageSites, TheDefaultPluginLeavesAHitWithoutMessageOrNumber)
{
    std::vector<std::string> commands = kHitWorld;
    commands.insert(commands.end(), {"--set", "tick", "5000", "--run", "hit", "unit:7", "--run", "receive_messages",
                                     "--run", "draw_control_panel", "--report-changes"});
    GameRun run = RunGameIn("damage_sites_default", commands);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const Verdict& v : run.verdicts)
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
    EXPECT_EQ(run.verdicts.front().check, "d2game.damage");
    for (const CodeChange& c : run.changes) {
        EXPECT_NE(c.site, "d2game.damage_epilogue");
        EXPECT_NE(c.site, "d2client.custom_message_jump");
        EXPECT_NE(c.site, "d2game.command_call");
    }
    EXPECT_TRUE(run.messages.empty());
    EXPECT_TRUE(run.callsTo("D2Game::VD2SendPacketToClient").empty());
    EXPECT_TRUE(run.callsTo("D2Win::D2PrintString").empty());
}

}  // namespace
