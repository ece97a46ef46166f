// Client and server units apart, played through Game.exe with the stash variant on the local client: the
// server's page commands change the server's pages, the client's frame applies their update messages to
// its own character (made from the server's word, with its own player data and items), and the saved file
// is the server's state. The three faults of one shared unit: a swap applied twice, a page flag with bit 3
// (a mark of update messages only), a late name update over a newer name.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "child.h"
#include "game_folder.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/startup.h"
#include "patch/game_version.h"
#include "records.h"
#include "stash/stash_types.h"
#include "standin.h"

namespace {

std::string StashFolder(const char* name)
{
    GameFolderOptions options;
    options.pluginFile = "VelmoraStash.dll";
    const std::string folder = MakeGameFolder(name, options);
    CreateDirectoryA((folder + "\\Save").c_str(), nullptr);
    if (!InChildProcess())
        for (const char* file : {"Tirana.d2s", "Tirana.d2x", "Tirana.d2~"}) DeleteFileA((folder + "\\Save\\" + file).c_str());
    return folder;
}

// A stash command word: the code, its argument byte above it.
std::string Command(unsigned code, unsigned argument = 0) { return std::to_string(code | argument << 8); }

// A text for command 41 (the current page's name), one character a command, 0 closing it.
std::vector<std::string> PageName(const char* text)
{
    std::vector<std::string> c;
    for (const char* p = text; *p; ++p) c.insert(c.end(), {"--run", "send_command", Command(41, static_cast<unsigned char>(*p))});
    c.insert(c.end(), {"--run", "send_command", Command(41, 0)});
    return c;
}

// The character is made in a game without the plug-in: a plug-in does not install into a process whose
// game already has a player.
void MakeCharacter(const std::string& folder)
{
    GameRun made = RunGame(folder, {"--no-plugin", "--set", "save-folder", folder + "\\Save\\", "--set", "game-player",
                                    "--set", "player-name", "Tirana", "--set", "inv-item", "player", "0", "901", "4", "0",
                                    "0", "2", "0", "--save-character", "--end-game"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

// The character made (MakeCharacter) with item 901 on the stash page, loaded by the plug-in (page 0), on
// the local client; then, on the server: page 1 made with item 902, back to page 0, page 0 swapped with
// page 1 (an update with bit 3); page 0 named "Uno" and flagged as an index page (an update with that name
// goes out), then renamed "Dos" (no update). The client's frame comes after all of it, then the save.
std::vector<std::string> Session(const std::string& folder, bool frame)
{
    std::vector<std::string> c = {"--plugin", "VelmoraStash.dll", "--set", "game-flag", "1", "--set",
                                  "save-folder", folder + "\\Save\\", "--load-character", "Tirana", "--set", "netclient",
                                  "local"};
    c.insert(c.end(), {"--run", "send_command", Command(26), "--set", "inv-item", "player", "0", "902", "4", "1", "1", "2",
                       "0", "--run", "send_command", Command(25), "--run", "send_command", Command(49, 0), "--run",
                       "send_command", Command(50, 1)});
    for (const std::string& w : PageName("Uno")) c.push_back(w);
    c.insert(c.end(), {"--run", "send_command", Command(42)});
    for (const std::string& w : PageName("Dos")) c.push_back(w);
    if (frame) c.insert(c.end(), {"--run", "receive_messages"});
    c.insert(c.end(), {"--run", "list_items", "player", "--run", "list_items", "client", "--save-character", "--end-game"});
    return c;
}

// The saved pages as the plug-in reads them back in a new process: "page N flags F name NAME: serials".
std::string SavedPages(const std::string& folder, const char* childName)
{
    ChildResult loaded = RunChild(childName, [folder] {
        InitializeModules();
        OpenCodeSections();
        GameVersion = 0;
        InstallMultiPageStash();
        standin_set_save_folder((folder + "\\Save\\").c_str());
        standin_set_game_flag(1);
        static const char name[] = "Tirana";
        if (standin_run("load_character", reinterpret_cast<std::uintptr_t>(name)) != 0) std::exit(74);
        UnitAny* player = static_cast<UnitAny*>(standin_player());
        const StashPlayerData* data = GetStashData(player);
        if (!data) std::exit(75);
        for (const Stash* page = data->selfStash; page; page = page->nextStash) {
            std::printf("page %lu flags %lu name %s:", static_cast<unsigned long>(page->id),
                        static_cast<unsigned long>(page->flags), page->name ? page->name : "-");
            if (page == data->currentStash) {
                for (void* item = standin_inventory_first(standin_inventory_of(player)); item; item = standin_next_item(item))
                    if (standin_item_of(item)->page == 4) std::printf(" %u", standin_item_serial(item));
            } else {
                for (void* item = page->ptListItem; item; item = standin_next_item(item))
                    std::printf(" %u", standin_item_serial(item));
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    });
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    std::string pages;
    for (std::size_t at = loaded.output.find("page "); at != std::string::npos; at = loaded.output.find("page ", at + 1)) {
        const std::size_t end = loaded.output.find_first_of("\r\n", at);
        pages += loaded.output.substr(at, end - at) + "\n";
    }
    return pages;
}

TEST(ClientServerUnits, TheClientsUpdatesLeaveTheSavedPagesAsTheServerMadeThem)
{
    const std::string folder = StashFolder("client_server_units");
    if (!InChildProcess()) {
        MakeCharacter(folder);
        GameRun run = RunGame(folder, Session(folder, true));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        // The client heard of its character and item 901 (0x59, 0x9C), then page updates with bit 3 once.
        std::size_t characters = 0, items = 0, swaps = 0;
        for (const NetMessage& m : run.messages) {
            if (m.direction != "to_client" || m.bytes.size() < 2) continue;
            characters += m.bytes[0] == 0x59 && m.bytes[1] == 0xD2;
            items += m.bytes[0] == 0x9C && m.bytes[1] == 0xD2;
            swaps += m.bytes[0] == 0x9D && m.bytes[1] == 24 && m.bytes.size() == 36 && (m.bytes[0x1C] & 8);
        }
        EXPECT_EQ(characters, 1u) << "as the loaded character entered its game";
        EXPECT_EQ(items, 2u) << "901 at the entry, 902 when the game placed it";
        EXPECT_EQ(swaps, 1u);
        // Both sides show page 0 with 902: the client's mirror swapped once, on its own units.
        std::vector<std::string> server, client;
        std::ifstream records(folder + "\\records.jsonl");
        for (std::string line; std::getline(records, line);) {
            if (line.rfind("{\"items\":", 0) != 0) continue;
            const std::size_t at = line.find("\"serial\":") + 9;
            (line.find("\"side\":\"client\"") != std::string::npos ? client : server)
                .push_back(line.substr(at, line.find(',', at) - at));
        }
        EXPECT_EQ(server, std::vector<std::string>{"902"});
        EXPECT_EQ(client, std::vector<std::string>{"902"});
    }
    EXPECT_EQ(SavedPages(folder, "saved"), "page 0 flags 2 name Dos: 902\npage 1 flags 0 name -: 901\n");
}

// Without the client's frame the same session saves the same pages: the client's updates change nothing
// of the server's.
TEST(ClientServerUnits, WithoutTheClientsFrameTheSamePagesAreSaved)
{
    const std::string folder = StashFolder("client_server_no_frame");
    if (!InChildProcess()) {
        MakeCharacter(folder);
        GameRun run = RunGame(folder, Session(folder, false));
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    EXPECT_EQ(SavedPages(folder, "saved"), "page 0 flags 2 name Dos: 902\npage 1 flags 0 name -: 901\n");
}

// In one process: the client's units come from the server's messages and from nothing else. A character
// of the local client with two items and a hireling is told to the client; the client's frame makes its own
// character (the client's player), hireling and items, with their own records; a change the server makes
// with D2Common's routines alone leaves the client's units as they were; the game's moves (move-item) and
// removals (sell) reach the client's units by message.
TEST(ClientServerUnits, TheClientsUnitsFollowTheServersMessagesOnly)
{
    D2Common::Init();
    D2Game::Init();
    D2Client::Init();
    standin_reset_world();
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    standin_set_player_name(player, "Tirana");
    standin_set_net_client(player, standin_net_client(0));
    void* hireling = standin_add_unit(STANDIN_UNIT_MONSTER, 338, 40);
    standin_set_hireling(player, hireling);
    standin_item fields{};
    fields.has_position = 1;
    fields.serial = 801;
    void* a = standin_add_item(0, 0x801, &fields);
    fields.serial = 802;
    void* b = standin_add_item(0, 0x802, &fields);
    ASSERT_TRUE(standin_inv_add(standin_inventory_of(player), a, 0, 0, 4));
    ASSERT_TRUE(standin_inv_add(standin_inventory_of(player), b, 3, 2, 0));

    standin_set_stat(player, 6, 0, 0x2800);
    standin_set_state(player, 2, 1);
    ASSERT_EQ(standin_send_character(player), 4);  // the character, its life, its poison, its hireling
    ASSERT_EQ(standin_send_character_items(player), 2);
    EXPECT_EQ(standin_client_player(), nullptr) << "no client player before the client's frame";
    standin_run("receive_messages", 0);
    void* client = standin_client_player();
    ASSERT_NE(client, nullptr);
    EXPECT_NE(client, player);
    EXPECT_EQ(standin_unit_side(client), STANDIN_CLIENT);
    EXPECT_EQ(standin_twin(client), player);
    EXPECT_EQ(standin_player(), player);
    EXPECT_EQ(standin_twin(standin_hireling(client)), hireling);
    void* clientA = standin_find_client_item_by_serial(801);
    void* clientB = standin_find_client_item_by_serial(802);
    ASSERT_NE(clientA, nullptr);
    ASSERT_NE(clientB, nullptr);
    EXPECT_NE(clientA, a);
    EXPECT_EQ(standin_find_client_unit(0x801, STANDIN_UNIT_ITEM), clientA);
    EXPECT_EQ(standin_find_unit(0x801, STANDIN_UNIT_ITEM), a);
    EXPECT_EQ(standin_inventory_first(standin_inventory_of(client)), clientA);
    EXPECT_EQ(standin_item_of(clientB)->column, 3u);
    // An item of the character the client was never sent: the client's lookup does not see the server's.
    fields.serial = 803;
    void* unsent = standin_add_item(0, 0x803, &fields);
    standin_give_item(player, unsent);
    EXPECT_EQ(standin_find_client_unit(0x803, STANDIN_UNIT_ITEM), nullptr);
    standin_free_unit(unsent);
    fields.serial = 804;
    void* loose = standin_add_item(0, 0x804, &fields);  // in no inventory, as on a stash page's list
    EXPECT_EQ(standin_find_client_unit(0x804, STANDIN_UNIT_ITEM), nullptr);
    standin_free_unit(loose);
    EXPECT_EQ(standin_stat(client, 6, 0), 0x2800);
    EXPECT_EQ(standin_state(client, 2), 1);

    // The server's own change through D2Common: the client's units stay as they were.
    ASSERT_EQ(D2Common::D2InvRemoveItem(static_cast<Inventory*>(standin_inventory_of(player)), static_cast<UnitAny*>(a)), a);
    standin_set_stat(player, 14, 0, 500);
    standin_run("receive_messages", 0);
    EXPECT_EQ(standin_inventory_first(standin_inventory_of(client)), clientA);
    EXPECT_EQ(standin_stat(client, 14, 0), 0);
    ASSERT_EQ(standin_tell_client_stat(player, 14, 0), 1);  // the game's word on it
    standin_run("receive_messages", 0);
    EXPECT_EQ(standin_stat(client, 14, 0), 500);
    ASSERT_TRUE(standin_inv_add(standin_inventory_of(player), a, 0, 0, 4));

    // The game's move of 802 to the hireling, then its sale of 801: the client's units follow.
    standin_item_move move{};
    move.serial = 802;
    move.owner = STANDIN_MOVE_TO_HIRELING;
    move.page = 0;
    ASSERT_EQ(standin_run("move_item", reinterpret_cast<std::uintptr_t>(&move)), 0);
    ASSERT_EQ(standin_run("sell", reinterpret_cast<std::uintptr_t>(a)), 0);
    standin_run("receive_messages", 0);
    EXPECT_EQ(standin_inventory_first(standin_inventory_of(standin_hireling(client))), clientB);
    EXPECT_EQ(standin_find_client_item_by_serial(801), nullptr);
    EXPECT_EQ(standin_inventory_first(standin_inventory_of(client)), nullptr);

    // The end of both sides leaves no unit but the item the vendor keeps.
    standin_run("end_client_character", 0);
    standin_run("end_character", 0);
    EXPECT_EQ(standin_live_units(-1), 1u);
    EXPECT_EQ(standin_find_item_by_serial(801), a);
}

}  // namespace
