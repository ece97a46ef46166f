// The stand-in's character file follows the public 1.13c layout: read back here field by field from that
// description (signature, version, size, checksum, name, class, level, the stats with experience and
// gold, the skills, the item lists of the character, the corpse and the hireling, "kf"), and a file whose
// checksum, size or sections are wrong is refused by the game's load.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "d2s_fields.h"
#include "game_folder.h"

namespace {

using Args = std::vector<std::string>;

// Builds a game folder without the plug-in, sets the character up through command-line steps, has
// the game save it, and returns the folder. A failed run is only an EXPECT, so callers still go on
// to read the file.
std::string SavedCharacter(const char* name, bool hireling)
{
    GameFolderOptions options;
    options.plugin = false;
    const std::string folder = MakeGameFolder(name, options);
    const std::string save = folder + "\\Save\\";
    CreateDirectoryA(save.c_str(), nullptr);
    // A file left by an earlier run must go first, or a save that wrote nothing would pass on the
    // old bytes.
    DeleteFileA((save + "Tirana.d2s").c_str());
    Args args = {"--no-plugin", "--set", "save-folder", save, "--set", "game-player", "--set", "player-name", "Tirana",
                 "--set", "stat", "12", "17", "--set", "stat", "13", "123456", "--set", "stat", "14", "4321"};
    if (hireling) args.insert(args.end(), {"--set", "hireling", "338", "40", "--set", "inv-item", "hireling", "11", "704", "0", "0", "0", "2", "0"});
    // One item in the inventory and one on the cursor: the two that the first JM count must show.
    // The save comes after every --set, so it sees the whole set-up.
    args.insert(args.end(), {"--set", "inv-item", "player", "0", "703", "0", "9", "3", "7", "3", "--set", "cursor-item", "5", "705",
                             "--save-character", "--end-game"});
    GameRun run = RunGame(folder, args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return folder;
}

// Low byte first: 52 01 gives 0x52 | 0x0100 = 338. No bounds check, so the caller must know that
// at + 1 lies inside the file.
std::uint16_t Get16(const d2s::Bytes& f, std::size_t at) { return static_cast<std::uint16_t>(f[at] | f[at + 1] << 8); }

TEST(CharacterLayout, TheSavedFileReadsByThePublicLayout)
{
    for (bool hireling : {true, false}) {
        SCOPED_TRACE(hireling ? "with a hireling" : "without");
        const std::string folder = SavedCharacter(hireling ? "d2s_layout_hireling" : "d2s_layout_alone", hireling);
        const d2s::Bytes f = d2s::Read(folder + "\\Save\\Tirana.d2s");
        // The fixed offsets below reach 716, so this check keeps those reads inside the buffer.
        ASSERT_GT(f.size(), 800u);
        EXPECT_EQ(d2s::Bytes(f.begin(), f.begin() + 4), (d2s::Bytes{0x55, 0xAA, 0x55, 0xAA}));
        EXPECT_EQ(d2s::Get32(f, 4), 96u);
        EXPECT_EQ(d2s::Get32(f, 8), f.size());
        EXPECT_EQ(d2s::Get32(f, 12), d2s::Checksum(f));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 20)), "Tirana");
        EXPECT_EQ(f[36] & 0x20, 0x20) << "an expansion character: jf and kf follow";
        EXPECT_EQ(f[41], 0x10);
        EXPECT_EQ(f[42], 0x1E);
        EXPECT_EQ(f[43], 17) << "the level";
        EXPECT_EQ(d2s::Get32(f, 52), 0xFFFFFFFFu);
        EXPECT_EQ(f[168], 0x80) << "normal difficulty active";
        EXPECT_EQ(d2s::Get32(f, 179) != 0, hireling) << "the merc id";
        if (hireling) {
            EXPECT_EQ(Get16(f, 185), 338) << "the merc type";
        }
        // The section sizes chain the offsets: 335 + 298 = 633, where WS starts, and 633 + 80 =
        // 713, where the 01 77 section starts.
        EXPECT_EQ(std::string(f.begin() + 335, f.begin() + 339), "Woo!");
        EXPECT_EQ(Get16(f, 343), 298);
        EXPECT_EQ(std::string(f.begin() + 633, f.begin() + 635), "WS");
        EXPECT_EQ(Get16(f, 639), 80);
        EXPECT_EQ(f[641], 0x02);
        EXPECT_EQ(f[642], 0x01);
        EXPECT_EQ(f[713], 0x01);
        EXPECT_EQ(f[714], 0x77);
        EXPECT_EQ(Get16(f, 715), 52);
        std::map<std::uint32_t, std::uint32_t> stats;
        std::size_t end = 0;
        // Fatal on failure, because `end` is the base of every later offset; from here on
        // positions depend on how long the stats are.
        ASSERT_TRUE(d2s::Stats(f, stats, end));
        EXPECT_EQ(stats[12], 17u);
        EXPECT_EQ(stats[13], 123456u);
        EXPECT_EQ(stats[14], 4321u);
        EXPECT_EQ(std::string(f.begin() + end, f.begin() + end + 2), "if");
        // The skills section is the two letters "if" and 30 bytes, one per skill.
        std::size_t at = end + 32;
        ASSERT_EQ(std::string(f.begin() + at, f.begin() + at + 2), "JM");
        EXPECT_EQ(Get16(f, at + 2), 2) << "the inventory's item and the cursor's";
        // the lists' own records are the game's item saver's; the sections around them are the layout's
        const std::string tail(f.end() - 9, f.end());
        // The explicit length 9 keeps the zero bytes; without it the string would stop after JM.
        if (!hireling) {
            EXPECT_EQ(tail, std::string("JM\0\0jfkf\0", 9)) << "corpse, jf, kf";
        }
        const std::string rest(f.begin() + at, f.end());
        EXPECT_NE(rest.find(std::string("JM\0\0jf", 6)), std::string::npos) << "no corpse, then jf";
        EXPECT_EQ(rest.substr(rest.size() - 3), std::string("kf\0", 3));
        // The count 01 00 is the single item given to the hireling in the set-up.
        if (hireling) {
            EXPECT_NE(rest.find(std::string("jfJM\x01\0", 6)), std::string::npos) << "the hireling's list after jf";
        }
    }
}

TEST(CharacterLayout, TheLoadRefusesAWrongChecksumSizeOrSection)
{
    const std::string folder = SavedCharacter("d2s_layout_refused", true);
    const std::string path = folder + "\\Save\\Tirana.d2s";
    const d2s::Bytes good = d2s::Read(path);
    const Args load = {"--no-plugin", "--set", "save-folder", folder + "\\Save\\", "--load-character", "Tirana", "--run", "gold"};
    struct Case {
        const char* what;
        d2s::Bytes file;
        const char* answer;
    };
    std::vector<Case> cases;
    d2s::Bytes gold = good;  // a changed stat: the checksum no longer matches
    std::map<std::uint32_t, std::uint32_t> stats;
    std::size_t end = 0;
    ASSERT_TRUE(d2s::Stats(good, stats, end));
    // `end` is where "if" starts, so this flips one bit just inside the stats section.
    gold[end - 2] ^= 0x01;
    cases.push_back({"a changed byte", gold, "loaded character Tirana: 4"});
    // The same edit with a fresh checksum loads with 0, which shows that the 4 above comes from
    // the checksum and not from the changed value.
    d2s::Bytes sealed = gold;
    d2s::Seal(sealed);
    cases.push_back({"the same byte, the checksum made again", sealed, "loaded character Tirana: 0"});
    // The size field still holds the old length, one more than the file now has.
    cases.push_back({"cut short", d2s::Bytes(good.begin(), good.end() - 1), "loaded character Tirana: 4"});
    d2s::Bytes noKf = good;
    // The file ends in "kf" and a zero, so size - 3 is the k. Sealing again leaves the missing
    // marker as the only reason to refuse.
    noKf[noKf.size() - 3] = 'x';
    d2s::Seal(noKf);
    cases.push_back({"no kf", noKf, "loaded character Tirana: 4"});
    d2s::Bytes version = good;
    // Low byte of the version, 96 before. The checksum is left stale, yet 2 is expected and not 4,
    // so the version has to be judged first.
    version[4] = 97;
    cases.push_back({"another version", version, "loaded character Tirana: 2"});
    // Keep this case last: each case overwrites the same path, and the gold run after the loop
    // loads whatever the last one left there.
    cases.push_back({"the file as saved", good, "loaded character Tirana: 0"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d2s::Write(path, c.file);
        GameRun run = RunGame(folder, load);
        EXPECT_TRUE(run.printed(c.answer)) << run.output;
    }
    GameRun run = RunGame(folder, load);
    // 4321 is the value SavedCharacter gave stat 14, so it has survived both the save and the
    // load.
    EXPECT_TRUE(run.printed("gold: 4321")) << run.output;
}

}  // namespace
