// A character's save is all or nothing, played through Game.exe with the stash variant: an extended file
// that cannot be written stops the game's own file and the image it sends the client, tells the player in
// one chat line and the load log, and the next save writes everything. One save builds and writes the
// extended file once.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_folder.h"
#include "records.h"

namespace {

using Args = std::vector<std::string>;
using Bytes = std::vector<char>;

Args operator+(Args a, const Args& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Folder {
    std::string dir, save;
    std::string d2s() const { return save + "Tirana.d2s"; }
    std::string d2x() const { return save + "Tirana.d2x"; }
    Args plugin() const { return {"--plugin", "VelmoraStash.dll", "--set", "save-folder", save, "--set", "game-flag", "1"}; }
};

Folder MakeCharacter(const char* name)
{
    GameFolderOptions options;
    options.pluginFile = "VelmoraStash.dll";
    Folder f;
    f.dir = MakeGameFolder(name, options);
    f.save = f.dir + "\\Save\\";
    CreateDirectoryA(f.save.c_str(), nullptr);
    for (const char* ext : {".d2s", ".d2x", ".d2~", ".d2x.apartado", ".d2x.apartado2"})
        DeleteFileA((f.save + "Tirana" + ext).c_str());
    DeleteFileA((f.save + "#shared softcore expansion.d2x").c_str());  // the folder's row starts empty too
    DeleteFileA((f.save + "velmora-guardando\\Tirana.d2s").c_str());
    DeleteFileA((f.dir + "\\patchload_wr.log").c_str());
    // made without the plug-in, then saved once with it
    GameRun first = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player", "--set",
                                    "player-name", "Tirana", "--set", "inv-item", "player", "0", "701", "4", "0", "0",
                                    "2", "0", "--save-character", "--end-game"});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    GameRun second = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--save-character", "--end-game"});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    return f;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The lines of text holding both parts.
std::size_t Lines(const std::string& text, const std::string& a, const std::string& b)
{
    std::size_t n = 0, from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = text.substr(from, end - from);
        n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    }
    return n;
}

std::vector<std::string> Notices(const GameRun& run)
{
    std::vector<std::string> texts;
    for (const NetMessage& m : run.messages)
        if (m.direction == "to_client" && m.bytes.size() > 12 && m.bytes[0] == 0x26) {
            const char* text = reinterpret_cast<const char*>(m.bytes.data()) + 10;
            text += std::strlen(text) + 1;  // past the name
            texts.emplace_back(text);
        }
    return texts;
}

// The game's writes of its file (the last argument: 1 written) and its sendings of its image.
std::vector<std::uint32_t> GameFileWrites(const GameRun& run)
{
    std::vector<std::uint32_t> written;
    for (const RecordedCall& c : run.callsTo("D2Game+0x53C80")) written.push_back(c.result);
    return written;
}

TEST(CharacterSave, AnExtendedFileThatCannotBeWrittenStopsTheWholeSaveAndTheNextOneWritesIt)
{
    for (const char* mode : {"refuse", "disk-full"}) {
        SCOPED_TRACE(mode);
        Folder f = MakeCharacter((std::string("character_save_") + mode).c_str());
        const Bytes oldD2s = FileBytes(f.d2s()), oldD2x = FileBytes(f.d2x());
        ASSERT_FALSE(oldD2x.empty());
        // a new item (a sale's gold would be the game's file's), then a save the folder refuses, then one it takes
        GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "inv-item", "player", "0",
                                                       "801", "0", "2", "0", "2", "0", "--set", "file-steps", mode,
                                                       "--save-character", "--mark", "second", "--set", "file-steps",
                                                       "count", "--save-character", "--end-game"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // the first save: nothing of it anywhere; the second: both files and the image
        EXPECT_EQ(GameFileWrites(run), (std::vector<std::uint32_t>{0, 1})) << "refused, then written";
        EXPECT_EQ(run.callsTo("D2Game+0x53E00").size(), 1u) << "the image sent by the good save only";
        const std::vector<std::string> notices = Notices(run);
        ASSERT_EQ(notices.size(), 1u) << "one line for the one failure";
        EXPECT_EQ(notices[0].rfind("No se pudo guardar el alijo de Tirana: el personaje no se ha guardado.", 0), 0u)
            << notices[0];
        const Bytes logBytes = FileBytes(f.dir + "\\patchload_wr.log");
        const std::string log(logBytes.begin(), logBytes.end());
        EXPECT_EQ(Count(log, "Save of Tirana refused"), 1u) << log;
        EXPECT_NE(FileBytes(f.d2x()), oldD2x) << "the next save wrote the new item";
    }
}

TEST(CharacterSave, ARefusedSaveLeavesBothFilesAsTheyWere)
{
    Folder f = MakeCharacter("character_save_refused_only");
    const Bytes oldD2s = FileBytes(f.d2s()), oldD2x = FileBytes(f.d2x());
    FILETIME before{};
    {
        HANDLE h = CreateFileA(f.d2s().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        GetFileTime(h, nullptr, nullptr, &before);
        CloseHandle(h);
    }
    Sleep(20);
    GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "inv-item", "player", "0",
                                                   "801", "0", "2", "0", "2", "0", "--set", "file-steps", "refuse",
                                                   "--save-character"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FileBytes(f.d2x()), oldD2x);
    EXPECT_EQ(FileBytes(f.d2s()), oldD2s);
    FILETIME after{};
    HANDLE h = CreateFileA(f.d2s().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(h, nullptr, nullptr, &after);
    CloseHandle(h);
    EXPECT_EQ(CompareFileTime(&before, &after), 0) << "the game's file was not written again";
    // one build and one write of the extended file per save: one temporary file moved over it
    RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "file-steps", "count", "--save-character"});
    const Bytes recorded = FileBytes(f.dir + "\\records.jsonl");
    const std::string records(recorded.begin(), recorded.end());
    EXPECT_EQ(Lines(records, "\"call\":\"MoveFileExA\",\"when\":\"before\"", "Tirana.d2x\""), 1u);
    EXPECT_EQ(Lines(records, "\"call\":\"MoveFileExA\",\"when\":\"before\"", "Tirana.d2s\""), 1u)
        << "the game's file written whole aside, then moved into place";
    // the temporary file, written whole, then opened again to name the game file written meanwhile
    EXPECT_EQ(Lines(records, "\"call\":\"CreateFileA\",\"when\":\"before\"", "Tirana.d2~\""), 2u);
    EXPECT_EQ(Lines(records, "\"call\":\"WriteFile\",\"when\":\"before\"", "Tirana.d2~\""), 2u)
        << "the image in one write, then the pair record's first half";
}

// A read-only extended file (a player protecting it, a copy from a read-only medium): Windows will not move
// the save's temporary file over it, so a save that went on would place the game's file (the gold of a
// sale) and leave the extended file behind (the sold item still in it). The save is refused whole before
// anything is written, the player told; once the file may be written again the next save writes both.
TEST(CharacterSave, AReadOnlyExtendedFileStopsTheWholeSave)
{
    Folder f = MakeCharacter("character_save_read_only");
    const Bytes oldD2s = FileBytes(f.d2s()), oldD2x = FileBytes(f.d2x());
    ASSERT_TRUE(SetFileAttributesA(f.d2x().c_str(), FILE_ATTRIBUTE_READONLY));
    const Args sale = f.plugin() + Args{"--load-character", "Tirana", "--run", "sell", "serial:701", "--save-character",
                                        "--end-game"};
    GameRun refused = RunGame(f.dir, sale);
    SetFileAttributesA(f.d2x().c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(refused.exitCode, 0) << refused.output;
    EXPECT_EQ(GameFileWrites(refused), (std::vector<std::uint32_t>{0}));
    const std::vector<std::string> notices = Notices(refused);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("No se pudo guardar el alijo de Tirana", 0), 0u) << notices[0];
    EXPECT_EQ(FileBytes(f.d2s()), oldD2s) << "the sale's gold not saved without the sale";
    EXPECT_EQ(FileBytes(f.d2x()), oldD2x);
    EXPECT_TRUE(FileBytes(f.save + "Tirana.d2~").empty());

    GameRun written = RunGame(f.dir, sale);
    ASSERT_EQ(written.exitCode, 0) << written.output;
    EXPECT_EQ(GameFileWrites(written), (std::vector<std::uint32_t>{1}));
    EXPECT_NE(FileBytes(f.d2s()), oldD2s);
    EXPECT_NE(FileBytes(f.d2x()), oldD2x);
}

// A plug-in loaded into a game already running (the world's player made before it, its player data without
// room for the stash): the stash does not install, says so in the load log, and the game goes on to its end.
TEST(CharacterSave, AStashLoadedIntoARunningGameDoesNotInstall)
{
    GameFolderOptions options;
    options.pluginFile = "VelmoraStash.dll";
    const std::string dir = MakeGameFolder("character_save_late_plugin", options);
    DeleteFileA((dir + "\\patchload_wr.log").c_str());
    GameRun run = RunGame(dir, {"--plugin", "VelmoraStash.dll", "--set", "player", "--report-changes",
                                "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // the save-path call alone is changed, to refuse saves that would part a character from its items (below)
    for (const CodeChange& c : run.changes)
        EXPECT_TRUE(c.site == "d2game.save_path_call" || c.site.rfind("d2game.save", 0) == std::string::npos)
            << c.site << " changed";
    const Bytes log = FileBytes(dir + "\\patchload_wr.log");
    EXPECT_EQ(Count(std::string(log.begin(), log.end()), "Multi-page stash not installed: a game is already running"), 1u);
}

// A late plug-in's refusal of the game's save: no game file written, the player told once.
void ExpectTheLateSaveRefused(const GameRun& run)
{
    EXPECT_EQ(GameFileWrites(run), (std::vector<std::uint32_t>{0})) << "the game's write refused";
    const std::vector<std::string> notices = Notices(run);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("El alijo no est\xE1 activo en esta partida", 0), 0u) << notices[0];
}

// Both files as they were before the session, and the next game with the stash in time finds item 701 once.
void ExpectTheFilesKeptAndTheItemOnce(const Folder& f, const Bytes& oldD2s, const Bytes& oldD2x)
{
    EXPECT_EQ(FileBytes(f.d2s()), oldD2s);
    EXPECT_EQ(FileBytes(f.d2x()), oldD2x);

    GameRun next = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--run", "list_items", "player",
                                                    "--end-game"});
    EXPECT_TRUE(next.printed("loaded character Tirana: 0")) << next.output;
    EXPECT_TRUE(Notices(next).empty()) << "nothing set aside";
    EXPECT_TRUE(FileBytes(f.save + "Tirana.d2x.apartado").empty());
    const Bytes recorded = FileBytes(f.dir + "\\records.jsonl");
    const std::string records(recorded.begin(), recorded.end());
    EXPECT_EQ(Lines(records, "{\"items\":", "\"serial\":701,"), 1u) << "the character's item, once";
}

// The same late plug-in with a character whose items are in its extended file (loaded by the game before the
// plug-in came, so it plays without them): the game's save of it would leave a game file that file does not
// name, and the next load would set the file aside. The save is refused, the player told once, both files stay
// as they were, and the next game with the stash in time finds every item.
TEST(CharacterSave, AStashLoadedTooLateRefusesTheSaveOfACharacterWhoseItemsItHolds)
{
    Folder f = MakeCharacter("character_save_late_guard");
    const Bytes oldD2s = FileBytes(f.d2s()), oldD2x = FileBytes(f.d2x());
    ASSERT_GT(oldD2x.size(), 55u) << "the item is in the extended file";
    GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "netclient", "local", "--run",
                                                   "receive_messages", "--load-plugin", "--set", "gold", "1200",
                                                   "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("into the running game"), std::string::npos) << run.output;
    ExpectTheLateSaveRefused(run);
    const Bytes logBytes = FileBytes(f.dir + "\\patchload_wr.log");
    const std::string log(logBytes.begin(), logBytes.end());
    EXPECT_EQ(Count(log, "Save of Tirana refused: the stash was loaded into a running game"), 1u) << log;
    ExpectTheFilesKeptAndTheItemOnce(f, oldD2s, oldD2x);
}

// Loaded late beside a character of the server alone (no client player), the stash installs; but that
// character's player data was made before it, at the game's 0x16C bytes, with no room for the stash's part.
// Nothing reads or writes past that record (the stand-in's guard bytes behind it intact at its release),
// and the game's save of the character, whose items are in its extended file, is refused: both files stay.
TEST(CharacterSave, AServerOnlyCharacterMadeBeforeALateStashHasNoStashAndKeepsItsFiles)
{
    Folder f = MakeCharacter("character_save_late_server_only");
    const Bytes oldD2s = FileBytes(f.d2s()), oldD2x = FileBytes(f.d2x());
    ASSERT_GT(oldD2x.size(), 55u) << "the item is in the extended file";
    GameRun run = RunGame(f.dir, {"--set", "save-folder", f.save, "--set", "game-flag", "1", "--load-character",
                                  "Tirana", "--load-plugin", "VelmoraStash.dll", "--report-changes", "--set", "inv-item",
                                  "player", "0", "801", "0", "3", "0", "2", "0", "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("into the running game"), std::string::npos) << run.output;
    EXPECT_FALSE(run.changes.empty()) << "the stash installed into the running game";
    std::size_t playerDataReleased = 0;
    for (const RecordedCall& freed : run.callsTo("Fog::D2FreeMem"))
        playerDataReleased += freed.args.size() > 2 && freed.args[2].text.find("Player.cpp") != std::string::npos;
    EXPECT_EQ(playerDataReleased, 1u) << "the record released at the game's end, its guard bytes checked";
    for (const Verdict& v : run.verdicts)
        EXPECT_TRUE(v.ok || (v.check != "fog.guard" && v.check != "fog.free_mem")) << v.check << ": " << v.detail;
    ExpectTheLateSaveRefused(run);
    ExpectTheFilesKeptAndTheItemOnce(f, oldD2s, oldD2x);
}

// A save ended right after its game file took its place: the new game file, the extended file before it, and
// the new extended image whole in the temporary file (the gold changed the game file). While another program
// holds that temporary file (a virus scanner reading what was just written, letting others read it or not)
// the save cannot be finished: the load fails and every file stays, nothing is set aside; once the file is
// free the load rolls the save forward, every item once.
TEST(CharacterSave, AnUnfinishedSaveThatCannotBeFinishedYetStopsTheLoadAndSetsNothingAside)
{
    Folder f = MakeCharacter("character_save_pending_held");
    const Bytes oldD2x = FileBytes(f.d2x());
    GameRun save = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "inv-item", "player", "0",
                                                    "801", "0", "2", "0", "2", "0", "--set", "gold", "1234",
                                                    "--save-character", "--end-game"});
    ASSERT_EQ(save.exitCode, 0) << save.output;
    const Bytes newD2x = FileBytes(f.d2x());
    ASSERT_NE(newD2x, oldD2x);
    const std::string temporary = f.save + "Tirana.d2~";
    for (const auto& [path, bytes] : {std::pair{temporary, newD2x}, std::pair{f.d2x(), oldD2x}}) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const Bytes d2s = FileBytes(f.d2s());
    const Args load = f.plugin() + Args{"--load-character", "Tirana", "--run", "list_items", "player", "--end-game"};
    for (DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{0}}) {
        SCOPED_TRACE(share);
        HANDLE held = CreateFileA(temporary.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        GameRun whileHeld = RunGame(f.dir, load);
        CloseHandle(held);
        EXPECT_FALSE(whileHeld.printed("loaded character Tirana: 0")) << whileHeld.output;
        EXPECT_TRUE(Notices(whileHeld).empty());
        EXPECT_TRUE(FileBytes(f.save + "Tirana.d2x.apartado").empty()) << "the extended file was set aside";
        EXPECT_EQ(FileBytes(f.d2x()), oldD2x);
        EXPECT_EQ(FileBytes(temporary), newD2x);
        EXPECT_EQ(FileBytes(f.d2s()), d2s);
    }

    GameRun freed = RunGame(f.dir, load);
    EXPECT_TRUE(freed.printed("loaded character Tirana: 0")) << freed.output;
    EXPECT_TRUE(Notices(freed).empty());
    const Bytes recorded = FileBytes(f.dir + "\\records.jsonl");
    const std::string records(recorded.begin(), recorded.end());
    for (const char* serial : {"\"serial\":701,", "\"serial\":801,"})
        EXPECT_EQ(Lines(records, "{\"items\":", serial), 1u) << serial;
}

// An extended file that names another game file (its character deleted and a new one made with the same
// name, or a file copied from another character) is never merged: it is set aside, kept as it was, the
// player told; the character starts with its own items, and its next save writes its own file.
TEST(CharacterSave, AnExtendedFileOfAnotherCharacterFileIsSetAsideNotMerged)
{
    Folder f = MakeCharacter("character_save_foreign");
    // played up to level 20: a new character of the name starts lower
    GameRun played = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "stat", "12", "20",
                                                      "--save-character", "--end-game"});
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const Bytes foreign = FileBytes(f.d2x());
    ASSERT_GT(foreign.size(), 55u) << "a file with items names its game file";
    // a new character of the same name, made without the plug-in: its own item in its own file
    GameRun remade = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player", "--set",
                                     "player-name", "Tirana", "--set", "inv-item", "player", "0", "901", "0", "1", "1",
                                     "2", "0", "--save-character", "--end-game"});
    ASSERT_EQ(remade.exitCode, 0) << remade.output;
    GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--run", "list_items", "player",
                                                   "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("loaded character Tirana: 0")) << run.output;
    const Bytes aside = FileBytes(f.save + "Tirana.d2x.apartado");
    EXPECT_EQ(aside, foreign) << "kept as it was";
    const std::vector<std::string> notices = Notices(run);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("El alijo guardado junto a Tirana se guard\xF3 con el personaje a un nivel mayor", 0), 0u)
        << notices[0];
    const Bytes recorded = FileBytes(f.dir + "\\records.jsonl");
    const std::string records(recorded.begin(), recorded.end());
    EXPECT_EQ(Lines(records, "{\"items\":", "\"serial\":701,"), 0u) << "the other file's item is not merged";
    EXPECT_GE(Lines(records, "{\"items\":", "\"serial\":901,"), 1u) << "the character's own item";
    // its own file now: the next load takes it, and the set-aside file stays
    GameRun again = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--end-game"});
    EXPECT_TRUE(again.printed("loaded character Tirana: 0"));
    EXPECT_TRUE(Notices(again).empty());
    EXPECT_EQ(FileBytes(f.save + "Tirana.d2x.apartado"), foreign);
}

// Empty page blocks as a save writes them: "ST", no name, "JM" and no items.
Bytes EmptyPages(std::uint32_t count)
{
    const char page[] = {'S', 'T', 0, 'J', 'M', 0, 0};
    Bytes bytes;
    bytes.reserve(count * sizeof page);
    for (std::uint32_t k = 0; k < count; ++k) bytes.insert(bytes.end(), page, page + sizeof page);
    return bytes;
}

Bytes WithCount(const char* head, std::size_t headSize, std::uint32_t count)
{
    Bytes bytes(head, head + headSize);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(count >> (8 * b)));
    const Bytes pages = EmptyPages(count);
    bytes.insert(bytes.end(), pages.begin(), pages.end());
    return bytes;
}

// The character's file of the older layout: its personal row, then empty inventory, hireling and cursor
// blocks.
Bytes OwnFileOfPages(std::uint32_t count)
{
    Bytes bytes = WithCount("CSTM01\0\0\0\0", 10, count);
    for (const char* tag : {"NN", "MM", "JJ"}) {
        const char block[] = {tag[0], tag[1], 0, 0, 0, 0, 'J', 'M', 0, 0};
        bytes.insert(bytes.end(), block, block + sizeof block);
    }
    return bytes;
}

// A row announcing more pages than any save writes (the file's size would hold them) is refused whole
// before a page is made: the character does not load, the game goes on, the file stays as it was and the
// player reads why and what to do. A row at the bound loads. The character's own row and the folder's
// shared file (Tirana is a softcore expansion character).
TEST(CharacterSave, ARowPastWhatAnySaveWritesIsRefusedAndTheFileKept)
{
    Folder f = MakeCharacter("character_save_row_bound");
    const std::string shared = f.save + "#shared softcore expansion.d2x";
    struct Case {
        const char* what;
        std::string path;
        Bytes bytes;
        bool loads;
        const char* notice;
    } cases[] = {
        {"own row at its bound", f.d2x(), OwnFileOfPages(1000), true, nullptr},
        {"own row past it", f.d2x(), OwnFileOfPages(1001), false, "El alijo de Tirana tiene m\xE1s p\xE1ginas de las que Velmora guarda"},
        {"shared row past it", shared, WithCount("CSTS01\x20\0\0\0", 10, 1000001), false,
         "El cofre compartido de esta carpeta tiene m\xE1s p\xE1ginas de las que Velmora guarda"},
    };
    const Bytes ownFile = FileBytes(f.d2x());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(f.d2x(), std::ios::binary).write(ownFile.data(), static_cast<std::streamsize>(ownFile.size()));
        DeleteFileA(shared.c_str());
        std::ofstream(c.path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--end-game"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.printed("loaded character Tirana: 0"), c.loads) << run.output;
        const std::vector<std::string> notices = Notices(run);
        if (c.loads) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        EXPECT_EQ(FileBytes(c.path), c.bytes) << "kept as it was";
        EXPECT_EQ(FileBytes(f.d2x()), c.path == f.d2x() ? c.bytes : ownFile);
        EXPECT_EQ(notices.size(), 1u);
        if (!notices.empty()) {
            EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << notices[0];
        }
    }
}

// A game file rewritten since the stash's last save: the same character saved by a game without the stash
// (no plug-in, or one loaded too late to install) gets its extended file's items back beside what that
// game saved, each once; another character's extended file, one left by a deleted character of the same
// name, and one whose items a restored game file holds again are set aside, kept, never merged. The player
// reads one line that is true for the case.
TEST(CharacterSave, AGameFileWrittenSinceTheStashSaveIsJudgedByWhoseItIs)
{
    struct Case {
        const char* name;
        const char* notice;  // the one line the player reads at the next load; none when null
        bool setAside;
        std::vector<int> items;  // the character's items after that load, each once
    };
    const Case cases[] = {
        {"played_without_stash", "Los objetos del alijo de Tirana han vuelto", false, {701, 801}},
        // a plug-in loaded too late refuses that game's save: the pair stays as it was
        {"late_plugin", nullptr, false, {701}},
        // loaded late beside a character of the server alone (no client player): the stash installs, but
        // that character's data was made before it and has no stash: its save is refused the same way
        {"late_plugin_server_only", nullptr, false, {701}},
        // the stash's cursor item beside the one that game left on the cursor: both kept
        {"cursor_of_each", "Los objetos del alijo de Tirana han vuelto", false, {701, 721, 802}},
        {"copied_over", "El alijo guardado junto a Tirana no pertenece a este personaje", true, {}},
        {"remade_at_level_1", "El alijo guardado junto a Tirana se guard\xF3 con el personaje a un nivel mayor", true,
         {901}},
        {"restored_game_file", "El archivo de Tirana es una copia anterior", true, {701}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kind = c.name;
        Folder f = MakeCharacter((std::string("character_save_judged_") + c.name).c_str());
        const Args plain = {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-flag", "1"};
        const Args newItem = {"--set", "inv-item", "player", "0", "801", "0", "3", "0", "2", "0"};
        Bytes expectedAside = FileBytes(f.d2x());
        if (kind == "played_without_stash") {
            GameRun run = RunGame(f.dir, plain + Args{"--load-character", "Tirana"} + newItem +
                                             Args{"--save-character", "--end-game"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
        } else if (kind == "late_plugin") {
            GameRun run = RunGame(f.dir, Args{"--set", "save-folder", f.save, "--set", "game-flag", "1",
                                              "--load-character", "Tirana", "--set", "netclient", "local", "--run",
                                              "receive_messages", "--load-plugin", "VelmoraStash.dll"} +
                                             newItem + Args{"--save-character", "--end-game"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
            ASSERT_NE(run.output.find("into the running game"), std::string::npos) << run.output;
        } else if (kind == "late_plugin_server_only") {
            GameRun run = RunGame(f.dir, Args{"--set", "save-folder", f.save, "--set", "game-flag", "1",
                                              "--load-character", "Tirana", "--load-plugin", "VelmoraStash.dll"} +
                                             newItem + Args{"--save-character", "--end-game"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
        } else if (kind == "cursor_of_each") {
            GameRun stash = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "cursor-item", "0",
                                                             "721", "--save-character", "--end-game"});
            ASSERT_EQ(stash.exitCode, 0) << stash.output;
            GameRun run = RunGame(f.dir, plain + Args{"--load-character", "Tirana", "--set", "cursor-item", "0", "802",
                                                      "--save-character", "--end-game"});
            ASSERT_EQ(run.exitCode, 0) << run.output;
        } else if (kind == "copied_over") {
            // Velen's file, made and saved with the stash in the same folder, copied over Tirana's
            GameRun made = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player", "--set",
                                           "player-name", "Velen", "--set", "inv-item", "player", "0", "601", "4", "0",
                                           "0", "2", "0", "--save-character", "--end-game"});
            ASSERT_EQ(made.exitCode, 0) << made.output;
            GameRun saved = RunGame(f.dir, f.plugin() + Args{"--load-character", "Velen", "--save-character", "--end-game"});
            ASSERT_EQ(saved.exitCode, 0) << saved.output;
            ASSERT_TRUE(CopyFileA((f.save + "Velen.d2x").c_str(), f.d2x().c_str(), FALSE));
            expectedAside = FileBytes(f.d2x());
        } else if (kind == "remade_at_level_1") {
            // played up to level 20 with the stash, then deleted and made again, with an item of its own
            GameRun played = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--set", "stat", "12", "20",
                                                              "--save-character", "--end-game"});
            ASSERT_EQ(played.exitCode, 0) << played.output;
            expectedAside = FileBytes(f.d2x());
            GameRun remade = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player", "--set",
                                             "player-name", "Tirana", "--set", "stat", "12", "1", "--set", "inv-item",
                                             "player", "0", "901", "0", "1", "1", "2", "0", "--save-character",
                                             "--end-game"});
            ASSERT_EQ(remade.exitCode, 0) << remade.output;
        } else {
            // the game file from before the stash (item 701 in it), put back by hand beside the extended file
            // that holds 701 since the first save with the stash
            GameRun before = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-player",
                                             "--set", "player-name", "Tirana", "--set", "inv-item", "player", "0", "701",
                                             "4", "0", "0", "2", "0", "--save-character", "--end-game"});
            ASSERT_EQ(before.exitCode, 0) << before.output;
        }
        GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--run", "list_items", "player",
                                                       "--save-character", "--end-game"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.printed("loaded character Tirana: 0")) << run.output;
        const std::vector<std::string> notices = Notices(run);
        ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << notices[0];
        }
        const Bytes aside = FileBytes(f.save + "Tirana.d2x.apartado");
        if (c.setAside)
            EXPECT_EQ(aside, expectedAside) << "kept as it was";
        else
            EXPECT_TRUE(aside.empty()) << "nothing set aside";
        const Bytes recorded = FileBytes(f.dir + "\\records.jsonl");
        const std::string records(recorded.begin(), recorded.end());
        for (int serial : {601, 701, 721, 801, 802, 901}) {
            const bool expected = std::find(c.items.begin(), c.items.end(), serial) != c.items.end();
            EXPECT_EQ(Lines(records, "{\"items\":", "\"serial\":" + std::to_string(serial) + ","), expected ? 1u : 0u)
                << "item " << serial;
        }
        // the save made a pair again: the next load finds the same items and says nothing
        GameRun again = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--run", "list_items", "player",
                                                         "--end-game"});
        EXPECT_TRUE(again.printed("loaded character Tirana: 0")) << again.output;
        EXPECT_TRUE(Notices(again).empty());
        const Bytes recordedAgain = FileBytes(f.dir + "\\records.jsonl");
        const std::string recordsAgain(recordedAgain.begin(), recordedAgain.end());
        for (int serial : c.items)
            EXPECT_EQ(Lines(recordsAgain, "{\"items\":", "\"serial\":" + std::to_string(serial) + ","), 1u)
                << "item " << serial << " after the next save";
    }
}

// A save of the stash ended by a crash, then the character played and saved by a game without the stash:
// the next load finds the moment that game started from (the crashed save's, when its game file had taken
// its place, else the one before), with that game's new item beside it, each item once.
TEST(CharacterSave, ACrashedSaveThenAGameWithoutTheStashLoadsTheMomentThatGameStartedFrom)
{
    struct Case {
        const char* call;  // the crash: before this call on this file, the first (or last) such of the save
        const char* file;
        bool last;
        bool newSave;  // the crashed save's game file had taken its place
    };
    const Case cases[] = {
        {"CreateFileA", "expansion.d2j\"", false, false},  // the temporary file whole, the game's not yet written
        {"MoveFileExA", "Tirana.d2s\"", true, false},      // the game's file written aside, named, not yet moved
        {"MoveFileExA", "Tirana.d2x\"", true, true},       // the game's file in place, the extended one not yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.file);
        Folder f = MakeCharacter((std::string("character_save_crash_then_plain_") + (c.newSave ? "new" : c.file[0] == 'e' ? "journal" : "aside")).c_str());
        const Args session = f.plugin() + Args{"--load-character", "Tirana", "--set", "inv-item", "player", "0", "802",
                                               "0", "2", "0", "2", "0"};
        GameRun counted = RunGame(f.dir, session + Args{"--set", "file-steps", "count", "--save-character"});
        ASSERT_EQ(counted.exitCode, 0) << counted.output;
        const Bytes recorded = FileBytes(f.dir + "\\records.jsonl");
        const std::string records(recorded.begin(), recorded.end());
        const std::string wanted = std::string("\"call\":\"") + c.call + "\",\"when\":\"before\"";
        std::size_t at = c.last ? records.rfind(wanted) : records.find(wanted);
        while (at != std::string::npos && records.substr(at, records.find('\n', at) - at).find(c.file) == std::string::npos)
            at = c.last ? (at ? records.rfind(wanted, at - 1) : std::string::npos) : records.find(wanted, at + 1);
        ASSERT_NE(at, std::string::npos) << "no such step";
        const std::size_t stepAt = records.rfind("\"file_step\":", at) + 12;
        const std::string step = records.substr(stepAt, records.find(',', stepAt) - stepAt);
        // the counted save wrote a pair: make the character again and crash its save at that step
        f = MakeCharacter((std::string("character_save_crash_then_plain_") + (c.newSave ? "new" : c.file[0] == 'e' ? "journal" : "aside")).c_str());
        GameRun crashed = RunGame(f.dir, session + Args{"--set", "file-steps", "crash", step, "--save-character"});
        ASSERT_EQ(crashed.exitCode, 71) << crashed.output;
        GameRun plain = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--set", "game-flag", "1",
                                        "--load-character", "Tirana", "--set", "inv-item", "player", "0", "801", "0", "3",
                                        "0", "2", "0", "--save-character", "--end-game"});
        ASSERT_EQ(plain.exitCode, 0) << plain.output;
        GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", "Tirana", "--run", "list_items", "player",
                                                       "--end-game"});
        EXPECT_TRUE(run.printed("loaded character Tirana: 0")) << run.output;
        const Bytes listed = FileBytes(f.dir + "\\records.jsonl");
        const std::string items(listed.begin(), listed.end());
        EXPECT_EQ(Lines(items, "{\"items\":", "\"serial\":701,"), 1u);
        EXPECT_EQ(Lines(items, "{\"items\":", "\"serial\":801,"), 1u) << "that game's own item";
        EXPECT_EQ(Lines(items, "{\"items\":", "\"serial\":802,"), c.newSave ? 1u : 0u) << "the crashed save's item";
        EXPECT_TRUE(FileBytes(f.save + "Tirana.d2x.apartado").empty());
    }
}

// A client sending the save command (36 in message 0x3A) in a loop: one save, every other one answered as
// done with nothing written; after the client's interval (the game's clock moved) the next one saves.
TEST(CharacterSave, AClientSendingSaveInALoopSavesOncePerInterval)
{
    Folder f = MakeCharacter("character_save_command_loop");
    Args commands = f.plugin() + Args{"--set", "tick", "100000", "--load-character", "Tirana"};
    for (int k = 0; k < 200; ++k) commands = commands + Args{"--run", "send_command", "36"};
    commands = commands + Args{"--set", "tick", "106000", "--run", "send_command", "36", "--end-game"};
    GameRun run = RunGame(f.dir, commands);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::size_t saved = 0;
    for (const RecordedCall& c : run.callsTo("D2Game::D2SaveGame")) saved += c.hasResult && c.result > 0;
    EXPECT_EQ(run.callsTo("D2Game::D2SaveGame").size(), 2u) << "the first and the one after 6 s";
    EXPECT_EQ(GameFileWrites(run), (std::vector<std::uint32_t>{1, 1}));
    EXPECT_EQ(saved, 2u);
}

}  // namespace
