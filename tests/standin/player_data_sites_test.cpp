// The stash's load and save hooks in the stand-in's code around their sites: installed (twice) they keep
// every after-site check passing, write the extended file beside the character, strip the game's item
// lists only for a character whose extended data is loaded, send the image to the client one chunk per
// service call and take the client's upload; a broken extended file fails the character's load through
// the game's own failure paths and leaves both files as they were.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "child.h"
#include "game_folder.h"
#include "host/modules.h"
#include "host/startup.h"
#include "patch/game_version.h"
#include "host/installers.h"
#include "stash/player_data_hooks.h"
#include "stash/save_transfer.h"
#include "stash/stash_types.h"
#include "stash/upload_receipt.h"
#include "standin.h"
#include "verdicts.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A game folder without the plug-in, its save folder without the files of an earlier run.
std::string BareFolder(const char* name)
{
    const std::string folder = BareGameFolder(name);
    if (!InChildProcess()) {  // a child runs the test again up to its own part, on the files made so far
        for (const char* file : {"Tirana.d2s", "Tirana.d2x", "Tirana.d2~"})
            DeleteFileA((folder + "\\Save\\" + file).c_str());
        RemoveSharedStashFiles(folder + "\\Save");
    }
    return folder;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void* Item(std::uint32_t classId, std::uint32_t serial)
{
    standin_item item = {};
    item.has_position = 1;
    item.serial = serial;
    item.quality = 2;
    return standin_add_item(classId, serial, &item);
}

// In the child: the plug-in bound, its code opened and the stash installed twice (a second run changes
// nothing); a character with items in the inventory, on the stash page, on its hireling and on its cursor.
void* InstalledWorld(const std::string& save, std::uint32_t gameFlag)
{
    InitializeModules();
    OpenCodeSections();
    GameVersion = 0;
    InstallMultiPageStash();
    InstallMultiPageStash();
    if (SaveFileDownloadId != 0xB3)
        FailChild(70, "the download's message id is " + std::to_string(SaveFileDownloadId) + ", not 0xB3");
    standin_set_save_folder(save.c_str());
    standin_set_game_flag(gameFlag);
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player(player);
    // its data record made by the game (D2Common+0x30980), through the stash's allocation
    if (standin_run("new_player_data", reinterpret_cast<std::uintptr_t>(player)) != 1)
        FailChild(69, "the game made no player data");
    standin_set_player_name(player, "Tirana");
    standin_set_net_client(player, standin_net_client(0));
    void* inventory = standin_inventory_of(player);
    standin_inv_add(inventory, Item(12, 701), 0, 0, 4);
    standin_inv_add(inventory, Item(0, 702), 5, 7, 4);
    standin_inv_add(inventory, Item(0, 703), 9, 3, 0);
    for (std::uint32_t k = 0; k < 10; ++k)
        standin_inv_add(inventory, Item(0, 710 + k), k % 5, 4 + k / 5, 4);
    standin_set_cursor_item(inventory, Item(5, 705));
    void* hireling = standin_add_unit(STANDIN_UNIT_MONSTER, 338, 40);
    standin_set_hireling(player, hireling);
    standin_inv_add(standin_inventory_of(hireling), Item(11, 704), 0, 0, 0);
    return player;
}

// What the client received against the file on disk, printed in a child for the parent to compare.
// The file names the game file its save wrote (the first half of its pair record, 36 bytes before its end):
// the image went out before.
void PrintImageAgainstFile(const std::string& path)
{
    Bytes file = ReadAll(path);
    const std::size_t n = file.size();
    if (n >= 52 && std::memcmp(file.data() + n - 4, "CSTE", 4) == 0 && file[n - 38] == 'P' && file[n - 37] == 'R')
        std::memset(file.data() + n - 36, 0, 8);
    const Bytes image(ReceivedImage.extendedData, ReceivedImage.extendedData + ReceivedImage.extendedReceived);
    std::printf("image %zu bytes, file %zu bytes, %s\n", image.size(), file.size(),
                image == file ? "the same" : "different");
    std::fflush(stdout);
}

// The serials the game itself finds in the character file, loaded without the plug-in in a new process.
std::vector<std::string> SerialsTheGameLoads(const std::string& folder)
{
    GameRun run = RunGame(folder, {"--no-plugin", "--set", "save-folder", folder + "\\Save\\", "--load-character",
                                   "Tirana", "--run", "list_items", "player", "--run", "list_items", "unit:40"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> serials;
    std::ifstream in(folder + "\\records.jsonl");
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("\"serial\":");
        if (line.rfind("{\"items\":", 0) == 0 && at != std::string::npos)
            serials.push_back(line.substr(at + 9, line.find(',', at) - at - 9));
    }
    return serials;
}

std::vector<NetMessage> MessagesWithId(const std::vector<NetMessage>& messages, std::uint8_t id)
{
    std::vector<NetMessage> found;
    for (const NetMessage& m : messages)
        if (!m.bytes.empty() && m.bytes[0] == id) found.push_back(m);
    return found;
}

// What a unit holds, as "serial@page" in chain order, then its cursor item.
std::string Holding(void* unit)
{
    std::string text;
    void* inventory = unit ? standin_inventory_of(unit) : nullptr;
    for (void* item = inventory ? standin_inventory_first(inventory) : nullptr; item; item = standin_next_item(item)) {
        const std::uint8_t* data = *reinterpret_cast<std::uint8_t* const*>(static_cast<std::uint8_t*>(item) + 0x14);
        text += std::to_string(standin_item_serial(item)) + "@" + std::to_string(data[0x45]) + " ";
    }
    void* cursor = inventory ? *reinterpret_cast<void* const*>(static_cast<std::uint8_t*>(inventory) + 0x20) : nullptr;
    if (cursor)
        text += "cursor " + std::to_string(standin_item_serial(cursor));
    return text;
}

TEST(PlayerDataSites, ALoadedCharacterSavesItsFileSendsItsImageAndUploadsItsOwn)
{
    const std::string folder = BareFolder("player_data_session");
    const std::string save = folder + "\\Save\\";
    CreateDirectoryA(save.c_str(), nullptr);
    ChildResult child = RunChild("session", [save] {
        void* player = InstalledWorld(save, 1);
        if (LoadExtendedDataA(static_cast<UnitAny*>(player)) != 0)
            FailChild(71, "the character's extended data did not load");
        standin_run("save_character", reinterpret_cast<std::uintptr_t>(player));
        for (int call = 0; call < 40; ++call)
            standin_run("service_clients", 0);
        // The client takes the image, chunk by chunk (full ones of 262 bytes), in place of the game's handling.
        standin_run("receive_messages", 0);
        PrintImageAgainstFile(save + "Tirana.d2x");
        standin_run("character_file", 0);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    const std::string written = std::to_string(ReadAll(save + "Tirana.d2x").size());
    EXPECT_NE(written, "0");
    EXPECT_NE(child.output.find("image " + written + " bytes, file " + written + " bytes, the same"), std::string::npos)
        << child.output;
    EXPECT_EQ(PassedCheckSet(child.verdicts),
              (std::set<std::string>{"d2client.save_message", "d2client.save_path", "d2common.new_player_data",
                                     "d2game.client_service", "d2game.message_dispatch", "d2game.save_items", "d2game.save_path",
                                     "d2game.save_pet_items", "d2game.save_player", "d2game.save_send",
                                     "d2game.save_step"}));
    std::set<std::string> changed;
    for (const CodeChange& c : child.changes) changed.insert(c.site);
    for (const char* site : {"d2game.open_result", "d2game.join_slot", "d2game.message_id", "d2client.save_path_call",
                             "d2game.save_step_entry", "d2game.save_path_call", "d2game.save_send", "d2game.client_word",
                             "d2game.save_player_call", "d2game.save_items_call", "d2game.save_pet_items_call",
                             "d2client.save_message_id"})
        EXPECT_TRUE(changed.count(site)) << site;
    EXPECT_TRUE(child.callsTo("D2Game+0x79210").empty()) << "the game's save step answers 0 at once";
    EXPECT_TRUE(child.callsTo("D2Client+0x43A00").empty()) << "every chunk skips the game's own handling";

    // The image: one chunk per service call, the first marked, all to the character's client.
    const Bytes file = ReadAll(save + "Tirana.d2x");
    ASSERT_GT(file.size(), 254u);
    const std::size_t chunks = (file.size() + 253) / 254;
    ASSERT_LT(chunks, 40u);
    auto downloads = MessagesWithId(child.messages, 0xB3);
    ASSERT_EQ(downloads.size(), chunks) << "one chunk per service call, then nothing";
    EXPECT_EQ(downloads[0].bytes[2], 1);
    for (std::size_t i = 1; i < downloads.size(); ++i)
        EXPECT_EQ(downloads[i].bytes[2], 0);
    Bytes sent;
    for (const NetMessage& m : downloads) {
        EXPECT_EQ(m.bytes.size(), m.bytes[1] - 1u + 8u);
        sent.insert(sent.end(), m.bytes.begin() + 8, m.bytes.end());
    }
    Bytes before = file;  // the image went before the save named the game file it wrote
    std::memset(before.data() + before.size() - 36, 0, 8);
    EXPECT_EQ(sent, before);
    // The client's own file goes up in chunks; the server's dispatch takes each as 0x76.
    auto uploads = MessagesWithId(child.messages, 0x6C);
    ASSERT_EQ(uploads.size(), chunks);
    auto dispatched = child.callsTo("D2Game+0xCAF00");
    ASSERT_EQ(dispatched.size(), chunks);
    for (const RecordedCall& d : dispatched)
        EXPECT_EQ(d.arg(2), 0x76u);

    // The game's own file keeps no item: every one, the cursor's too, is in the extended file.
    EXPECT_EQ(SerialsTheGameLoads(folder), (std::vector<std::string>{}));

    // Loaded in a new process, saved and ended, three times: every item on its page, the hireling's on it.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ChildResult loaded = RunChild(("reload" + std::to_string(cycle)).c_str(), [save] {
            InitializeModules();
            OpenCodeSections();
            GameVersion = 0;
            InstallMultiPageStash();
            standin_set_save_folder(save.c_str());
            standin_set_game_flag(1);
            static const char name[] = "Tirana";
            if (standin_run("load_character", reinterpret_cast<std::uintptr_t>(name)) != 0)
                FailChild(74, "the character did not load");
            void* player = standin_player();
            std::printf("holds %s\n", Holding(player).c_str());
            std::printf("hireling holds %s\n", Holding(standin_hireling(player)).c_str());
            standin_run("save_character", reinterpret_cast<std::uintptr_t>(player));
            standin_run("end_character", reinterpret_cast<std::uintptr_t>(player));
        });
        ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
        PassedCheckSet(loaded.verdicts);
        EXPECT_NE(loaded.output.find("holds 701@4 702@4 710@4 711@4 712@4 713@4 714@4 715@4 716@4 717@4 718@4 "
                                     "719@4 703@0 cursor 705\r\n"), std::string::npos) << loaded.output;
        EXPECT_NE(loaded.output.find("hireling holds 704@0 \r\n"), std::string::npos) << loaded.output;
    }
}

// A character saved without the plug-in keeps its stash in the game's own file; loaded with the plug-in
// its stash items are on page 0, and they survive the next save and load.
// A short upload message whose length byte claims a whole chunk, after a whole chunk of another client,
// through the game's receive path: what lies past the short message in the game's receive buffer is not
// the earlier message, so no byte of another client's reaches this client's record.
TEST(PlayerDataSites, AShortChunkReadsNoBytesOfAnEarlierMessage)
{
    const std::string folder = BareFolder("player_data_short_chunk");
    const std::string save = folder + "\\Save\\";
    CreateDirectoryA(save.c_str(), nullptr);
    ChildResult child = RunChild("short_chunk", [save] {
        InstalledWorld(save, 1);
        const DWORD sizeWord = 600 | 0x80000000u;
        std::uint8_t whole[262] = {0x6C, 255};
        std::memcpy(whole + 2, &sizeWord, 4);
        whole[6] = 0;
        std::memset(whole + 7, 0xAA, 254);
        std::uint8_t shortChunk[10] = {0x6C, 255};
        std::memcpy(shortChunk + 2, &sizeWord, 4);
        shortChunk[6] = 0;
        std::memset(shortChunk + 7, 0x11, 3);
        standin_net_send_to_server(whole, sizeof whole);           // the local client's: client 1
        standin_net_send_to_server(shortChunk, sizeof shortChunk);
        const DWORD client = *static_cast<const DWORD*>(standin_net_client(0));
        const ReceivedSaveFiles* record = FindReceivedSaveFiles(client);
        if (record == nullptr || record->extendedReceived != 508)
            FailChild(80, "the two chunks were not stored");
        unsigned stale = 0;
        for (DWORD at = 254 + 3; at < record->extendedReceived; ++at)
            stale += record->extendedData[at] == 0xAA;
        std::printf("stale bytes %u\n", stale);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("stale bytes 0"), std::string::npos) << child.output;
}

TEST(PlayerDataSites, ACharacterSavedWithoutThePluginKeepsItsStash)
{
    const std::string folder = BareFolder("player_data_migration");
    const std::string save = folder + "\\Save\\";
    if (!InChildProcess()) {  // a child runs the test again up to its own part, on the files made so far
        GameRun saved = RunGame(folder, {"--no-plugin", "--set", "save-folder", save, "--set", "game-player", "--set",
                                         "player-name", "Tirana", "--set", "inv-item", "player", "12", "701", "4", "0",
                                         "0", "2", "0", "--set", "inv-item", "player", "0", "702", "4", "5", "7", "2", "0",
                                         "--set", "inv-item", "player", "0", "703", "0", "9", "3", "7", "3",
                                         "--save-character"});
        ASSERT_EQ(saved.exitCode, 0) << saved.output;
        ASSERT_FALSE(Exists(save + "Tirana.d2x"));
    }
    for (const char* run : {"first", "again"}) {
        SCOPED_TRACE(run);
        ChildResult loaded = RunChild(run, [save] {
            InitializeModules();
            OpenCodeSections();
            GameVersion = 0;
            InstallMultiPageStash();
            standin_set_save_folder(save.c_str());
            standin_set_game_flag(1);
            static const char name[] = "Tirana";
            if (standin_run("load_character", reinterpret_cast<std::uintptr_t>(name)) != 0)
                FailChild(74, "the character did not load");
            void* player = standin_player();
            const StashPlayerData* stash = GetStashData(static_cast<UnitAny*>(player));
            std::printf("page %lu holds %s\n", stash && stash->currentStash ? static_cast<unsigned long>(stash->currentStash->id) : 999ul,
                        Holding(player).c_str());
            standin_run("save_character", reinterpret_cast<std::uintptr_t>(player));
            standin_run("end_character", reinterpret_cast<std::uintptr_t>(player));
        });
        ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
        PassedCheckSet(loaded.verdicts);
        EXPECT_NE(loaded.output.find("page 0 holds"), std::string::npos) << loaded.output;
        for (const char* item : {"701@4", "702@4", "703@0"})
            EXPECT_NE(loaded.output.find(item), std::string::npos) << item << "\n" << loaded.output;
        EXPECT_TRUE(Exists(save + "Tirana.d2x"));
    }
}

// The client's receipt at D2Client+0x43946: the image of a character without items, in one chunk, is the
// file and the game's own handling of it is skipped; a message of the same id that is no chunk is the
// game's.
TEST(PlayerDataSites, TheClientTakesTheImageInPlaceOfTheGamesHandling)
{
    const std::string folder = BareFolder("player_data_client");
    const std::string save = folder + "\\Save\\";
    CreateDirectoryA(save.c_str(), nullptr);
    ChildResult child = RunChild("client", [save] {
        InitializeModules();
        OpenCodeSections();
        GameVersion = 0;
        InstallMultiPageStash();
        standin_set_save_folder(save.c_str());
        standin_set_game_flag(1);
        void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
        standin_set_player(player);
        if (standin_run("new_player_data", reinterpret_cast<std::uintptr_t>(player)) != 1)
            FailChild(69, "the game made no player data");
        standin_set_player_name(player, "Tirana");
        standin_set_net_client(player, standin_net_client(0));
        LoadExtendedDataB(static_cast<UnitAny*>(player));
        standin_run("save_character", reinterpret_cast<std::uintptr_t>(player));
        standin_run("service_clients", 0);
        standin_run("service_clients", 0);
        // A message of the download's id without the size word's bit 31 is the game's own.
        const std::uint8_t theGames[] = {0xB3, 0x02, 0x01, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x43};
        standin_net_send_to_client_id(1, theGames, sizeof theGames);
        standin_run("receive_messages", 0);
        PrintImageAgainstFile(save + "Tirana.d2x");
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("image 55 bytes, file 55 bytes, the same"), std::string::npos) << child.output;
    std::size_t received = 0;
    for (const Verdict& v : child.verdicts) received += v.check == "d2client.save_message";
    PassedCheckSet(child.verdicts);
    EXPECT_EQ(received, 2u);
    EXPECT_EQ(MessagesWithId(child.messages, 0xB3).size(), 2u);
    auto handled = child.callsTo("D2Client+0x43A00");
    ASSERT_EQ(handled.size(), 1u) << "the image's chunk skips the game's handling, the game's own message not";
    EXPECT_EQ(handled[0].arg(0), 0xB3u);
}

// The mend: a character whose extended data was never loaded (the game keeps no characters) keeps every
// item in the game's own file, and no extended file or image is made for it.
TEST(PlayerDataSites, ACharacterNotLoadedKeepsItsItemsInTheGamesFile)
{
    const std::string folder = BareFolder("player_data_unloaded");
    const std::string save = folder + "\\Save\\";
    CreateDirectoryA(save.c_str(), nullptr);
    ChildResult child = RunChild("unloaded", [save] {
        void* player = InstalledWorld(save, 0);
        if (LoadExtendedDataA(static_cast<UnitAny*>(player)) != 0)
            FailChild(71, "the character's extended data did not load");
        standin_run("save_character", reinterpret_cast<std::uintptr_t>(player));
        standin_run("service_clients", 0);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    PassedCheckSet(child.verdicts);
    EXPECT_FALSE(Exists(save + "Tirana.d2x"));
    EXPECT_TRUE(MessagesWithId(child.messages, 0xB3).empty());
    EXPECT_EQ(SerialsTheGameLoads(folder), (std::vector<std::string>{"701", "702", "703", "710", "711", "712", "713", "714", "715", "716", "717", "718", "719", "705", "704"}));
}

// A broken extended file fails the character's load at both load sites through the game's own failure
// paths, nothing saved over either file; a game that keeps no characters reads no extended file and loads
// the character; an empty slot takes the game's branch for a missing character.
TEST(PlayerDataSites, ABrokenExtendedFileFailsTheLoadAndLeavesTheFiles)
{
    const std::string folder = BareFolder("player_data_broken");
    const std::string save = folder + "\\Save\\";
    GameRun saved = RunGame(folder, {"--no-plugin", "--set", "save-folder", save, "--set", "game-player", "--set",
                                     "player-name", "Tirana", "--set", "inv-item", "player", "12", "701", "4", "0",
                                     "0", "2", "0", "--save-character"});
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    const Bytes broken = {'C', 'S', 'T', 'N', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(save + "Tirana.d2x", std::ios::binary).write(reinterpret_cast<const char*>(broken.data()), broken.size());
    const Bytes character = ReadAll(save + "Tirana.d2s");

    struct Case {
        const char* name;
        const char* command;
        std::uint32_t gameFlag;  // 0: the game keeps no characters, nothing is read
        const char* check;
        bool loads;
    } cases[] = {
        {"open", "load_character", 1, "d2game.open_failed", false},
        {"join", "join_character", 1, "d2game.join_failed", false},
        {"open_unkept", "load_character", 0, "d2game.open", true},
        {"join_unkept", "join_character", 0, "d2game.join", true},
        {"no_character", "join_no_character", 1, "d2game.join_no_character", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult child = RunChild(c.name, [save, c] {
            InitializeModules();
            OpenCodeSections();
            GameVersion = 0;
            InstallMultiPageStash();
            standin_set_save_folder(save.c_str());
            standin_set_game_flag(c.gameFlag);
            static const char name[] = "Tirana";
            if ((standin_run(c.command, reinterpret_cast<std::uintptr_t>(name)) == 0) != c.loads)
                FailChild(73, std::string(c.command) + (c.loads ? " did not load" : " loaded"));
            if (!c.loads && standin_player())
                standin_run("save_character", reinterpret_cast<std::uintptr_t>(standin_player()));
        });
        ASSERT_EQ(child.exitCode, 0) << child.output;
        EXPECT_TRUE(PassedCheckSet(child.verdicts).count(c.check));
        EXPECT_TRUE(child.callsTo("D2Game+0x53C80").empty()) << "nothing saved";
        EXPECT_EQ(ReadAll(save + "Tirana.d2x"), broken);
        EXPECT_EQ(ReadAll(save + "Tirana.d2s"), character);
    }
}

}  // namespace
