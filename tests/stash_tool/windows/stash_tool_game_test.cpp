// velmora-stash.exe on the files the stand-in game wrote with the stash variant of the plug-in: listed
// and checked, cut short and salvaged into a file the game loads again, kept as generations by the
// plug-in's saves and restored (never while the game holds the files), and unpacked into a character
// file that the game loads without the plug-in with every carried item.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game_folder.h"
#include "listed_items.h"
#include "process.h"
#include "stash_game.h"

namespace {

const char Name[] = "Tirana";

struct Game : StashGame {
    std::string file(const char* extension) const { return save + Name + extension; }
};

Game NewGame(const char* name) { return {MakeStashGame(name)}; }

// A character saved without the plug-in (stash page items, inventory, hireling and cursor items), then
// loaded and saved with it, one more item on the stash page: its .d2x and .d2s.
void MakeCharacter(const Game& g)
{
    const Args first = g.withoutPlugin(Name) + Args{"--set", "hireling", "338", "40"} +
                       InvItem("player", 12, 701, 4, 0, 0) + InvItem("player", 0, 702, 4, 5, 7) +
                       InvItem("player", 0, 703, 0, 9, 3, 7) + InvItem("hireling", 11, 704, 0, 0, 0) +
                       Args{"--set", "cursor-item", "5", "705", "--save-character", "--end-game"};
    ASSERT_EQ(RunGame(g.dir, first).exitCode, 0);
    GameRun second = RunGame(g.dir, g.plugin() + Args{"--load-character", Name} + InvItem("player", 3, 706, 4, 2, 2, 4) +
                                        Args{"--save-character", "--end-game"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_TRUE(second.printed(std::string("loaded character ") + Name + ": 0")) << second.output;
}

ProcessResult Tool(const Game& g, const std::string& arguments)
{
    const std::string program = GameBuildDir() + "\\..\\tools\\velmora-stash.exe";
    return RunProcess(Quote(program) + " --folder " + Quote(g.save) + " " + arguments, g.dir, g.dir + "\\tool-output.txt");
}

// The serials of the items the game holds after a load (its item listing in records.jsonl).
std::multiset<std::uint32_t> LoadedSerials(const Game& g, const Args& how)
{
    GameRun run = RunGame(g.dir, how + Args{"--load-character", Name, "--run", "list_items", "player", "--run",
                                            "list_items", "unit:40"});
    EXPECT_TRUE(run.printed(std::string("loaded character ") + Name + ": 0")) << run.output;
    return ListedSerials(g.dir + "\\records.jsonl");
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::multiset<std::uint32_t> AllItems = {701, 702, 703, 704, 705, 706};

TEST(StashToolOnGameFiles, ListCheckAndSalvageOfAFileCutShort)
{
    const Game g = NewGame("stash_tool_salvage");
    MakeCharacter(g);
    ProcessResult r = Tool(g, std::string("--json list ") + Name);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (std::uint32_t serial : AllItems) EXPECT_NE(r.output.find("\"serial\":" + std::to_string(serial)), std::string::npos) << serial;
    r = Tool(g, std::string("check ") + Name);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(".d2x: good (6 items)"), std::string::npos) << r.output;

    // The file cut in the stash page's third item: damaged; salvaged into a new file that the game
    // loads with the plug-in, holding every item whose record was whole.
    const std::string whole = ReadFileText(g.file(".d2x"));
    WriteBytes(g.file(".d2x"), whole.substr(0, 70));
    r = Tool(g, std::string("check ") + Name);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("offset 67: page 0: item 3 of 3 is not a whole item record"), std::string::npos) << r.output;
    GameRun refused = RunGame(g.dir, g.plugin() + Args{"--load-character", Name});
    EXPECT_FALSE(refused.printed(std::string("loaded character ") + Name + ": 0")) << "the plug-in refuses the cut file";

    r = Tool(g, "salvage " + Quote(g.file(".d2x")) + " " + Quote(g.save + "rescued.d2x"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(ReadFileText(g.file(".d2x")), whole.substr(0, 70)) << "salvage never writes the file it reads";
    ASSERT_TRUE(CopyFileA((g.save + "rescued.d2x").c_str(), g.file(".d2x").c_str(), FALSE));
    // 701 and 702 on the page; the cursor item's one place was the cursor block, cut off with the rest
    EXPECT_EQ(LoadedSerials(g, g.plugin()), (std::multiset<std::uint32_t>{701, 702}));
}

TEST(StashToolOnGameFiles, EachSaveKeepsAGenerationThatRestoreBringsBack)
{
    const Game g = NewGame("stash_tool_restore");
    MakeCharacter(g);
    const std::string before = ReadFileText(g.file(".d2x"));
    // A save that moves the stash page's last item off the file: the files before are generation 1.
    GameRun run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--set", "inv-item", "player", "0",
                                                      "707", "4", "3", "3", "2", "0", "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.printed("inv-item 707: placed")) << run.output;
    EXPECT_EQ(ReadFileText(g.file(".d2x.backup1")), before);
    ProcessResult r = Tool(g, std::string("history ") + Name);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("good, 7 items"), std::string::npos) << r.output;  // now: 707 more
    EXPECT_NE(r.output.find("good, 6 items"), std::string::npos) << r.output;

    // While the game holds the character's file, nothing is restored.
    HANDLE held = CreateFileA(g.file(".d2s").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    r = Tool(g, std::string("restore ") + Name + " 1");
    CloseHandle(held);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("The game is using Tirana's files"), std::string::npos) << r.output;
    EXPECT_NE(ReadFileText(g.file(".d2x")), before);

    r = Tool(g, std::string("restore ") + Name + " 1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadFileText(g.file(".d2x")), before);
    EXPECT_EQ(LoadedSerials(g, g.plugin()), AllItems);
}

// A generation holds the character's items as they were; items it moved onto the shared row since are in
// the shared file now. Restoring it then would put them in the game twice: restore refuses while the
// shared file does not bear the generation's mark, and while a game holds the shared file; a generation
// saved after the shared row's last change comes back, and every item is in the game once.
TEST(StashToolOnGameFiles, RestoreNeverBringsBackWhatWentThroughTheSharedRow)
{
    const Game g = NewGame("stash_tool_restore_shared");
    MakeCharacter(g);
    const std::string shared = g.save + "#shared softcore expansion.d2x";
    // The stash page (701, 702, 706) swapped onto the shared row: generation 1 still holds them.
    GameRun run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--run", "send_command", "51",
                                                      "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string moved = ReadFileText(g.file(".d2x")), sharedMoved = ReadFileText(shared);
    ASSERT_FALSE(sharedMoved.empty());
    ProcessResult r = Tool(g, std::string("restore ") + Name + " 1");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("The shared stash of softcore expansion characters has changed since generation 1"),
              std::string::npos) << r.output;
    EXPECT_EQ(ReadFileText(g.file(".d2x")), moved);
    EXPECT_EQ(ReadFileText(shared), sharedMoved);

    // A save that leaves the shared row as it is (707 into the inventory): its generation 1 is the swap's.
    run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--set", "inv-item", "player", "0", "707", "0",
                                           "3", "3", "2", "0", "--save-character", "--end-game"});
    ASSERT_TRUE(run.printed("inv-item 707: placed")) << run.output;
    HANDLE held = CreateFileA((g.save + "#shared softcore expansion.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    r = Tool(g, std::string("restore ") + Name + " 1");
    CloseHandle(held);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("A game is using the shared stash"), std::string::npos) << r.output;
    r = Tool(g, std::string("restore ") + Name + " 1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadFileText(g.file(".d2x")), moved);
    EXPECT_EQ(ReadFileText(shared), sharedMoved);
    // 703 inventory, 704 hireling, 705 cursor; 707 rolled back; the shared row's three stay there, once.
    EXPECT_EQ(LoadedSerials(g, g.plugin()), (std::multiset<std::uint32_t>{703, 704, 705}));
    // The generation the restore kept (the files before it) bears the shared file's mark too.
    r = Tool(g, std::string("restore ") + Name + " 1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The shared row the game wrote, seen by the tool: listed with the character of its kind and on its own,
// searched, checked; left alone while a game holds its lock; and left where it is by unpack, every item in
// the game once afterwards.
TEST(StashToolOnGameFiles, TheSharedRowIsListedFoundAndLeftInPlaceByUnpack)
{
    const Game g = NewGame("stash_tool_shared_row");
    MakeCharacter(g);
    const std::string shared = g.save + "#shared softcore expansion.d2x";
    const std::string sharedName = Quote("#shared softcore expansion");
    // The stash page (701, 702, 706) swapped onto the shared row.
    GameRun run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--run", "send_command", "51",
                                                      "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string sharedBytes = ReadFileText(shared);
    ASSERT_FALSE(sharedBytes.empty());

    ProcessResult r = Tool(g, std::string("--json list ") + Name);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"kind\":\"shared\",\"characters\":\"softcore expansion\",\"available\":true"),
              std::string::npos) << r.output;
    for (std::uint32_t serial : AllItems) EXPECT_NE(r.output.find("\"serial\":" + std::to_string(serial)), std::string::npos) << serial;
    r = Tool(g, "check " + sharedName);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("#shared softcore expansion.d2x: good (3 items)"), std::string::npos) << r.output;
    r = Tool(g, "find 00c " + Quote(g.save));
    EXPECT_NE(r.output.find("shared stash softcore expansion  shared page 0 \"\"  00c"), std::string::npos) << r.output;

    // A game holds the shared file: the tool reads none of it and unpacks nothing.
    HANDLE held = CreateFileA((g.save + "#shared softcore expansion.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    r = Tool(g, "list " + sharedName);
    const ProcessResult unpackHeld = Tool(g, std::string("unpack ") + Name);
    CloseHandle(held);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("A game on this folder is using the shared stash of softcore expansion characters"),
              std::string::npos) << r.output;
    EXPECT_EQ(unpackHeld.exitCode, 2) << unpackHeld.output;
    EXPECT_NE(unpackHeld.output.find("Nothing unpacked."), std::string::npos) << unpackHeld.output;

    r = Tool(g, std::string("unpack ") + Name);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("keeps its 3 items"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFileText(shared), sharedBytes);
    // inventory 703, hireling 704, cursor 705 in the game's own file; with the plug-in, the shared row swapped
    // back onto the stash page, every item once
    EXPECT_EQ(LoadedSerials(g, {"--no-plugin", "--set", "save-folder", g.save}), (std::multiset<std::uint32_t>{703, 704, 705}));
    run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--run", "send_command", "51", "--run", "list_items",
                                           "player", "--run", "list_items", "unit:40"});
    EXPECT_TRUE(run.printed(std::string("loaded character ") + Name + ": 0")) << run.output;
    EXPECT_EQ(ListedSerials(g.dir + "\\records.jsonl"), AllItems);
}

// A shared file the game wrote, damaged in its first item: the plug-in refuses the character rather than lose
// the row; salvage writes a new shared file of that kind with every whole item, which the game loads.
TEST(StashToolOnGameFiles, ADamagedSharedFileIsSalvagedIntoOneTheGameLoads)
{
    const Game g = NewGame("stash_tool_shared_salvage");
    MakeCharacter(g);
    const std::string shared = g.save + "#shared softcore expansion.d2x";
    GameRun run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--run", "send_command", "51",
                                                      "--save-character", "--end-game"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // the serial of the row's first item, the one to be broken
    const ProcessResult listed = Tool(g, "--json list " + Quote("#shared softcore expansion"));
    const std::size_t serialAt = listed.output.find("\"serial\":");
    ASSERT_NE(serialAt, std::string::npos) << listed.output;
    const std::uint32_t broken = static_cast<std::uint32_t>(std::stoul(listed.output.substr(serialAt + 9)));
    std::string bytes = ReadFileText(shared);
    const std::size_t firstItem = 14 + 7 + 4;  // the header, one unnamed page's head, "JM" and its count
    ASSERT_GT(bytes.size(), firstItem + 2);
    ASSERT_EQ(bytes.substr(firstItem, 2), "JM");
    bytes[firstItem + 1] ^= 0x40;
    WriteBytes(shared, bytes);
    run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name});
    EXPECT_FALSE(run.printed(std::string("loaded character ") + Name + ": 0")) << "the plug-in refuses the damaged row";

    ProcessResult r = Tool(g, "salvage " + Quote(shared) + " " + Quote(g.save + "rescued.d2x"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(ReadFileText(shared), bytes) << "salvage never writes the file it reads";
    ASSERT_TRUE(MoveFileExA((g.save + "rescued.d2x").c_str(), shared.c_str(), MOVEFILE_REPLACE_EXISTING));
    r = Tool(g, "check " + Quote("#shared softcore expansion"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // the broken record's item is lost; the row's two others come back on the shared row's page "Salvaged"
    std::multiset<std::uint32_t> kept = AllItems;
    kept.erase(broken);
    ASSERT_EQ(kept.size(), AllItems.size() - 1) << broken;
    run = RunGame(g.dir, g.plugin() + Args{"--load-character", Name, "--run", "send_command", "51", "--run", "list_items",
                                           "player", "--run", "list_items", "unit:40"});
    EXPECT_TRUE(run.printed(std::string("loaded character ") + Name + ": 0")) << run.output;
    EXPECT_EQ(ListedSerials(g.dir + "\\records.jsonl"), kept);
}

TEST(StashToolOnGameFiles, AnUnpackedCharacterPlaysWithoutThePluginWithEveryCarriedItem)
{
    const Game g = NewGame("stash_tool_unpack");
    MakeCharacter(g);
    // Without the plug-in the game's file holds no item: every one, the cursor's too, is in the .d2x.
    EXPECT_EQ(LoadedSerials(g, {"--no-plugin", "--set", "save-folder", g.save}), (std::multiset<std::uint32_t>{}));
    ProcessResult r = Tool(g, std::string("unpack ") + Name);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // inventory 703, cursor 705, hireling 704; the stash page's items stay in the .d2x
    EXPECT_EQ(LoadedSerials(g, {"--no-plugin", "--set", "save-folder", g.save}), (std::multiset<std::uint32_t>{703, 704, 705}));
    r = Tool(g, "list " + Quote(g.file(".d2x")));
    EXPECT_NE(r.output.find("page 0 \"\" flags 0x0: 3 items"), std::string::npos) << r.output;
    // back with the plug-in: every item exactly once
    EXPECT_EQ(LoadedSerials(g, g.plugin()), AllItems);
}

// The save folder's files, to start each cut from the same pair.
using FolderFiles = std::vector<std::pair<std::string, std::string>>;

FolderFiles SaveFolderFiles(const Game& g)
{
    FolderFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(g.save))
        if (entry.is_regular_file())
            files.emplace_back(entry.path().filename().string(), ReadFileText(entry.path().string()));
    return files;
}

void PutBackSaveFolder(const Game& g, const FolderFiles& files)
{
    std::vector<std::filesystem::path> present;
    for (const auto& entry : std::filesystem::directory_iterator(g.save))
        if (entry.is_regular_file())
            present.push_back(entry.path());
    for (const auto& path : present)
        std::filesystem::remove(path);
    std::filesystem::remove(g.save + "velmora-guardando\\" + Name + ".d2s");  // a cut unpack's waiting .d2s
    for (const auto& [name, bytes] : files)
        WriteBytes(g.save + name, bytes);
}

// Unpack stopped as a crash would at each of its file steps (each write half done, each flush and move
// not done), then the character loaded: without the plug-in its .d2s is the one before or the one after;
// with it every item is there once, whether the load or unpack run again finishes what was cut off, and
// also after a game without the plug-in saved the character in between (with one item more, 708).
TEST(StashToolOnGameFiles, UnpackCutAtEveryFileStepLeavesEveryItemOnce)
{
    const Game g = NewGame("stash_tool_unpack_cut");
    MakeCharacter(g);
    const FolderFiles before = SaveFolderFiles(g);
    const Args alone = {"--no-plugin", "--set", "save-folder", g.save};
    enum class Then { Loads, UnpackAgain, PlayedWithoutPlugin };
    int cuts = 0;
    for (int step = 1; step < 20; ++step) {
        for (Then then : {Then::Loads, Then::UnpackAgain, Then::PlayedWithoutPlugin}) {
            SCOPED_TRACE("unpack cut at file step " + std::to_string(step) + ", then " +
                         (then == Then::Loads ? "loads" : then == Then::UnpackAgain ? "unpack again" : "a game without the plug-in"));
            PutBackSaveFolder(g, before);
            SetEnvironmentVariableA("VELMORA_STASH_STOP_AT_STEP", std::to_string(step).c_str());
            ProcessResult r = Tool(g, std::string("unpack ") + Name);
            SetEnvironmentVariableA("VELMORA_STASH_STOP_AT_STEP", nullptr);
            if (r.exitCode != 97) {
                EXPECT_EQ(r.exitCode, 0) << r.output;
                step = 20;
                break;
            }
            cuts += then == Then::Loads;
            std::multiset<std::uint32_t> carried = {703, 704, 705};
            std::multiset<std::uint32_t> all = AllItems;
            if (then == Then::Loads) {
                const std::multiset<std::uint32_t> seen = LoadedSerials(g, alone);
                EXPECT_TRUE(seen.empty() || seen == carried) << seen.size();
                EXPECT_EQ(LoadedSerials(g, g.plugin()), all);
            }
            if (then == Then::PlayedWithoutPlugin) {
                const GameRun played = RunGame(g.dir, alone + Args{"--load-character", Name} +
                                                          InvItem("player", 0, 708, 0, 0, 0) +
                                                          Args{"--save-character", "--end-game"});
                ASSERT_TRUE(played.printed("inv-item 708: placed")) << played.output;
                carried.insert(708);
                all.insert(708);
                EXPECT_EQ(LoadedSerials(g, g.plugin()), all);
            }
            r = Tool(g, std::string("unpack ") + Name);
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_EQ(LoadedSerials(g, alone), carried);
            EXPECT_EQ(LoadedSerials(g, g.plugin()), all);
        }
    }
    // the .d2s's image written and flushed, the .d2x's the same, the two moves
    EXPECT_EQ(cuts, 6);
}

}  // namespace

