// The road of a hit through the stand-in's own code: the server's damage routine (D2Game+0xDE0C0), the
// network, the client's handling of message 0x9D (D2Client+0xAE800) and the server's handler of the
// client's message 0x3A (D2Game+0xCC900), without the plug-in and with its dormant InstallDamageCapture
// and InstallCustomPackets. The after-site checks pass both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "child.h"
#include "features/damage_list.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/startup.h"
#include "host/switches.h"
#include "records.h"
#include "standin.h"

namespace {

constexpr std::uint32_t MonsterId = 7;
constexpr std::uint32_t PlayerX = 5000u << 16, PlayerY = 5000u << 16;

// A player, a monster 2 map units right of it, three clients, fire 0x500 of a 0x600 hit.
void* World()
{
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    standin_set_position(player, PlayerX, PlayerY);
    standin_set_stat(player, 6, 0, 100 << 8);
    void* monster = standin_add_unit(STANDIN_UNIT_MONSTER, 19, MonsterId);
    standin_set_position(monster, PlayerX + (2 << 16), PlayerY);
    standin_set_stat(monster, 6, 0, 0x4000);
    standin_set_net_clients(3);
    standin_set_damage(0x100, 0x500, 0, 0, 0, 0, 0x600);
    standin_set_tick(5000);
    return monster;
}

// A hit, the client's frame, a command word the stash does not know.
void Play(void* monster)
{
    standin_run("hit", reinterpret_cast<std::uintptr_t>(monster));
    standin_run("receive_messages", 0);
    standin_run("draw_control_panel", 0);
    standin_run("send_command", 0x1234);
}

const std::vector<std::string> RoadChecks = {
    "d2game.damage",         "d2client.custom_message", "d2client.globe_draw_1",  "d2client.globe_draw_2",
    "d2client.globe_draw_3", "d2client.globe_draw_4",   "d2client.control_panel", "d2game.command", "d2game.message_3a"};

std::vector<std::string> CheckNames(const std::vector<Verdict>& verdicts)
{
    std::vector<std::string> names;
    for (const Verdict& v : verdicts) {
        names.push_back(v.check);
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
    }
    return names;
}

std::uint32_t WordOf(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    if (bytes.size() >= offset + 4) std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

void ExpectTheGamesOwnCommandHandling(const ChildResult& child)
{
    auto own = child.callsTo("D2Game+0xCCA00");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].arg(0), 0x34u) << "the code";
    EXPECT_EQ(own[0].arg(1), 0x12u) << "the argument";
    auto handler = child.callsTo("D2Game+0xCC900");
    ASSERT_EQ(handler.size(), 1u);
    EXPECT_EQ(handler[0].result, 1u);
}

TEST(DamageRoad, WithoutThePluginAHitSendsNothingAndTheGameHandlesItsOwnMessages)
{
    ChildResult child = RunChild("bare", [] {
        LoadLibraryA("D2Client.dll");
        LoadLibraryA("D2Game.dll");
        void* monster = World();
        const std::uint8_t message[36] = {0x9D, 0x20, 0x24};
        standin_net_send_to_client(standin_net_client(0), message, sizeof message);
        Play(monster);
        std::printf("life %d\n", standin_stat(monster, 6, 0));
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(CheckNames(child.verdicts), RoadChecks);
    EXPECT_TRUE(child.changes.empty());
    EXPECT_NE(child.output.find("life 14848"), std::string::npos) << "0x4000 - 0x600";
    EXPECT_TRUE(child.callsTo("D2Game::VD2SendPacketToClient").empty());
    auto own = child.callsTo("D2Client+0xAE900");
    ASSERT_EQ(own.size(), 1u) << "the game's own handling of message 0x9D";
    auto handled = child.callsTo("D2Client+0xAE800");
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].result, 0u);
    EXPECT_TRUE(child.callsTo("D2Win::D2PrintString").empty());
    ExpectTheGamesOwnCommandHandling(child);
    ASSERT_EQ(child.messages.size(), 2u);
    EXPECT_EQ(child.messages[1].direction, "to_server");
    EXPECT_EQ(child.messages[1].bytes, (std::vector<std::uint8_t>{0x3A, 0x34, 0x12}));
    EXPECT_EQ(child.messages[1].outcome, "delivered");
}

TEST(DamageRoad, WithTheCaptureAndTheCustomMessagesAHitBecomesANumberAboveItsUnit)
{
    ChildResult child = RunChild("installed", [] {
        InitializeModules();
        OpenCodeSections();
        void* monster = World();
        InstallInterfaceHooks();
        InstallDamageCapture();
        InstallCustomPackets();
        Play(monster);
        D2Client::D2SendToServer3(0x3A, 0x0531);  // the plug-in's own send, as the stash's commands go
        std::printf("entries %u\n", static_cast<unsigned>(DamageList.size()));
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::vector<std::string> checks = RoadChecks;
    checks.insert(checks.end(), {"d2game.command", "d2game.message_3a"});
    EXPECT_EQ(CheckNames(child.verdicts), checks);
    std::vector<std::string> changed;
    for (const CodeChange& c : child.changes)
        if (c.module != "D2Win.dll" && c.site != "d2client.draw_damage_call" && c.site.find("interface") == std::string::npos)
            changed.push_back(c.site);
    EXPECT_EQ(changed, (std::vector<std::string>{"d2client.custom_message_jump", "d2game.command_call",
                                                 "d2game.damage_epilogue"}));

    // One report per client, through the game's own send.
    ASSERT_EQ(child.callsTo("D2Game::VD2SendPacketToClient").size(), 3u);
    std::vector<NetMessage> toClients;
    for (const NetMessage& m : child.messages)
        if (m.direction == "to_client") toClients.push_back(m);
    ASSERT_EQ(toClients.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(toClients[i].client, i + 1);
        EXPECT_EQ(WordOf(toClients[i].bytes, 0x0C), i + 1);
        EXPECT_EQ(WordOf(toClients[i].bytes, 0x18), MonsterId);
        EXPECT_EQ(WordOf(toClients[i].bytes, 0x1C), 0x600u);
        EXPECT_EQ(WordOf(toClients[i].bytes, 0x20), 0x101u) << "fire, a monster";
    }

    // The local client's frame hands it to the dispatcher, which answers 1 instead of the game.
    EXPECT_TRUE(child.callsTo("D2Client+0xAE900").empty());
    auto handled = child.callsTo("D2Client+0xAE800");
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].result, 1u);
    EXPECT_NE(child.output.find("entries 1"), std::string::npos) << child.output;

    // Drawn in the same frame's pass: 6 points, fire's colour, above the monster (2 map units right:
    // the stand-in's screen conversion decides where).
    auto prints = child.callsTo("D2Win::D2PrintString");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].wide(0), u"6");
    EXPECT_EQ(prints[0].arg(3), 1u);

    // The stash does not know the words: the displaced instructions run and the game handles them.
    auto own = child.callsTo("D2Game+0xCCA00");
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].arg(0), 0x34u);
    EXPECT_EQ(own[0].arg(1), 0x12u);
    EXPECT_EQ(own[1].arg(0), 0x31u) << "through D2Client::D2SendToServer3";
    EXPECT_EQ(own[1].arg(1), 0x05u);
    for (const RecordedCall& handler : child.callsTo("D2Game+0xCC900"))
        EXPECT_EQ(handler.result, 1u);
}

// A server may send any unit-type code: only players (0) and monsters (1) take damage, so a report of
// any other type is dropped on receipt and never looked up in the client's units.
TEST(DamageRoad, AReportOfAUnitTypeOtherThanPlayerOrMonsterIsDroppedOnReceipt)
{
    const std::uint32_t types[] = {0, 1, 2, 3, 4, 5, 0x7F, 0x80, 0xFE, 0xFF};
    ChildResult child = RunChild("hostile_unit_types", [&types] {
        InitializeModules();
        OpenCodeSections();
        World();
        InstallInterfaceHooks();
        InstallCustomPackets();
        for (std::uint32_t type : types) {
            std::uint8_t report[36] = {0x9D, 0x20, 0x24};
            const std::uint32_t words[3] = {MonsterId, 0x600, type << 8};
            std::memcpy(report + 0x18, words, sizeof words);
            standin_net_send_to_client(standin_net_client(0), report, sizeof report);
        }
        standin_run("receive_messages", 0);
        for (const DamageEntry& entry : DamageList)
            std::printf("entry type %d\n", static_cast<int>(entry.unitType));
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.callsTo("D2Client+0xAE800").size(), std::size(types));
    std::vector<std::string> kept;
    for (std::size_t at = child.output.find("entry type "); at != std::string::npos;
         at = child.output.find("entry type ", at + 1))
        kept.push_back(child.output.substr(at + 11, child.output.find_first_of("\r\n", at) - at - 11));
    EXPECT_EQ(kept, (std::vector<std::string>{"0", "1"})) << child.output;
}

TEST(DamageRoad, WithTheDamageNumbersSwitchedOffTheCaptureWritesNothing)
{
    ChildResult child = RunChild("switched_off", [] {
        D2Game::Init();
        Library<D2Game>::HookLibrary();
        ShowDamageNumbers = 0;
        InstallDamageCapture();
        standin_run("hit", reinterpret_cast<std::uintptr_t>(World()));
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.changes.empty());
    EXPECT_EQ(CheckNames(child.verdicts), (std::vector<std::string>{"d2game.damage"}));
    EXPECT_TRUE(child.messages.empty());
}

}  // namespace
