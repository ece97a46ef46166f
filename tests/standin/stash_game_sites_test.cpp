// The stand-in's code around the sites of the multi-page stash's installers (the character's load and save,
// the save images' messages, the client service, the item moves and walks, the player data): the game's
// bytes at each site, checks after every site that pass without the plug-in, a poke at each that loses what
// the game still uses failing that check, and a character saved, ended and loaded in new processes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "child.h"
#include "d2s_fields.h"
#include "game_folder.h"
#include "listed_items.h"
#include "host/d2common.h"
#include "host/d2game.h"
#include "host/fog.h"
#include "host/startup.h"
#include "patch/memory.h"
#include "standin.h"
#include "verdicts.h"

namespace {

// What the game holds at a site: its bytes, or a call whose field leads through an import stub to an
// export of another module (by ordinal), or straight to an offset of its own module.
struct SiteBytes {
    const char* module;
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;  // the site's bytes; empty for the calls below
    const char* importModule;         // a call through an import stub of this module's export
    std::uint32_t ordinal;
    std::uint32_t destination;        // a direct call to this offset of the site's module
};

const SiteBytes kSites[] = {
    {"D2Game.dll", 0x5638D, {0x8B, 0xF0, 0x85, 0xF6, 0x75, 0x16}, nullptr, 0, 0},
    {"D2Game.dll", 0x56217, {0x83, 0x3B, 0x00, 0x74, 0x21}, nullptr, 0, 0},
    {"D2Game.dll", 0xCAF39, {0x8B, 0x5D, 0x00, 0x0F, 0xB6, 0x45, 0x04}, nullptr, 0, 0},
    {"D2Game.dll", 0x79210, {0x83, 0xEC, 0x18, 0x53, 0x55}, nullptr, 0, 0},
    {"D2Game.dll", 0x53EAB, {0x8B, 0x44, 0x24, 0x04, 0x85, 0xC0}, nullptr, 0, 0},
    {"D2Game.dll", 0x2D173, {0x8B, 0x8E, 0x7C, 0x01, 0x00, 0x00}, nullptr, 0, 0},
    {"D2Game.dll", 0xD211B, {0x8B, 0x74, 0x24, 0x0C, 0x85, 0xF6}, nullptr, 0, 0},
    {"D2Game.dll", 0x9BB91, {0x8B, 0x54, 0x24, 0x18, 0x52}, nullptr, 0, 0},
    {"D2Game.dll", 0x9BBF1, {0x8B, 0x54, 0x24, 0x18, 0x52}, nullptr, 0, 0},
    {"D2Game.dll", 0x4BF12, {0x5F, 0x5E, 0x5D, 0x33, 0xC0}, nullptr, 0, 0},
    {"D2Common.dll", 0x21B23, {0x0D}, nullptr, 0, 0},
    {"D2Client.dll", 0x43946, {0x0F, 0xB6, 0x44, 0x24, 0x0C}, nullptr, 0, 0},
    {"D2Client.dll", 0x1457C, {}, "Fog.dll", 10115, 0},       // Fog::D2FogGetSavePath
    {"D2Game.dll", 0x53F35, {}, "Fog.dll", 10115, 0},
    {"D2Game.dll", 0xCF1E3, {}, "D2Common.dll", 10012, 0},    // D2Common::D2SetItemPage
    {"D2Game.dll", 0xD10C8, {}, "D2Common.dll", 10020, 0},    // D2Common::D2GetItemPage
    {"D2Game.dll", 0xD7B75, {}, "D2Common.dll", 10570, 0},    // D2Common::D2CanPutItemInInv
    {"D2Game.dll", 0xE1162, {}, "D2Common.dll", 10464, 0},    // D2Common::D2GetNextInventoryItem
    {"D2Client.dll", 0xA5C94, {}, "D2Common.dll", 10464, 0},
    {"D2Common.dll", 0x309BE, {}, "Fog.dll", 10045, 0},       // Fog::D2AllocMem
    {"D2Common.dll", 0x3093D, {}, "Fog.dll", 10046, 0},       // Fog::D2FreeMem
    {"D2Game.dll", 0x543B3, {}, nullptr, 0, 0x7C930},         // D2Game::D2SavePlayerServer
    {"D2Game.dll", 0x53BA4, {}, nullptr, 0, 0x537D0},         // D2Game::VD2SaveUnitToStream
    {"D2Game.dll", 0xEC230, {}, nullptr, 0, 0x537D0},
};

std::uint32_t Dword(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

TEST(StashGameSites, EachSiteHoldsTheGamesBytes)
{
    for (const char* m : {"D2Client.dll", "D2Common.dll", "D2Game.dll", "Fog.dll"}) ASSERT_TRUE(LoadLibraryA(m)) << m;
    for (const SiteBytes& s : kSites) {
        SCOPED_TRACE(std::string(s.module) + " " + std::to_string(s.offset));
        const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleA(s.module));
        const std::uint8_t* at = base + s.offset;
        if (!s.bytes.empty()) {
            EXPECT_EQ(std::vector<std::uint8_t>(at, at + s.bytes.size()), s.bytes);
            continue;
        }
        ASSERT_EQ(at[-1], 0xE8) << "a call whose field is the site";
        const std::uint8_t* destination = at + 4 + static_cast<std::int32_t>(Dword(at));
        if (!s.importModule) {
            EXPECT_EQ(destination, base + s.destination);
            continue;
        }
        ASSERT_EQ(destination[0], 0xFF);
        ASSERT_EQ(destination[1], 0x25) << "an import jump stub";
        const auto* slot = reinterpret_cast<const std::uint32_t*>(Dword(destination + 2));
        FARPROC routine = GetProcAddress(GetModuleHandleA(s.importModule), MAKEINTRESOURCEA(s.ordinal));
        ASSERT_NE(routine, nullptr);
        EXPECT_EQ(*slot, reinterpret_cast<std::uint32_t>(routine)) << "the slot holds the bound routine";
    }
    // The instruction after the client's call pushes the address of the character's name.
    const auto* client = reinterpret_cast<const std::uint8_t*>(GetModuleHandleA("D2Client.dll"));
    EXPECT_EQ(client[0x14580], 0x68);
    EXPECT_EQ(Dword(client + 0x14581), reinterpret_cast<std::uint32_t>(client + 0xD0880));
}

// Where a changed call of the tests below leads.
void __stdcall AnyTarget() {}

// The patch cursor takes every call site with the routine the game binds there (through the import stub's
// slot, or the call's destination) and stops on another routine.
TEST(StashGameSites, ThePatchCursorFindsTheBoundRoutineBehindEachCall)
{
    ChildResult child = RunChild("bound", [] {
        InitializeModules();
        OpenCodeSections();
        struct Call { const char* module; DWORD offset; DWORD routine; bool throughStub; };
        const Call calls[] = {
            {"D2Client.dll", 0x1457C, reinterpret_cast<DWORD>(Fog::D2FogGetSavePath), true},
            {"D2Game.dll", 0x53F35, reinterpret_cast<DWORD>(Fog::D2FogGetSavePath), true},
            {"D2Game.dll", 0xCF1E3, reinterpret_cast<DWORD>(D2Common::D2SetItemPage), true},
            {"D2Game.dll", 0xD10C8, reinterpret_cast<DWORD>(D2Common::D2GetItemPage), true},
            {"D2Game.dll", 0xD7B75, reinterpret_cast<DWORD>(D2Common::D2CanPutItemInInv), true},
            {"D2Game.dll", 0xE1162, reinterpret_cast<DWORD>(D2Common::D2GetNextInventoryItem), true},
            {"D2Client.dll", 0xA5C94, reinterpret_cast<DWORD>(D2Common::D2GetNextInventoryItem), true},
            {"D2Common.dll", 0x309BE, reinterpret_cast<DWORD>(Fog::D2AllocMem), true},
            {"D2Common.dll", 0x3093D, reinterpret_cast<DWORD>(Fog::D2FreeMem), true},
            {"D2Game.dll", 0x543B3, reinterpret_cast<DWORD>(D2Game::D2SavePlayerServer), false},
            {"D2Game.dll", 0x53BA4, D2Game::VD2SaveUnitToStream, false},
            {"D2Game.dll", 0xEC230, D2Game::VD2SaveUnitToStream, false},
        };
        for (const Call& c : calls) {
            Memory::SetCursor(reinterpret_cast<DWORD>(GetModuleHandleA(c.module)) + c.offset);
            if (c.throughStub)
                Memory::ChangeCallB(c.routine, reinterpret_cast<DWORD>(&AnyTarget));
            else
                Memory::ChangeCallC(c.routine, reinterpret_cast<DWORD>(&AnyTarget));
        }
        standin_record_code_changes();
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    EXPECT_EQ(child.changes.size(), 12u);

    // the release call does not lead to D2AllocMem: the cursor stops the process
    ChildResult wrong = RunChild("wrong routine", [] {
        InitializeModules();
        OpenCodeSections();
        Memory::SetCursor(reinterpret_cast<DWORD>(GetModuleHandleA("D2Common.dll")) + 0x3093D);
        Memory::ChangeCallB(reinterpret_cast<DWORD>(Fog::D2AllocMem), reinterpret_cast<DWORD>(&AnyTarget));
    });
    EXPECT_EQ(wrong.exitCode, 1) << wrong.output;
    ASSERT_EQ(wrong.boxes.size(), 1u);
    EXPECT_NE(wrong.boxes[0].text.find("DWORD"), std::string::npos) << wrong.boxes[0].text;
    EXPECT_TRUE(wrong.changes.empty());
}

// D2Game::VD2SaveItemToStream (eax = the item, edx = the room; stack: the destination), as the game's
// list writer and a cursor-only filter call it.
std::uint32_t SaveItemToStream(void* item, std::uint32_t room, std::uint8_t* destination)
{
    void* routine = static_cast<std::uint8_t*>(standin_module("D2Game.dll")) + 0x53470;
    std::uint32_t result;
    __asm__ volatile("push %[to]\n\tcall *%[routine]"
                     : "=a"(result)
                     : [routine] "b"(routine), "a"(item), "d"(room), [to] "S"(destination)
                     : "ecx", "memory");
    return result;
}

TEST(StashGameSites, TheGamesItemWriterWritesAnItemAsD2SaveItemDoes)
{
    ChildResult child = RunChild("one item", [] {
        LoadLibraryA("D2Game.dll");
        standin_item fields = {};
        fields.serial = 4242;
        fields.page = 4;
        fields.has_position = 1;
        fields.column = 2;
        fields.row = 3;
        void* item = standin_add_item(12, 900, &fields);
        using SaveItem = int(__stdcall*)(void*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t);
        auto save = reinterpret_cast<SaveItem>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("D2Common.dll"), MAKEINTRESOURCEA(10987))));
        std::uint8_t want[64] = {}, got[64] = {};
        int n = save(item, want, sizeof want, 1, 1, 0);
        std::uint32_t written = SaveItemToStream(item, sizeof got, got);
        std::uint32_t short_room = SaveItemToStream(item, 3, got);
        std::exit(n > 0 && written == static_cast<std::uint32_t>(n) && std::memcmp(want, got, n) == 0 &&
                          short_room == 0xFFFFFFFFu
                      ? 0
                      : 10);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// A character (its data made by the game) with items in the inventory, on the stash page, on the hireling
// and on the cursor.
std::vector<std::string> CharacterWorld(const std::string& folder)
{
    return {"--set", "save-folder", folder + "\\Save\\", "--set", "game-player", "--set", "player-name", "Tirana",
            "--set", "hireling", "338", "40",
            "--set", "inv-item", "player", "12", "701", "4", "0", "0", "2", "0",
            "--set", "inv-item", "player", "0", "702", "4", "5", "7", "2", "0",
            "--set", "inv-item", "player", "0", "703", "0", "9", "3", "7", "3",
            "--set", "inv-item", "hireling", "11", "704", "0", "0", "0", "2", "0",
            "--set", "cursor-item", "5", "705"};
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every routine around the sites, then the save and the end of the game.
const std::vector<std::string> kSession = {
    "--run", "walk_server_items", "player", "--run", "walk_server_items_alone", "player",
    "--run", "act_on_item", "item:1", "--run", "act_on_item_b", "item:2",
    "--run", "set_move_page", "4", "--run", "move_to_page", "item:1", "--run", "move_by_id", "item:1",
    "--run", "put_item", "item:3", "--run", "service_clients", "--run", "enter_game", "player",
    "--run", "character_file", "--save-character", "--end-game"};

std::vector<std::string> ItemLines(const std::string& folder) { return ListedItemLines(folder + "\\records.jsonl"); }

const char* const kSavedItems[] = {
    R"({"items":1,"serial":701,"class":12,"quality":2,"page":4,"node":1,"x":0,"y":0,"placed":1,"where":"chain","width":2,"height":4})",
    R"({"items":1,"serial":702,"class":0,"quality":2,"page":4,"node":1,"x":5,"y":7,"placed":1,"where":"chain","width":1,"height":1})",
    R"({"items":1,"serial":703,"class":0,"quality":7,"page":0,"node":1,"x":9,"y":3,"placed":1,"where":"chain","width":1,"height":1})",
    R"({"items":1,"serial":705,"class":5,"quality":0,"page":0,"node":1,"x":0,"y":0,"placed":0,"where":"cursor","width":1,"height":1})",
    R"({"items":40,"serial":704,"class":11,"quality":2,"page":0,"node":1,"x":0,"y":0,"placed":1,"where":"chain","width":2,"height":2})",
};

TEST(StashGameSites, WithoutThePluginEveryCheckPassesAndACharacterComesBackInANewProcess)
{
    std::string folder = BareGameFolder("stash_sites_session");
    GameRun saved = RunGame(folder, Concat(Concat({"--no-plugin"}, CharacterWorld(folder)), kSession));
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    EXPECT_EQ(PassedCheckSet(saved.verdicts),
              (std::set<std::string>{"d2client.release_items", "d2client.save_path", "d2common.free_player_data",
                                     "d2common.new_player_data", "d2game.carry_one_can_put", "d2game.carry_one_page_of",
                                     "d2game.carry_one_set_page", "d2game.client_service", "d2game.enter_game",
                                     "d2game.item_action_a", "d2game.item_action_b", "d2game.release_items",
                                     "d2game.save_items", "d2game.save_path", "d2game.save_pet_items",
                                     "d2game.save_player", "d2game.save_send", "d2game.save_step", "d2game.stash_walk"}));
    EXPECT_TRUE(saved.changes.empty());
    // The game's own paths: its save step ran, the file was written, each move answered 1, the walk
    // worked on every item for the player and on none without it, the released items are the chain's.
    EXPECT_EQ(saved.callsTo("D2Game+0x79210").size(), 1u);
    auto written = saved.callsTo("D2Game+0x53C80");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].text(0).find("\\Save\\Tirana.d2s"), std::string::npos) << written[0].text(0);
    EXPECT_EQ(written[0].result, 1u);
    auto answers = saved.callsTo("D2Game+0xCF300");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].arg(0), 1u);
    EXPECT_EQ(answers[1].arg(0), 1u);
    EXPECT_EQ(saved.callsTo("D2Game+0xD2400").size(), 3u);
    EXPECT_EQ(saved.callsTo("D2Game+0xE1300").size(), 4u) << "three of the character, one of the hireling";
    EXPECT_EQ(saved.callsTo("D2Client+0xA5D00").size(), 3u);
    auto path = saved.callsTo("D2Client+0x14600");
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0].arg(1), static_cast<std::uint32_t>((folder + "\\Save\\").size())) << "the folder's length";

    // Two cycles: loaded, saved and ended again, loaded again; the items by serial, page and place.
    GameRun loaded = RunGame(folder, {"--no-plugin", "--set", "save-folder", folder + "\\Save\\", "--load-character",
                                      "Tirana", "--save-character", "--end-game"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE(loaded.printed("loaded character Tirana: 0")) << loaded.output;
    PassedCheckSet(loaded.verdicts);
    for (const char* join : {"--load-character", "--join-character"}) {
        SCOPED_TRACE(join);
        GameRun again = RunGame(folder, {"--no-plugin", "--set", "save-folder", folder + "\\Save\\", join, "Tirana",
                                         "--run", "list_items", "player", "--run", "list_items", "unit:40"});
        ASSERT_EQ(again.exitCode, 0) << again.output;
        std::set<std::string> checks = PassedCheckSet(again.verdicts);
        EXPECT_TRUE(checks.count(std::string(join) == "--join-character" ? "d2game.join" : "d2game.open"));
        std::vector<std::string> lines = ItemLines(folder);
        EXPECT_EQ(lines, std::vector<std::string>(std::begin(kSavedItems), std::end(kSavedItems)));
    }
}

// With either build of the plug-in loaded (neither installs the stash's hooks yet) the sites keep the game's
// bytes, every check passes and the character comes back the same.
TEST(StashGameSites, WithThePluginLoadedTheChecksPassAndTheCharacterComesBack)
{
    for (const char* plugin : {"Velmora.dll", "VelmoraDormant.dll"}) {
        SCOPED_TRACE(plugin);
        GameFolderOptions options;
        options.pluginFile = plugin;
        std::string folder = MakeGameFolder("stash_sites_with_plugin", options);
        GameRun saved = RunGame(folder, Concat(Concat({"--plugin", plugin}, CharacterWorld(folder)),
                                               Concat(kSession, {"--report-changes"})));
        ASSERT_EQ(saved.exitCode, 0) << saved.output;
        EXPECT_EQ(PassedCheckSet(saved.verdicts).size(), 19u);
        const std::set<std::string> stashSites = {
            "d2game.open_result", "d2game.join_slot", "d2game.message_id", "d2game.save_path_call",
            "d2game.save_send", "d2game.client_word", "d2game.save_player_call", "d2game.save_items_call",
            "d2game.save_pet_items_call", "d2game.save_step_entry", "d2game.carry_one_set_page_call",
            "d2game.carry_one_page_of_call", "d2game.carry_one_can_put_call", "d2game.stash_walk_load",
            "d2game.item_action_a_load", "d2game.item_action_b_load", "d2game.enter_game_epilogue",
            "d2game.release_items_call", "d2client.release_items_call", "d2client.save_path_call",
            "d2client.save_message_id", "d2common.new_player_data_call", "d2common.free_player_data_call",
            "d2common.bound_byte"};
        std::set<std::string> changed;
        for (const CodeChange& c : saved.changes) changed.insert(c.site);
        // The live installers' changes are in the report, so an empty report cannot pass for untouched sites.
        EXPECT_EQ(changed.count("d2client.draw_damage_call"), 1u) << saved.output;
        for (const std::string& site : stashSites) EXPECT_EQ(changed.count(site), 0u) << site;
        GameRun loaded = RunGame(folder, {"--plugin", plugin, "--set", "save-folder", folder + "\\Save\\",
                                          "--load-character", "Tirana", "--run", "list_items", "player",
                                          "--run", "list_items", "unit:40"});
        ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
        PassedCheckSet(loaded.verdicts);
        EXPECT_EQ(ItemLines(folder), std::vector<std::string>(std::begin(kSavedItems), std::end(kSavedItems)));
    }
}

// A character file whose item list cannot be read: the game's failure branch of its open (+0x563A9) and
// its own failure code of a join (+0x5620A); an empty slot takes the branch for a missing character.
TEST(StashGameSites, TheGamesFailureAndMissingCharacterBranchesPassTheirChecks)
{
    std::string folder = BareGameFolder("stash_sites_failures");
    GameRun saved = RunGame(folder, Concat(Concat({"--no-plugin"}, CharacterWorld(folder)), {"--save-character"}));
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    const std::string file = folder + "\\Save\\Tirana.d2s";
    {
        // The character's list no longer starts with "JM"; the file's checksum made to match again.
        d2s::Bytes bytes = d2s::Read(file);
        const std::size_t items = d2s::ItemsAt(bytes);
        ASSERT_GT(items, 0u);
        bytes[items] = 'X';
        bytes[items + 1] = 'X';
        d2s::Seal(bytes);
        d2s::Write(file, bytes);
    }
    struct Case { const char* command; const char* check; const char* answer; };
    const Case cases[] = {
        {"--load-character", "d2game.open_failed", "loaded character Tirana: 1"},
        {"--join-character", "d2game.join_failed", "loaded character Tirana: 3"},
    };
    for (const Case& c : cases) {
        GameRun run = RunGame(folder, {"--no-plugin", "--set", "save-folder", folder + "\\Save\\", c.command, "Tirana",
                                       "--save-character"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.printed(c.answer)) << run.output;
        EXPECT_TRUE(PassedCheckSet(run.verdicts).count(c.check)) << c.check;
        EXPECT_TRUE(run.callsTo("D2Game+0x53C80").empty()) << "no character to save over the file";
    }
    GameRun nobody = RunGame(folder, {"--no-plugin", "--run", "join_no_character"});
    ASSERT_EQ(nobody.exitCode, 0) << nobody.output;
    EXPECT_EQ(PassedCheckSet(nobody.verdicts), (std::set<std::string>{"d2game.join_no_character"}));
    EXPECT_TRUE(nobody.printed("ran join_no_character: 1")) << nobody.output;
}

// The messages of the save images: the server's dispatch reads a client's message 0x6C at +0xCAF39 and
// dispatches its own id; the client hands a message 0xB3 to +0x43900, whose handling records its id; the
// client service hands each client's word at +0x17C to the game's work.
TEST(StashGameSites, TheSaveMessagesAndTheClientServiceReachTheirSites)
{
    ChildResult child = RunChild("messages", [] {
        LoadLibraryA("D2Client.dll");
        LoadLibraryA("D2Game.dll");
        standin_set_net_clients(2);
        *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(standin_net_client(1)) + 0x17C) = 0x1234;
        const std::uint8_t upload[] = {0x6C, 0x02, 0x0E, 0x00, 0x00, 0x80, 0x00, 0x43, 0x00};
        standin_net_send_to_server(upload, sizeof upload);
        const std::uint8_t download[] = {0xB3, 0x02, 0x01, 0x0E, 0x00, 0x00, 0x80, 0x00, 0x43};
        standin_net_send_to_client_id(1, download, sizeof download);
        standin_run("receive_messages", 0);
        standin_run("service_clients", 0);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::vector<std::string> names;
    for (const Verdict& v : child.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(v.markers) << v.check;
        names.push_back(v.check);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"d2game.message_dispatch", "d2client.save_message",
                                               "d2game.client_service", "d2game.client_service"}));
    auto dispatched = child.callsTo("D2Game+0xCAF00");
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].arg(0), 1u) << "the local client's number";
    EXPECT_EQ(dispatched[0].arg(2), 0x6Cu) << "the game's own id";
    auto handled = child.callsTo("D2Client+0x43A00");
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].arg(0), 0xB3u);
    auto work = child.callsTo("D2Game+0x2D300");
    ASSERT_EQ(work.size(), 1u) << "only the client whose word is set";
    EXPECT_EQ(work[0].arg(1), 0x1234u);
    // each client leads to the game it plays in, whose pool a server routine allocates from
    EXPECT_EQ(*reinterpret_cast<void**>(static_cast<std::uint8_t*>(standin_net_client(0)) + 0x1A8), standin_game());
}

// The dispatch's load of the id poked into `xor edx, edx` and a no-operation: its check fails on edx.
TEST(StashGameSites, APokedDispatchFailsItsCheck)
{
    ChildResult child = RunChild("poked dispatch", [] {
        LoadLibraryA("D2Game.dll");
        auto* site = static_cast<std::uint8_t*>(standin_module("D2Game.dll")) + 0xCAF39;
        DWORD old;
        VirtualProtect(site, 3, PAGE_EXECUTE_READWRITE, &old);
        const std::uint8_t poke[] = {0x31, 0xD2, 0x90};
        std::memcpy(site, poke, sizeof poke);
        VirtualProtect(site, 3, old, &old);
        const std::uint8_t upload[] = {0x6C, 0x02, 0x0E, 0x00, 0x00, 0x80, 0x00, 0x43, 0x00};
        standin_net_send_to_server(upload, sizeof upload);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ASSERT_EQ(child.verdicts.size(), 1u);
    EXPECT_EQ(child.verdicts[0].check, "d2game.message_dispatch");
    EXPECT_FALSE(child.verdicts[0].ok);
    EXPECT_NE(child.verdicts[0].detail.find("edx "), std::string::npos) << child.verdicts[0].detail;
}

// Without the plug-in, bytes poked over a site that lose what the game still uses after it fail that
// site's check, and only it; the other checks of the run still pass.
struct Poke {
    const char* module;
    const char* offset;
    const char* bytes;
    std::vector<std::string> run;
    const char* check;
    const char* detail;
};

TEST(StashGameSites, APokeThatLosesWhatTheGameUsesFailsItsCheck)
{
    std::string folder = BareGameFolder("stash_sites_poked");
    ASSERT_EQ(RunGame(folder, Concat(Concat({"--no-plugin"}, CharacterWorld(folder)), {"--save-character"})).exitCode, 0);
    const std::vector<std::string> load = {"--load-character", "Tirana"};
    const Poke cases[] = {
        // esi = 0 and ebx lost: the open goes on as opened
        {"D2Game.dll", "0x5638D", "31F631DB7516", load, "d2game.open", "ebx "},
        {"D2Game.dll", "0x56217", "31C9909090", {"--join-character", "Tirana"}, "d2game.join", "ecx "},
        {"D2Game.dll", "0x543B2", "83C40831DB", {"--save-character"}, "d2game.save_player", "ebx "},
        {"D2Game.dll", "0x79210", "31DBC21400", {"--save-character"}, "d2game.save_step", "ebx "},
        {"D2Game.dll", "0x53F34", "31DB909090", {"--save-character"}, "d2game.save_path", "ebx "},
        {"D2Game.dll", "0x53EAB", "31C9909085C0", {"--save-character"}, "d2game.save_send", "ecx "},
        {"D2Game.dll", "0x2D173", "31C931D29090", {"--run", "service_clients"}, "d2game.client_service", "edx "},
        {"D2Game.dll", "0xD211B", "31C0909085F6", {"--run", "walk_server_items", "player"}, "d2game.stash_walk", "eax "},
        {"D2Game.dll", "0x9BB91", "31C0909052", {"--run", "act_on_item", "item:1"}, "d2game.item_action_a", "eax "},
        {"D2Game.dll", "0x9BBF1", "31C0909052", {"--run", "act_on_item_b", "item:1"}, "d2game.item_action_b", "eax "},
        {"D2Game.dll", "0x4BF12", "5F5E5D31DB", {"--run", "enter_game", "player"}, "d2game.enter_game", "ebx "},
        {"D2Game.dll", "0xE1161", "5B31C09090", {"--end-game"}, "d2game.release_items", "ebx "},
        // a refusal that pops the game's registers out of order
        {"D2Game.dll", "0xCF1E2", "83C40831C05B5F5E5DC20800", {"--run", "move_to_page", "item:1"},
         "d2game.carry_one_set_page", "edi "},
        {"D2Game.dll", "0xD10C7", "83C40431C05D5F5E5B59C20800", {"--run", "move_by_id", "item:1"},
         "d2game.carry_one_page_of", "edi "},
        {"D2Game.dll", "0xD7B74", "83C41C31DB", {"--run", "put_item", "item:1"}, "d2game.carry_one_can_put", "ebx "},
        {"D2Common.dll", "0x309BD", "5B5B5B31C0", {"--run", "new_player_data", "player"}, "d2common.new_player_data",
         "ebx "},
        {"D2Common.dll", "0x3093C", "5B5B5B9090", {"--run", "free_player_data", "player"}, "d2common.free_player_data",
         "ebx "},
        {"D2Client.dll", "0x1457B", "31DB31C090", {"--run", "character_file"}, "d2client.save_path", "ebx "},
        {"D2Client.dll", "0xA5C93", "5E31C09090", {"--run", "release_client_items", "player"}, "d2client.release_items",
         "esi "},
    };
    for (const Poke& c : cases) {
        SCOPED_TRACE(c.check);
        std::vector<std::string> commands = {"--no-plugin", "--poke", c.module, c.offset, c.bytes,
                                             "--set", "save-folder", folder + "\\Save\\"};
        if (c.run[0] != "--load-character" && c.run[0] != "--join-character")
            commands = Concat(commands, {"--set", "game-player", "--set", "player-name", "Tirana",
                                         "--set", "inv-item", "player", "12", "701", "4", "0", "0", "2", "0"});
        GameRun run = RunGame(folder, Concat(commands, c.run));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::size_t failed = 0;
        for (const Verdict& v : run.verdicts) {
            if (v.check != c.check) {
                EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
                continue;
            }
            ++failed;
            EXPECT_FALSE(v.ok);
            EXPECT_TRUE(v.markers);
            EXPECT_NE(v.detail.find(c.detail), std::string::npos) << v.detail;
        }
        EXPECT_GE(failed, 1u) << run.output;
    }
}

}  // namespace
