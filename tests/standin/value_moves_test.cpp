// The ways value moves in the stand-in game, each played by Game.exe with the stash edition of the
// plug-in: gold kept in the character's file and paid for a sale, items moved between the character's
// grids, its hireling and its cursor, a hireling that dies and comes back, the client's save command
// saving every player of the game, the item loader's rule for a taken place, and the plug-in loaded into
// a game already running.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "d2s_fields.h"
#include "game_folder.h"
#include "listed_items.h"
#include "records.h"
#include "stash_game.h"

namespace {

struct Folder : StashGame {
    std::string file(const char* name, const char* ext) const { return save + name + ext; }
};

Folder MakeFolder(const std::string& name) { return {MakeStashGame(name)}; }

// Tirana, saved without the plug-in: 500 gold, 1234 experience, items in the inventory (701, 2x4; 703)
// and on the stash page (702), one on the hireling (704, 2x2) and one on the cursor (705).
Args FirstCharacter(const Folder& f, const char* name = "Tirana")
{
    return f.withoutPlugin(name) + Args{"--set", "gold", "500", "--set", "stat", "13", "1234", "--set", "hireling", "338", "40"} +
           InvItem("player", 12, 701, 0, 0, 0) + InvItem("player", 0, 702, 4, 5, 7) + InvItem("player", 0, 703, 0, 9, 3) +
           InvItem("hireling", 11, 704, 0, 0, 0) + Args{"--set", "cursor-item", "5", "705", "--save-character", "--end-game"};
}

const Args Listing = {"--run", "list_items", "player", "--run", "list_items", "unit:40"};

// The items the last listing of a run found: serial -> "owner where page x y placed".
std::map<int, std::string> Listed(const Folder& f)
{
    std::map<int, std::string> items;
    auto number = [](const std::string& line, const char* key) {
        const std::size_t at = line.find(std::string("\"") + key + "\":");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + std::string(key).size() + 3));
    };
    for (const std::string& line : ListedItemLines(f.dir + "\\records.jsonl")) {
        const std::size_t where = line.find("\"where\":\"");
        const std::string place = line.substr(where + 9, line.find('"', where + 9) - where - 9);
        items[number(line, "serial")] = std::to_string(number(line, "items")) + " " + place + " " +
                                        std::to_string(number(line, "page")) + " " + std::to_string(number(line, "x")) +
                                        " " + std::to_string(number(line, "y")) + " " +
                                        std::to_string(number(line, "placed"));
    }
    return items;
}

// Every serial listed exactly once in the run's records.
void ExpectEachListedOnce(const Folder& f)
{
    const std::multiset<std::uint32_t> serials = ListedSerials(f.dir + "\\records.jsonl");
    for (std::uint32_t serial : serials) EXPECT_EQ(serials.count(serial), 1u) << serial;
}

// How many of the game's chat lines to the client hold the text.
int ChatLinesWith(const GameRun& run, const std::string& text)
{
    int n = 0;
    for (const NetMessage& m : run.messages)
        n += m.direction == "to_client" && !m.bytes.empty() && m.bytes[0] == 0x26 &&
             std::string(m.bytes.begin(), m.bytes.end()).find(text) != std::string::npos;
    return n;
}

void ExpectChecksPassed(const GameRun& run)
{
    for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
}

GameRun Loaded(const Folder& f, const Args& commands, const char* name = "Tirana")
{
    GameRun run = RunGame(f.dir, f.plugin() + Args{"--load-character", name} + commands);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed(std::string("loaded character ") + name + ": 0")) << run.output;
    ExpectChecksPassed(run);
    return run;
}

TEST(ValueMoves, GoldIsKeptInTheCharactersFileAndASalePaysForTheItem)
{
    Folder f = MakeFolder("value_moves_gold");
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f)).exitCode, 0);
    GameRun sold = Loaded(f, {"--run", "gold", "--run", "sell", "serial:701", "--run", "sell", "serial:704", "--run",
                              "sell", "serial:705", "--run", "gold", "--save-character", "--end-game"});
    EXPECT_TRUE(sold.printed("gold: 500")) << sold.output;
    EXPECT_TRUE(sold.printed("ran sell: 1")) << "the hireling's item is not the player's to sell";
    EXPECT_TRUE(sold.printed("gold: 717")) << "100 + class 12 and 100 + class 5: " << sold.output;
    // each sale leaves through the game's removal routine
    int removed = 0;
    for (const RecordedCall& c : sold.callsTo("D2Common::D2InvRemoveItem")) removed += c.result != 0;
    EXPECT_GE(removed, 2);

    GameRun again = Loaded(f, Args{"--run", "gold"} + Listing + Args{"--end-game"});
    EXPECT_TRUE(again.printed("gold: 717")) << again.output;
    const std::map<int, std::string> listed = Listed(f);
    EXPECT_EQ(listed.count(701), 0u) << "sold";
    EXPECT_EQ(listed.count(705), 0u) << "sold from the cursor";
    EXPECT_EQ(listed.count(704), 1u) << "the hireling keeps its item";
    EXPECT_EQ(listed.count(703), 1u);
    // the experience (stat 13) beside the gold (stat 14) in the file's stats
    std::map<std::uint32_t, std::uint32_t> stats;
    std::size_t end = 0;
    ASSERT_TRUE(d2s::Stats(d2s::Read(f.file("Tirana", ".d2s")), stats, end));
    EXPECT_EQ(stats[13], 1234u);
    EXPECT_EQ(stats[14], 717u);
}

TEST(ValueMoves, AnItemMovesBetweenGridsTheHirelingAndTheCursorOnlyToAPlaceThatTakesIt)
{
    Folder f = MakeFolder("value_moves_move");
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f)).exitCode, 0);
    struct Move {
        Args move;
        const char* answer;
    } moves[] = {
        {{"702", "player", "4", "0", "0"}, "move-item 702: placed"},    // within the stash page
        {{"703", "player", "4", "0", "0"}, "move-item 703: refused"},   // taken by 702
        {{"703", "player", "4", "5", "7"}, "move-item 703: placed"},    // inventory to the stash
        {{"703", "player", "4", "6", "0"}, "move-item 703: refused"},   // off the 6 x 8 grid
        {{"701", "player", "4", "5", "0"}, "move-item 701: refused"},   // 2 x 4 does not fit from column 5
        {{"704", "cursor", "0", "0", "0"}, "move-item 704: refused"},   // the cursor holds 705
        {{"705", "hireling", "0", "0", "0"}, "move-item 705: refused"}, // taken by 704 (2 x 2)
        {{"705", "hireling", "0", "2", "0"}, "move-item 705: placed"},  // the cursor to the hireling
        {{"704", "cursor", "0", "0", "0"}, "move-item 704: placed"},    // the hireling to the cursor
        {{"704", "player", "0", "8", "0"}, "move-item 704: placed"},    // the cursor to the inventory
        {{"999", "player", "0", "5", "0"}, "move-item 999: refused"},   // no such item
    };
    Args commands;
    for (const Move& m : moves) commands = commands + Args{"--set", "move-item"} + m.move;
    GameRun run = Loaded(f, commands + Args{"--save-character", "--end-game"});
    for (const Move& m : moves) EXPECT_TRUE(run.printed(m.answer)) << m.answer << "\n" << run.output;
    EXPECT_FALSE(run.callsTo("D2Common::D2InvAddItem").empty()) << "moves go through the game's add routine";

    GameRun back = Loaded(f, Listing + Args{"--end-game"});
    const std::map<int, std::string> expected = {{701, "1 chain 0 0 0 1"}, {702, "1 chain 4 0 0 1"},
                                                 {703, "1 chain 4 5 7 1"}, {704, "1 chain 0 8 0 1"},
                                                 {705, "40 chain 0 2 0 1"}};
    EXPECT_EQ(Listed(f), expected);
    ExpectEachListedOnce(f);
}

// As in the game, a dead hireling is no pet (D2GetPlayerPet answers none) but keeps its unit and its items,
// which the character's file keeps; revived, it has them again.
TEST(ValueMoves, ADeadHirelingIsNoPetAndItsItemsComeBackWithIt)
{
    Folder f = MakeFolder("value_moves_hireling");
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f)).exitCode, 0);
    const Args deadMoves = {"--set", "move-item", "704", "cursor", "0", "0", "0", "--set", "move-item", "703", "hireling", "0", "2", "2"};
    GameRun died = Loaded(f, Args{"--run", "hireling_dies"} + deadMoves + Listing + Args{"--save-character", "--end-game"});
    EXPECT_TRUE(died.printed("ran hireling_dies: 0")) << died.output;
    EXPECT_TRUE(died.printed("move-item 704: refused")) << "a dead hireling's items are out of reach";
    EXPECT_TRUE(died.printed("move-item 703: refused")) << "no pet to take an item";
    EXPECT_EQ(Listed(f).count(704) ? Listed(f).at(704) : "", "40 chain 0 0 0 1") << "its unit keeps its items";

    // The game alone: saved dead, loaded dead (its items read onto its unit), revived, the item moves.
    const Args bare = {"--no-plugin", "--set", "save-folder", f.save};
    MakeFolder("value_moves_hireling");
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f)).exitCode, 0);
    ASSERT_EQ(RunGame(f.dir, bare + Args{"--load-character", "Tirana", "--run", "hireling_dies", "--save-character"}).exitCode, 0);
    GameRun back = RunGame(f.dir, bare + Args{"--load-character", "Tirana"} + Listing + deadMoves +
                                      Args{"--run", "hireling_revives", "--set", "move-item", "704", "player", "0", "5", "0"});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_TRUE(back.printed("move-item 704: refused")) << back.output;
    EXPECT_TRUE(back.printed("move-item 704: placed")) << "revived: " << back.output;
    EXPECT_EQ(Listed(f).count(704) ? Listed(f).at(704) : "", "40 chain 0 0 0 1") << "loaded onto the dead hireling";

    // With the stash edition, a hireling that died before the character's first save with it, saved dead
    // and revived: its item comes back with it, once.
    MakeFolder("value_moves_hireling");
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f)).exitCode, 0);
    Loaded(f, {"--run", "hireling_dies", "--save-character", "--end-game"});
    Loaded(f, {"--run", "hireling_revives", "--save-character", "--end-game"});
    Loaded(f, Listing + Args{"--end-game"});
    ExpectEachListedOnce(f);
    EXPECT_EQ(Listed(f).count(704), 1u) << "the item of a hireling that died before the first save";
}

// The game's file holds one hireling's list. The items of a hireling that was not there at the load (704,
// saved with it alive; it died in a game without the stash) are kept; a new hireling (41) is hired and
// given 706 on the place 704 had. Under each of the item loader's rules for a taken place the character
// loads the same, every item once: 704 comes to the new hireling when it has nothing on it at a save.
TEST(ValueMoves, KeptItemsOfAnOlderHirelingNeverTakeTheNewHirelingsPlaces)
{
    const Args listing = {"--run", "list_items", "player", "--run", "list_items", "unit:41"};
    for (const char* rule : {"keep", "elsewhere", "refuse"}) {
        SCOPED_TRACE(rule);
        Folder f = MakeFolder("value_moves_new_hireling");
        ASSERT_EQ(RunGame(f.dir, FirstCharacter(f)).exitCode, 0);
        Loaded(f, {"--save-character", "--end-game"});  // 704 in the extended file, on the living hireling
        const Args bare = {"--no-plugin", "--set", "save-folder", f.save};
        ASSERT_EQ(RunGame(f.dir, bare + Args{"--load-character", "Tirana", "--run", "hireling_dies", "--save-character"}).exitCode, 0);
        Loaded(f, Args{"--set", "hireling", "338", "41"} + InvItem("hireling", 11, 706, 0, 0, 0) +
                      Args{"--save-character", "--end-game"});
        auto loaded = [&](const Args& commands) {
            GameRun run = RunGame(f.dir, f.plugin() + Args{"--set", "load-place", rule, "--load-character", "Tirana"} +
                                             listing + commands);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(run.printed("loaded character Tirana: 0")) << run.output;
            ExpectChecksPassed(run);
            return run;
        };
        const std::string told = "Los objetos de un mercenario anterior de Tirana siguen guardados en su alijo";
        GameRun waiting = loaded({"--set", "move-item", "706", "player", "0", "5", "0", "--save-character", "--end-game"});
        EXPECT_EQ(ChatLinesWith(waiting, told), 1) << "the player told where they are and what to do";
        EXPECT_EQ(Listed(f).count(706) ? Listed(f).at(706) : "", "41 chain 0 0 0 1") << "the new hireling's own";
        EXPECT_FALSE(Listed(f).count(704)) << "kept for the hireling that was not there";
        EXPECT_EQ(ChatLinesWith(loaded({"--end-game"}), told), 0);
        ExpectEachListedOnce(f);
        EXPECT_EQ(Listed(f).count(704) ? Listed(f).at(704) : "", "41 chain 0 0 0 1") << "on the new hireling, once";
        EXPECT_EQ(Listed(f).count(706) ? Listed(f).at(706) : "", "1 chain 0 5 0 1") << "where the player put it";
    }
}

TEST(ValueMoves, TheClientsSaveCommandSavesEveryPlayerOfTheGame)
{
    Folder f = MakeFolder("value_moves_save_game");
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f, "Tirana")).exitCode, 0);
    ASSERT_EQ(RunGame(f.dir, FirstCharacter(f, "Lyra")).exitCode, 0);
    // Both in the game (each loaded character plays through the local client); Lyra, loaded last, is the
    // player who sends the stash's command 36.
    GameRun run = Loaded(f, {"--load-character", "Lyra", "--set", "gold", "42", "--run", "send_command", "0x24"});
    auto saves = run.callsTo("D2Game::D2SaveGame");
    ASSERT_EQ(saves.size(), 1u) << run.output;
    EXPECT_EQ(saves[0].result, 2u) << "both players";
    auto written = run.callsTo("D2Game+0x53C80");
    ASSERT_EQ(written.size(), 2u);
    for (const RecordedCall& w : written) EXPECT_EQ(w.result, 1u) << w.text(0);
    GameRun lyra = Loaded(f, {"--run", "gold"}, "Lyra");
    EXPECT_TRUE(lyra.printed("gold: 42")) << lyra.output;
}

TEST(ValueMoves, TheItemLoaderKeepsMovesOrRefusesAnItemWhosePlaceIsTaken)
{
    Folder f = MakeFolder("value_moves_load_place");
    // Two items saved at one place of the inventory (set-up places are trusted), one on a free place.
    const Args saved = f.withoutPlugin("Tirana") + Args{"--set", "item", "0", "0", "0", "1", "1", "0", "0", "--set", "item", "0", "0", "0", "1",
                        "1", "0", "0", "--set", "item", "0", "0", "0", "3", "3", "0", "0", "--save-character"};
    struct Case {
        const char* rule;
        const char* answer;
        std::map<int, std::string> listed;  // serials 100, 101, 102 of the three items
    } cases[] = {
        {"keep", "loaded character Tirana: 0", {{100, "1 chain 0 1 1 1"}, {101, "1 chain 0 1 1 0"}, {102, "1 chain 0 3 3 1"}}},
        {"elsewhere", "loaded character Tirana: 0", {{100, "1 chain 0 1 1 1"}, {101, "1 chain 0 0 0 1"}, {102, "1 chain 0 3 3 1"}}},
        {"refuse", "loaded character Tirana: 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        MakeFolder("value_moves_load_place");  // no extended file of the last case
        ASSERT_EQ(RunGame(f.dir, saved).exitCode, 0);
        GameRun run = RunGame(f.dir, f.plugin() + Args{"--set", "load-place", c.rule, "--load-character", "Tirana", "--run",
                                                       "list_items", "player", "--save-character"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.printed(c.answer)) << run.output;
        ExpectChecksPassed(run);
        EXPECT_EQ(Listed(f), c.listed);
        if (c.listed.empty()) {
            EXPECT_TRUE(run.callsTo("D2Game+0x53C80").empty()) << "nothing saved over the file";
        }
    }
    GameRun wrong = RunGame(f.dir, {"--no-plugin", "--set", "load-place", "drop"});
    EXPECT_EQ(wrong.exitCode, 2);
}

// An injector's plug-in comes into a game already running: the player and its data record were made
// before it, without the stash's part. The case is reachable and the game saves the items in its own
// file (no extended file names it), and the game ends as without the stash.
TEST(ValueMoves, APlugInLoadedIntoARunningGameMeetsThePlayerMadeBeforeIt)
{
    Folder f = MakeFolder("value_moves_late_plugin");
    GameRun run = RunGame(f.dir, Args{"--set", "save-folder", f.save, "--set", "game-flag", "1", "--set", "game-player",
                                      "--set", "player-name", "Tirana", "--set", "netclient", "local"} +
                                     InvItem("player", 0, 801, 4, 0, 0) + InvItem("player", 0, 802, 0, 1, 1) +
                                     Args{"--load-plugin", StashPlugin, "--report-changes"} + InvItem("player", 0, 803, 4, 1, 0) +
                                     Args{"--save-character", "--end-game"});
    EXPECT_NE(run.output.find(std::string("plugin ") + StashPlugin + " loaded at 0x"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("into the running game"), std::string::npos) << run.output;
    EXPECT_LT(run.output.find("game-player: 1"), run.output.find("into the running game")) << "the player came first";
    EXPECT_FALSE(run.changes.empty()) << "the plug-in changed the running game's code";
    EXPECT_TRUE(run.printed("saved character: 0")) << run.output;
    auto written = run.callsTo("D2Game+0x53C80");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].result, 1u);
    // Loaded again without the plug-in, the game finds every item in its own file.
    GameRun back = RunGame(f.dir, {"--no-plugin", "--set", "save-folder", f.save, "--load-character", "Tirana", "--run",
                                   "list_items", "player"});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    const std::map<int, std::string> expected = {{801, "1 chain 4 0 0 1"}, {802, "1 chain 0 1 1 1"}, {803, "1 chain 4 1 0 1"}};
    EXPECT_EQ(Listed(f), expected);
    // The player's data was made before the stash: it has no stash, and nothing past it is read or written
    // (the stand-in's guard bytes behind it checked when the game's end releases it).
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const Verdict& v : run.verdicts)
        EXPECT_TRUE(v.ok || v.check != "fog.guard") << v.detail;
}

}  // namespace
