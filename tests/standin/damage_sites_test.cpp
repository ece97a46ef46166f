// Game.exe around the sites of the damage capture and the custom messages: a change there that loses a
// register fails the site's check, and the default plug-in, which leaves those installers dormant, lets
// a hit go by without a message or a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"
#include "poked_sites.h"

namespace {

// A player and a monster (id 7) beside it, three clients, a fire hit of 0x600.
const std::vector<std::string> kHitWorld = {
    "--set", "player",  "--set", "position", "327680000", "327680000", "--set", "unit", "1", "19", "7",
    "327811072", "327680000", "--set", "clients", "3", "--set", "damage", "0", "1536", "0", "0", "0", "0", "1536"};

TEST(DamageSites, AChangeThatLosesARegisterFailsItsCheck)
{
    const PokedSite cases[] = {
        // esi and ebp popped the wrong way round
        {"D2Game.dll", "0xDE36C", "5F5D5E5B59", {"hit", "unit:7"}, "d2game.damage", "esi "},
        // the word shifted by 4 instead of 8
        {"D2Game.dll", "0xCC983", "C1EE04578BF8", {"send_command", "0x1234"}, "d2game.command", "esi "},
    };
    ExpectEachPokeFailsItsCheck("damage_sites_lost", kHitWorld, cases);
}

TEST(DamageSites, TheDefaultPluginLeavesAHitWithoutMessageOrNumber)
{
    std::vector<std::string> commands = kHitWorld;
    commands.insert(commands.end(), {"--set", "tick", "5000", "--run", "hit", "unit:7", "--run", "receive_messages",
                                     "--run", "draw_control_panel", "--report-changes"});
    GameRun run = RunGameIn("damage_sites_default", commands);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const Verdict& v : run.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
    }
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

// The road of a hit through Game.exe with the variant that runs the dormant capture and custom messages:
// the server's damage routine, one message per client, the client's dispatch, the number drawn above the
// monster in the next frame in fire's colour, rising over the frames after.
TEST(DamageSites, TheVariantDrawsAHitAboveItsMonsterOnTheNextFrame)
{
    std::vector<std::string> commands = {"--plugin", "VelmoraDormant.dll"};
    commands.insert(commands.end(), kHitWorld.begin(), kHitWorld.end());
    commands.insert(commands.end(),
                    {"--set", "tick", "5000", "--run", "receive_messages", "--run", "hit", "unit:7", "--run",
                     "draw_control_panel", "--mark", "frame-2", "--set", "tick", "5100", "--run", "receive_messages",
                     "--run", "draw_control_panel", "--mark", "frame-3", "--set", "tick", "5200", "--run",
                     "receive_messages", "--run", "draw_control_panel", "--report-changes"});
    GameFolderOptions options;
    options.pluginFile = "VelmoraDormant.dll";
    GameRun run = RunGameIn("damage_sites_variant", commands, options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    std::vector<std::string> checks;
    for (const Verdict& v : run.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
        if (v.check.rfind("d2client.globe", 0) != 0) checks.push_back(v.check);
    }
    EXPECT_EQ(checks, (std::vector<std::string>{"d2game.damage", "d2client.control_panel", "d2client.custom_message",
                                                "d2client.control_panel", "d2client.control_panel"}));
    std::vector<std::string> sites;
    for (const CodeChange& c : run.changes)
        if (c.module == "D2Game.dll" || c.offset == 0xAE895) sites.push_back(c.site);
    EXPECT_EQ(sites, (std::vector<std::string>{"d2client.custom_message_jump", "d2game.command_call",
                                               "d2game.damage_epilogue"}));

    ASSERT_EQ(run.messages.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.messages[i].client, i + 1);
        ASSERT_EQ(run.messages[i].bytes.size(), 36u);
        EXPECT_EQ(run.messages[i].bytes[0x0C], i + 1);
        EXPECT_EQ(run.messages[i].bytes[0x20], 1) << "fire";
        EXPECT_EQ(run.messages[i].bytes[0x21], 1) << "a monster";
    }
    auto handled = run.callsTo("D2Client+0xAE800");
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].result, 1u);

    auto prints = run.callsTo("D2Win::D2PrintString");
    ASSERT_EQ(prints.size(), 2u) << "nothing in the frame of the hit, then one number a frame";
    for (const RecordedCall& p : prints) {
        EXPECT_EQ(p.wide(0), u"6");
        EXPECT_EQ(p.arg(3), 1u) << "fire's colour";
        EXPECT_NE(p.arg(1), 390u) << "above the monster, not the player";
        EXPECT_EQ(p.arg(1), prints[0].arg(1));
    }
    EXPECT_EQ(static_cast<std::int32_t>(prints[0].arg(2) - prints[1].arg(2)), 10) << "rising 10 pixels in 100 ms";
}

// What the variant's InstallCustomPackets and InstallDamageCapture find at their sites: the two unchecked
// fields are written whatever they hold, the checked bytes stop the game with "Memory Warning" when they
// are not the game's.
TEST(DamageSites, TheUncheckedFieldsTakeAnyBytesAndTheCheckedOnesStopTheGame)
{
    const struct {
        const char* module;
        const char* offset;
        const char* poke;
        int exitCode;
        const char* changedSite;  // holds the plug-in's bytes in the end (exit 0)
    } cases[] = {
        {"D2Client.dll", "0xAE896", "00000000", 0, "d2client.custom_message_jump"},
        {"D2Game.dll", "0xCC985", "11223344", 0, "d2game.command_call"},
        {"D2Game.dll", "0xCC983", "90", 1, nullptr},
        {"D2Game.dll", "0xCC984", "90", 1, nullptr},
        {"D2Game.dll", "0xDE36C", "C3", 1, nullptr},
        {"D2Game.dll", "0xDE36F", "00", 1, nullptr},
    };
    GameFolderOptions options;
    options.pluginFile = "VelmoraDormant.dll";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.module) + c.offset);
        GameRun run = RunGameIn("damage_sites_bytes", {"--plugin", "VelmoraDormant.dll", "--poke", c.module, c.offset,
                                                       c.poke, "--report-changes"},
                                options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.boxes.empty());
            bool changed = false;
            for (const CodeChange& change : run.changes) changed = changed || change.site == c.changedSite;
            EXPECT_TRUE(changed);
        } else {
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0].title, "Memory Warning");
        }
    }
}

}  // namespace
