// velmora-stash's commands on files in a folder of their own: what each prints and answers, and that a
// bad input (missing, a folder, foreign, damaged, in use) is refused in words and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "file_access.h"
#include "generations.h"
#include "shared_stash_file.h"
#include "stash_images.h"

using namespace stash_tool;
namespace fs = std::filesystem;

namespace {

// The two streams are kept apart, so a test can tell a command's report from its refusal.
struct ToolRun {
    int exit = -1;
    std::string out, err;
};

// Runs the command inside the test process, with string streams in place of the console. The
// arguments start at the first option or command, without a program name.
ToolRun Tool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    ToolRun r;
    r.exit = RunStashTool(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Replaces whatever the file held. The stream is a temporary, so it is closed at the end of the
// statement and the next line can already read the file; empty bytes leave an empty file.
void Write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads up to 64 MiB. A failed read is reported with the path but does not stop the test, which
// goes on with the bytes it got.
Bytes ReadAll(const fs::path& path)
{
    Bytes bytes;
    EXPECT_EQ(ReadWholeFile(path.string(), 64u << 20, bytes), ReadResult::Read) << path;
    return bytes;
}

// A character file in the 1.13c layout, from its public description: the 765-byte header (signature,
// version, size, checksum, name, expansion status, level, the merc's id and type), the stats (level,
// experience, gold), the skills, the character's list (the cursor item the plug-in keeps there), no
// corpse, "jf" and the hireling's list, "kf".
Bytes CharacterBytes(const char* name, bool hireling, const std::vector<Bytes>& items)
{
    // Header bytes that no line below sets stay 0, among them the size and the checksum until the
    // end.
    Bytes b(765, 0);
    const std::uint32_t head[] = {0xAA55AA55u, 96};
    std::memcpy(b.data(), head, 8);
    std::memcpy(b.data() + 20, name, std::strlen(name));
    // This status makes Hero a softcore expansion character: 0x20 is also the kind byte of the
    // shared stash that Hero's list is expected to show.
    b[36] = 0x20;
    b[41] = 0x10;
    b[42] = 0x1E;
    b[43] = 9;
    // The header's hireling fields and the list after "jf" go together; a character without a
    // hireling has neither. The type is little-endian, 0x0152.
    if (hireling) {
        b[179] = 40;
        b[185] = 0x52;  // 338
        b[186] = 0x01;
    }
    // gf: level (12, 7 bits) 9, experience (13, 32 bits) 0, gold (14, 25 bits) 77, then 0x1FF
    std::vector<bool> bits;
    // Appends the lowest bit first. put(12, 9) gives 0, 0, 1, 1 and then five zeros.
    auto put = [&](std::uint32_t v, int width) { for (int k = 0; k < width; ++k) bits.push_back(v >> k & 1); };
    put(12, 9), put(9, 7), put(13, 9), put(0, 32), put(14, 9), put(77, 25), put(0x1FF, 9);
    b.insert(b.end(), {'g', 'f'});
    // Packs the bits with the first one lowest in its byte. The fields make 9 + 7 + 9 + 32 + 9 +
    // 25 + 9 = 100 bits, so 13 bytes, and the upper half of the last one stays 0. The stats thus
    // fill offsets 767 to 779.
    for (std::size_t k = 0; k < bits.size(); k += 8) {
        std::uint8_t byte = 0;
        for (std::size_t j = 0; j < 8 && k + j < bits.size(); ++j) byte |= bits[k + j] << j;
        b.push_back(byte);
    }
    b.insert(b.end(), {'i', 'f'});
    b.resize(b.size() + 30);
    // Only the low byte of the 16-bit count is filled, so a list made here can hold at most 255
    // items.
    b.insert(b.end(), {'J', 'M', static_cast<std::uint8_t>(items.size()), 0});
    for (const Bytes& i : items) b.insert(b.end(), i.begin(), i.end());
    b.insert(b.end(), {'J', 'M', 0, 0, 'j', 'f'});
    if (hireling) b.insert(b.end(), {'J', 'M', 0, 0});
    b.insert(b.end(), {'k', 'f', 0});
    // The size can be known only now that every part is appended, and it must be stored before the
    // sum is taken, because the sum covers it.
    const std::uint32_t size = static_cast<std::uint32_t>(b.size());
    std::memcpy(b.data() + 8, &size, 4);
    std::uint32_t sum = 0;
    // Rotates the sum left by one bit and adds the next byte. The first two bytes, 0x55 and 0xAA,
    // give 0x55 and then 0xAA + 0xAA = 0x154.
    for (std::uint8_t byte : b) sum = (sum << 1 | sum >> 31) + byte;  // bytes 12 to 15 are still 0
    std::memcpy(b.data() + 12, &sum, 4);
    return b;
}

// The stand-in's older layout "SDCH", version 2.
Bytes OlderCharacterBytes(const char* name, const std::vector<Bytes>& items)
{
    // A fixed 48-byte header with the lists right behind it. It holds no size and no checksum, so
    // nothing has to be patched after the items are added.
    Bytes b(48, 0);
    std::memcpy(b.data(), "SDCH", 4);
    b[4] = 2;
    std::memcpy(b.data() + 6, name, std::strlen(name));
    // With all bits set in this field the tool is expected to report no hireling.
    const std::uint32_t pet = 0xFFFFFFFFu;
    std::memcpy(b.data() + 30, &pet, 4);
    b[42] = 55;  // gold
    b.insert(b.end(), {'J', 'M', static_cast<std::uint8_t>(items.size()), 0});
    for (const Bytes& i : items) b.insert(b.end(), i.begin(), i.end());
    b.insert(b.end(), {'J', 'M', 0, 0});
    return b;
}

// Gives each test a folder of its own with Hero's two files: a full .d2x, and a .d2s whose list
// holds the cursor item, serial 111. The folder carries the test's name alone, so a test of a
// derived fixture must not reuse a name from this one.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::current_path() / ("stash-tool-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Cleans up before the test and not after it, so the files of the last run stay there to
        // be looked at.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(dir / "Hero.d2x", FullStashFile());
        Write(dir / "Hero.d2s", CharacterBytes("Hero", true, {ItemBytes(111, 5, 0, 0, 0, 0, 0, true)}));
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // Puts the folder option in front of the command, for calls that name a character and not a
    // path.
    std::vector<std::string> in(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--folder", dir.string()});
        return args;
    }
    fs::path dir;
};

// Asks for Hero by name and then for the .d2x by its path, so both ways of naming the input are
// covered, the first as text and the second as JSON.
TEST_F(ToolTest, ListShowsRowsPagesAndItemsAsTextAndJson)
{
    ToolRun r = Tool(in({"list", "Hero"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("page 0 \"Gems\" flags 0x2 (index page): 3 items"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("000  unique  stash (5,7)  serial 102"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("shared row: 1 page"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("005  none  cursor  serial 111"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("character \"Hero\", class 0, experience 0, gold 77, with a hireling"), std::string::npos) << r.out;
    r = Tool({"--json", "list", path("Hero.d2x")});
    EXPECT_EQ(r.exit, ExitGood);
    // rfind from position 0 can match only at the very start, so this demands that the output
    // begins with the array and has no text before it.
    EXPECT_EQ(r.out.rfind("[{\"file\":", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("{\"number\":1,\"name\":\"Runes\",\"flags\":0,\"items\":[{\"code\":\"00k\""), std::string::npos) << r.out;
}

// Separates three answers: good, damaged for a stash file that is recognised but faulty, and
// unreadable where there is nothing to check. Half an image still has its beginning and counts as
// damaged; an empty or foreign file does not get that far.
TEST_F(ToolTest, CheckAnswersGoodDamagedOrUnreadable)
{
    Bytes image = FullStashFile();
    Write(dir / "cut.d2x", Bytes(image.begin(), image.begin() + image.size() / 2));
    Write(dir / "foreign.d2x", Bytes{'M', 'Z', 0x90, 0});
    Write(dir / "zero.d2x", Bytes{});
    // A folder with the right extension, so the name alone cannot pass for a file.
    fs::create_directories(dir / "folder.d2x");
    struct Case { std::vector<std::string> args; int exit; const char* says; };
    const Case cases[] = {
        {in({"check", "Hero"}), ExitGood, "Hero.d2x: good (11 items)"},
        {{"check", path("cut.d2x")}, ExitDamaged, "cut.d2x: damaged"},
        {{"check", path("zero.d2x")}, ExitUnreadable, "is not a stash file (.d2x) of Velmora"},
        {{"check", path("foreign.d2x")}, ExitUnreadable, "is not a stash file (.d2x) of Velmora"},
        {{"check", path("missing.d2x")}, ExitUnreadable, "There is no file"},
        {{"check", path("folder.d2x")}, ExitUnreadable, "is a folder, not a file."},
        {in({"check", "Nobody"}), ExitUnreadable, "There is no file"},
        {{"check"}, ExitUnreadable, "check needs one NAME or FILE"},
        {{"frobnicate"}, ExitUnreadable, "Unknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
        // Both streams are searched together, so the table need not say where a message is
        // printed.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    // every fault with its offset
    const ToolRun r = Tool({"check", path("cut.d2x")});
    EXPECT_NE(r.out.find("  offset "), std::string::npos) << r.out;
}

TEST_F(ToolTest, TheCharacterFilesChecksumIsChecked)
{
    ToolRun r = Tool(in({"check", "Hero"}));
    EXPECT_EQ(r.exit, ExitGood) << r.out;
    EXPECT_NE(r.out.find("checksum: 0x"), std::string::npos) << r.out;
    Bytes changed = ReadAll(dir / "Hero.d2s");
    // Byte 771 is the fifth byte of the stats and holds bits 32 to 39, all of them in the
    // experience field that starts at bit 25. Flipping 0x04 is bit 34, so experience goes from 0
    // to 512 and the layout stays intact, which leaves the checksum as the fault to find.
    changed[771] ^= 0x04;  // a bit of the stats
    Write(dir / "Hero.d2s", changed);
    r = Tool(in({"check", "Hero"}));
    EXPECT_EQ(r.exit, ExitDamaged) << r.out;
    EXPECT_NE(r.out.find("offset 12: checksum"), std::string::npos) << r.out;
    // Two bytes less at the end, with the header untouched, make the size at offset 8 disagree
    // with the file.
    Write(dir / "Hero.d2s", Bytes(changed.begin(), changed.end() - 2));
    r = Tool(in({"check", "Hero"}));
    EXPECT_NE(r.out.find("offset 8: the header gives a file size of"), std::string::npos) << r.out;
    // the stand-in's older layout reads too, and says it has no checksum
    Write(dir / "Old.d2s", OlderCharacterBytes("Old", {ItemBytes(400, 1, 2, 0, 0, 0)}));
    r = Tool({"check", path("Old.d2s")});
    EXPECT_EQ(r.exit, ExitGood) << r.out;
    EXPECT_NE(r.out.find("the stand-in's older layout carries none"), std::string::npos) << r.out;
    r = Tool({"list", path("Old.d2s")});
    // Gold comes from the byte set to 55 in the older header, the missing hireling from its field
    // of all ones.
    EXPECT_NE(r.out.find("gold 55, no hireling"), std::string::npos) << r.out;
}

// One of the 11 records is broken on purpose, so 10 must arrive in the new file. Each record is
// compared by its whole bytes, which shows that salvage copies items unchanged and doubles none.
TEST_F(ToolTest, SalvageWritesANewFileWithEveryWholeItemAndNeverTheOld)
{
    Bytes image = FullStashFile();
    const auto records = RecordsOf(image);
    Bytes damaged = image;
    // A record's entry gives its offset first and its bytes second; the bytes come from the
    // undamaged image and serve for comparison further down.
    damaged[records[1].first + 1] ^= 0x40;  // the second item's length: a record no more
    Write(dir / "damaged.d2x", damaged);
    ToolRun r = Tool({"salvage", path("damaged.d2x"), path("rescued.d2x")});
    EXPECT_EQ(r.exit, ExitDamaged) << r.err;
    EXPECT_NE(r.out.find("Dropped"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(dir / "damaged.d2x"), damaged) << "the damaged file is never written";
    const StashFile rescued = ReadStashFile(ReadAll(dir / "rescued.d2x"));
    // The message is evaluated only when the check fails, and then there is a first fault to show.
    EXPECT_TRUE(rescued.faults.empty()) << rescued.faults[0].text;
    const std::vector<Bytes> kept = FoundItemBytes(rescued);
    EXPECT_EQ(kept.size(), 10u);
    for (std::size_t k = 0; k < records.size(); ++k)
        EXPECT_EQ(std::count(kept.begin(), kept.end(), records[k].second), k == 1 ? 0 : 1) << "item " << k;
    // never over a file, the damaged one least of all
    for (const char* out : {"rescued.d2x", "damaged.d2x"}) {
        // Tries a target that the first run has just made, then the input itself as the target.
        r = Tool({"salvage", path("damaged.d2x"), path(out)});
        EXPECT_EQ(r.exit, ExitUnreadable);
        EXPECT_NE(r.err.find("exists already"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadAll(dir / "damaged.d2x"), damaged);
    r = Tool({"salvage", path("Hero.d2s"), path("other.d2x")});
    EXPECT_EQ(r.exit, ExitUnreadable) << "a character file is no stash file: " << r.out;
    EXPECT_NE(r.err.find("is a character file"), std::string::npos) << r.err;
}

// Follows the generations by number: the kept files are generation 1, and a restore keeps the
// files it replaces as a new generation 1, which moves the older one to 2.
TEST_F(ToolTest, HistoryAndRestoreGoBackToAGenerationAndKeepTheFilesBefore)
{
    const CharacterPaths paths{dir.string(), "Hero"};
    const Bytes first = ReadAll(paths.extended());
    std::string reason;
    ASSERT_TRUE(KeepCurrentAsGeneration(paths, reason)) << reason;
    // a later save: the first page lost
    const StashFile f = ReadStashFile(first);
    // The dropped page holds 3 of the 11 items, so the new .d2x has 8.
    std::vector<StashPage> fewer(f.pages.begin() + 1, f.pages.end());
    Write(paths.extended(), BuildStashFile(fewer, f.inventory, f.hireling, f.cursor, f.sharedPages));
    ToolRun r = Tool(in({"history", "Hero"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    // History adds the one item in the character file: 8 + 1 = 9 for the current files and 11 + 1
    // = 12 for generation 1.
    EXPECT_NE(r.out.find("good, 9 items"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("good, 12 items"), std::string::npos) << r.out;

    r = Tool(in({"restore", "Hero", "1"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_EQ(ReadAll(paths.extended()), first);
    EXPECT_EQ(ReadStashFile(ReadAll(paths.extendedGeneration(1))).itemCount(), 8u) << "the files before: generation 1";
    EXPECT_EQ(ReadAll(paths.extendedGeneration(2)), first);

    // a save cut off (the plug-in's temporary file is there), a generation that is not there, damaged
    Write(paths.temporary(), Bytes{1});
    r = Tool(in({"restore", "Hero", "2"}));
    EXPECT_EQ(r.exit, ExitUnreadable);
    EXPECT_NE(r.err.find("The game is using Hero's files"), std::string::npos) << r.err;
    fs::remove(paths.temporary());
    // The number 4 is within the range, but only two generations exist by now.
    r = Tool(in({"restore", "Hero", "4"}));
    EXPECT_EQ(r.exit, ExitUnreadable);
    EXPECT_NE(r.err.find("Generation 4 of Hero is none"), std::string::npos) << r.err;
    Write(paths.extendedGeneration(2), Bytes(first.begin(), first.begin() + 40));
    r = Tool(in({"restore", "Hero", "2"}));
    EXPECT_EQ(r.exit, ExitUnreadable);
    EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
    // Outside the range on both sides, not a number, and a number whose first digit alone would be
    // in range.
    for (const char* bad : {"0", "6", "x", "12"}) EXPECT_EQ(Tool(in({"restore", "Hero", bad})).exit, ExitUnreadable) << bad;
    EXPECT_EQ(ReadAll(paths.extended()), first) << "no refused restore changed the files";
}

// Seven saves carry the serials 200 to 206. Generation 1 is the newest with 206 and generation 5
// holds 202, so 200 and 201 have dropped out.
TEST_F(ToolTest, GenerationsRotateKeepingFive)
{
    const CharacterPaths paths{dir.string(), "Hero"};
    std::string reason;
    for (int save = 0; save < 7; ++save) {
        Write(paths.character(), CharacterBytes("Hero", true, {ItemBytes(200 + save, 5, 0, 0, 0, 0, 0, true)}));
        ASSERT_TRUE(KeepCurrentAsGeneration(paths, reason)) << reason;
    }
    for (int n = 1; n <= SaveGenerations; ++n)
        EXPECT_EQ(ReadCharacterFile(ReadAll(paths.characterGeneration(n))).character.items[0].serial, 206u - (n - 1));
    EXPECT_FALSE(FileExists(paths.characterGeneration(6)));
}

// Moves inventory, hireling and cursor items from the .d2x into the character file and leaves the
// stash pages where they are. An empty fault list on reading back is the proof that the size and
// the checksum fit the longer file.
TEST_F(ToolTest, UnpackPutsTheCarriedItemsInTheGamesListsOnce)
{
    const CharacterPaths paths{dir.string(), "Hero"};
    const Bytes before = ReadAll(paths.extended());
    ToolRun r = Tool(in({"unpack", "Hero"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    const CharacterFile c = ReadCharacterFile(ReadAll(paths.character()));
    EXPECT_TRUE(c.faults.empty()) << c.faults[0].text << " (its size and checksum written again)";
    std::vector<std::uint32_t> serials;
    for (const ItemRecord& i : c.character.items) serials.push_back(i.serial);
    // Serial 111 is in the character's list before the command runs and in the .d2x as the cursor
    // item, so a plain copy would list it twice.
    EXPECT_EQ(serials, (std::vector<std::uint32_t>{111, 107, 108})) << "the cursor item once, then the inventory";
    ASSERT_EQ(c.hireling.items.size(), 2u);
    const StashFile x = ReadStashFile(ReadAll(paths.extended()));
    EXPECT_TRUE(x.faults.empty());
    EXPECT_EQ(x.pages.size(), 2u);
    EXPECT_EQ(x.sharedPages.size(), 1u);
    // The moved lists must be empty afterwards, or the same items would exist in both files.
    EXPECT_TRUE(x.inventory.items.empty() && x.hireling.items.empty() && x.cursor.items.empty());
    EXPECT_EQ(ReadAll(paths.extendedGeneration(1)), before) << "the old files kept as a generation";
    // damaged files are not unpacked
    Write(paths.extended(), Bytes(before.begin(), before.begin() + 30));
    r = Tool(in({"unpack", "Hero"}));
    EXPECT_EQ(r.exit, ExitDamaged);
    EXPECT_NE(r.err.find("damaged"), std::string::npos);
}

// Here the character's list starts empty, so the cursor item has to come from the .d2x: two
// inventory items and the cursor make 3.
TEST_F(ToolTest, UnpackWithoutAHirelingKeepsItsItemsInTheExtendedFile)
{
    Write(dir / "Hero.d2s", CharacterBytes("Hero", false, {}));
    ToolRun r = Tool(in({"unpack", "Hero"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("2 hireling items stay in the .d2x"), std::string::npos) << r.out;
    const CharacterFile c = ReadCharacterFile(ReadAll(dir / "Hero.d2s"));
    EXPECT_TRUE(c.faults.empty());
    EXPECT_EQ(c.character.items.size(), 3u) << "inventory and cursor";
    EXPECT_TRUE(c.hireling.items.empty());
    // Without a hireling there is no list to take its items, so they must remain here and not be
    // lost.
    EXPECT_EQ(ReadStashFile(ReadAll(dir / "Hero.d2x")).hireling.items.size(), 2u);
}

TEST_F(ToolTest, FindSearchesEveryCharacterOfAFolder)
{
    // The item is made with the number 20, which the tool prints and searches as 00k; 21 appears
    // as 00l, 5 as 005.
    Write(dir / "Other.d2s", CharacterBytes("Other", false, {ItemBytes(300, 20, 2, 0, 1, 1)}));
    ToolRun r = Tool({"find", "00k", dir.string()});
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("Hero  page 1 \"Runes\"  00k"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Other  character  00k"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 items found in 2 characters"), std::string::npos) << r.out;
    // the cursor item the plug-in keeps in both files counts once
    r = Tool({"find", "005", dir.string()});
    EXPECT_NE(r.out.find("2 items found"), std::string::npos) << r.out;
    // The last argument has to be an existing folder: a file and a missing path are both refused.
    EXPECT_EQ(Tool({"find", "x", path("Hero.d2x")}).exit, ExitUnreadable);
    EXPECT_EQ(Tool({"find", "x", path("none")}).exit, ExitUnreadable);
    // a folder of many characters shows its progress
    for (int k = 0; k < 25; ++k) Write(dir / ("C" + std::to_string(k) + ".d2s"), CharacterBytes("C", false, {}));
    // The 25 files just written, Hero and Other make 27. All 25 contain the name C, so the total
    // goes by files and not by names. Progress goes to the error stream, which keeps it out of the
    // results.
    r = Tool({"find", "class", dir.string()});
    EXPECT_NE(r.err.find("Read 27 of 27 characters"), std::string::npos) << r.err;
}

// The folder's shared stashes: a softcore expansion one with two pages and a hardcore expansion one.
std::vector<StashPage> SharedPages()
{
    // Three items on two pages, with serials in the 200s so that they cannot be mistaken for
    // Hero's. The second page keeps an empty name and no flags, to cover how such a page is
    // printed.
    std::vector<StashPage> pages(2);
    pages[0].name = "Trade";
    pages[0].flags = 2;
    pages[0].list = Items({ItemBytes(201, 20, 2, 4, 0, 0), ItemBytes(202, 21, 7, 4, 5, 7, 2)});
    pages[1].list = Items({ItemBytes(203, 20, 4, 4, 2, 2, 1)});
    return pages;
}

// Adds two shared stashes to Hero's folder, one of Hero's kind (0x20) and one hardcore (0x24). The
// softcore image is kept in memory, so tests can damage a copy of it or prove that the file has
// not changed.
class SharedToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the base deletes and recreates the folder.
        ToolTest::SetUp();
        // The 3 is the change counter, which the list prints as "changed 3 times".
        softcore = SharedStashBytes(0x20, 3, SharedPages());
        Write(dir / "#shared softcore expansion.d2x", softcore);
        std::vector<StashPage> hardcore(1);
        hardcore[0].list = Items({ItemBytes(301, 20, 2, 4, 0, 0)});
        Write(dir / "#shared hardcore expansion.d2x", SharedStashBytes(0x24, 0, hardcore));
    }
    Bytes softcore;
};

// Serial 301 exists only in the hardcore file, so its absence shows that the kind decides which
// shared stash is listed. That file is then read by its path, to show that it can be listed at
// all.
TEST_F(SharedToolTest, ACharactersListShowsTheSharedStashOfItsKindOnly)
{
    ToolRun r = Tool(in({"list", "Hero"}));  // a softcore expansion character
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("#shared softcore expansion.d2x: shared stash of softcore expansion characters, 2 pages, 3 items, "
                         "changed 3 times"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("page 0 \"Trade\" flags 0x2 (index page): 2 items"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("serial 203"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("serial 301"), std::string::npos) << "a hardcore row in a softcore character's list: " << r.out;
    r = Tool(in({"--json", "list", "#shared softcore expansion"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("\"kind\":\"shared\",\"characters\":\"softcore expansion\",\"available\":true,\"changes\":3"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"number\":1,\"name\":\"\",\"flags\":0,\"items\":[{\"code\":\"00k\""), std::string::npos) << r.out;
    // a path to the file reads the same
    r = Tool({"list", path("#shared hardcore expansion.d2x")});
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("shared stash of hardcore expansion characters, 1 page, 1 item"), std::string::npos) << r.out;
}

// A character's open game on another machine may not have reached the file yet: list and check say whom the
// row waits for, in one line, and nothing of it without the mark.
TEST_F(SharedToolTest, ListAndCheckSayWhomTheSharedStashWaitsFor)
{
    const std::string waits = "waits for Brujo: its last open game may not have reached this file";
    for (const char* command : {"list", "check"}) {
        SCOPED_TRACE(command);
        // The mark is a file beside the stash, with the same name and another extension, whose
        // content is the character's bare name.
        Write(dir / "#shared softcore expansion.enpartida", Bytes{'B', 'r', 'u', 'j', 'o'});
        ToolRun r = Tool(in({command, "#shared softcore expansion"}));
        EXPECT_EQ(r.exit, ExitGood) << r.err;
        EXPECT_NE(r.out.find(waits), std::string::npos) << r.out;
        // Removing the mark gives the opposite case and leaves a clean start for the second
        // command.
        fs::remove(dir / "#shared softcore expansion.enpartida");
        r = Tool(in({command, "#shared softcore expansion"}));
        // Searches for the short phrase and not the full sentence, so a line about another name
        // would fail too.
        EXPECT_EQ(r.out.find("waits for"), std::string::npos) << r.out;
    }
    Write(dir / "#shared softcore expansion.enpartida", Bytes{'B', 'r', 'u', 'j', 'o'});
    const ToolRun r = Tool(in({"--json", "list", "#shared softcore expansion"}));
    EXPECT_NE(r.out.find("\"waits_for\":\"Brujo\""), std::string::npos) << r.out;
}

// The 4 items are one on Hero's page Runes, serials 201 and 203 in the softcore stash and 301 in
// the hardcore one. The other item of the softcore stash is a 00l, which the JSON search finds
// with no character to name.
TEST_F(SharedToolTest, FindSearchesTheSharedStashesToo)
{
    ToolRun r = Tool({"find", "00k", dir.string()});
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("shared stash softcore expansion  shared page 0 \"Trade\"  00k"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("shared stash hardcore expansion  shared page 0 \"\"  00k"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 items found in 1 character and 2 shared stashes"), std::string::npos) << r.out;
    r = Tool({"--json", "find", "00l", dir.string()});
    EXPECT_NE(r.out.find("{\"character\":null,\"shared\":\"softcore expansion\""), std::string::npos) << r.out;
}

TEST_F(SharedToolTest, CheckReadsASharedStashStrictly)
{
    // With the 14-byte header this is 14 + 2 + 4 + 6 + 4 = 30, the offset of the first item's
    // record. It depends on the name "Trade", so another name in SharedPages moves it.
    const std::size_t firstItem = SharedHeaderSize + 2 + 4 + 6 + 4;  // "ST", flags, "Trade" and 0, "JM" and count
    // Ends five bytes into the first record, so the page announces two items and holds not one
    // whole.
    Bytes cut(softcore.begin(), softcore.begin() + firstItem + 5);
    Bytes otherKind = softcore;
    otherKind[SharedKindAt] = 0x24;
    Bytes tooMany = softcore;
    tooMany[SharedCountAt] = 200;
    Bytes after = softcore;
    after.insert(after.end(), {1, 2, 3});
    // A character's own stash file under a shared name has to be unreadable and not damaged, since
    // it is another kind of file.
    Bytes older = FullStashFile();
    struct Case { const char* name; Bytes bytes; int exit; const char* says; };
    const Case cases[] = {
        {"#shared softcore expansion", softcore, ExitGood, "good (3 items)"},
        {"#shared softcore classic", cut, ExitDamaged, "shared page 0: item 1 of 2 is not a whole item record"},
        {"#shared softcore classic", otherKind, ExitDamaged,
         "offset 6: the kind byte says hardcore expansion characters, the file's name softcore classic"},
        {"#shared softcore classic", tooMany, ExitDamaged, "offset 10: the header announces 200 pages"},
        {"#shared softcore classic", after, ExitDamaged, "3 bytes after the last page"},
        {"#shared softcore classic", Bytes(softcore.begin(), softcore.begin() + 9), ExitDamaged, "ends inside its 14-byte header"},
        {"#shared softcore classic", older, ExitUnreadable, "is not a shared stash file of Velmora"},
        {"#shared anybody", softcore, ExitUnreadable, "is no shared stash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.says);
        // Rewritten for every case. The good case reads the expansion file from SetUp instead, and
        // the one with an unknown kind is refused for its name.
        Write(dir / "#shared softcore classic.d2x", c.bytes);
        const ToolRun r = Tool(in({"check", c.name}));
        EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    // past a fault the whole items are still found: the first item's record broken, the second item of its
    // page is found, and the next page reads again
    Bytes broken = softcore;
    // Breaks serial 201 alone. Serial 202 follows it on the same page and must be found past the
    // fault; 203 is on the next page and must be read as usual.
    broken[firstItem + 1] ^= 0x40;
    Write(dir / "#shared softcore classic.d2x", broken);
    const ToolRun r = Tool(in({"list", "#shared softcore classic"}));
    EXPECT_EQ(r.exit, ExitDamaged);
    EXPECT_EQ(r.out.find("serial 201"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("found past a fault: 1 item\n    00l"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("page 1 \"\" flags 0x0: 1 item\n      00k  magic  stash (2,2)  serial 203"), std::string::npos) << r.out;
}

// A damaged shared stash file: a new shared file of its kind with every whole item, the old one untouched.
TEST_F(SharedToolTest, SalvageOfASharedStashWritesANewSharedFileOfItsKind)
{
    const std::size_t firstItem = SharedHeaderSize + 2 + 4 + 6 + 4;
    // A classic image with kind byte 0x00 and change counter 3, so that the undamaged case agrees
    // with its file name.
    const Bytes classic = SharedStashBytes(0x00, 3, SharedPages());
    Bytes broken = classic;
    broken[firstItem + 1] ^= 0x40;  // the first item's record: 202 and page 1 with 203 stay whole
    Bytes headless = classic;
    // Overwrites the first four bytes, so the file can be known only by its name while its pages
    // are whole.
    std::memcpy(headless.data(), "XXXX", 4);
    struct Case { Bytes bytes; int exit; std::vector<std::uint32_t> kept; };
    const Case cases[] = {
        {classic, ExitGood, {201, 202, 203}},
        {broken, ExitDamaged, {203, 202}},  // the page read whole first, then the found item's page
        {headless, ExitDamaged, {201, 202, 203}},
        {softcore, ExitDamaged, {201, 202, 203}},  // an expansion row under a classic name: the name's kind
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each case gets a target of its own, because salvage refuses a file that exists.
        const std::string to = path(("rescued" + std::to_string(n++) + ".d2x").c_str());
        Write(dir / "#shared softcore classic.d2x", c.bytes);
        const ToolRun r = Tool({"salvage", path("#shared softcore classic.d2x"), to});
        EXPECT_EQ(r.exit, c.exit) << r.out << r.err;
        EXPECT_NE(r.out.find("the name \"#shared softcore classic.d2x\""), std::string::npos) << r.out;
        EXPECT_EQ(ReadAll(dir / "#shared softcore classic.d2x"), c.bytes) << "salvage never writes the file it reads";
        const Bytes image = ReadAll(to);
        // Reading with the classic kind makes a wrong kind byte a fault, so even the case that
        // started from the expansion image must come out as classic.
        const SharedStashFile rescued = ReadSharedStashFile(image, 0x00);
        EXPECT_TRUE(rescued.faults.empty()) << (rescued.faults.empty() ? "" : rescued.faults[0].text);
        std::vector<std::uint32_t> serials;
        for (const StashPage& p : rescued.pages)
            for (const ItemRecord& i : p.list.items) serials.push_back(i.serial);
        EXPECT_EQ(serials, c.kept);
        // All the cases start from a counter of 3, the one without its signature included.
        EXPECT_EQ(rescued.changes, 4u) << "one more than the old file's, so no generation's mark matches it";
    }
    // a shared file whose name tells no kind, and whose kind byte is none: nothing to go by
    Bytes kindless = classic;
    // Neither the name loose.d2x nor the byte 0xFF gives a kind, so salvage must refuse and write
    // no file.
    kindless[SharedKindAt] = 0xFF;
    Write(dir / "loose.d2x", kindless);
    ToolRun r = Tool({"salvage", path("loose.d2x"), path("loose-out.d2x")});
    EXPECT_EQ(r.exit, ExitUnreadable) << r.out;
    EXPECT_NE(r.err.find("cannot be told"), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(path("loose-out.d2x")));
}

// A generation is restored, and a character unpacked, only when no save of its kind's shared stash waits to
// be finished by the character's files; unpack leaves the shared stash as it is and says so.
TEST_F(SharedToolTest, RestoreAndUnpackWaitForACutOffSaveOfTheSharedStash)
{
    const CharacterPaths paths{dir.string(), "Hero"};
    std::string reason;
    // Generation 1 has to exist, or restore would be refused for that reason and the test would
    // prove nothing about the cut-off save.
    ASSERT_TRUE(KeepCurrentAsGeneration(paths, reason)) << reason;
    const Bytes character = ReadAll(paths.character()), extended = ReadAll(paths.extended());
    ToolRun r = Tool(in({"history", "Hero"}));
    EXPECT_EQ(r.out.find("has changed since"), std::string::npos) << r.out;
    // The few bytes of this file are enough to stand for a save that was cut off; removing it
    // further down lets unpack go through.
    Write(dir / "#shared softcore expansion.d2j", Bytes{'C', 'S', 'T', 'J', '0', '2'});
    for (const char* command : {"restore", "unpack"}) {
        // Restore takes a generation number after the name, unpack only the name.
        r = Tool(in(command == std::string("restore") ? std::vector<std::string>{command, "Hero", "1"}
                                                       : std::vector<std::string>{command, "Hero"}));
        EXPECT_EQ(r.exit, ExitUnreadable) << command << ": " << r.out;
        EXPECT_NE(r.err.find("A save with the shared stash of softcore expansion characters was cut off"), std::string::npos)
            << command << ": " << r.err;
        // Both files are compared byte for byte, since a refusal after a partial write would leave
        // them out of step.
        EXPECT_EQ(ReadAll(paths.character()), character) << command;
        EXPECT_EQ(ReadAll(paths.extended()), extended) << command;
    }
    fs::remove(dir / "#shared softcore expansion.d2j");
    r = Tool(in({"unpack", "Hero"}));
    EXPECT_EQ(r.exit, ExitGood) << r.err;
    EXPECT_NE(r.out.find("(" + path("#shared softcore expansion.d2x") + ") keeps its 3 items"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(dir / "#shared softcore expansion.d2x"), softcore) << "unpack never moves a shared item";
    // the row changing since generation 2 was kept (generation 1 is the unpack's own): history says restore refuses it
    Bytes changed = softcore;
    // Raises the counter from 3 to 4 in its lowest byte and touches nothing else, so the counter
    // alone must make history and restore notice the change.
    changed[SharedChangesAt] = 4;
    Write(dir / "#shared softcore expansion.d2x", changed);
    r = Tool(in({"history", "Hero"}));
    EXPECT_NE(r.out.find("(the shared stash has changed since: restore refuses it)"), std::string::npos) << r.out;
    EXPECT_EQ(Tool(in({"restore", "Hero", "2"})).exit, ExitUnreadable);
}

// Looks for the quoted signatures and the file name patterns in the help text, so a layout dropped
// from the help is noticed by its mark.
TEST_F(ToolTest, HelpDescribesTheLayouts)
{
    const ToolRun r = Tool({"--help"});
    EXPECT_EQ(r.exit, ExitGood);
    for (const char* part : {"\"CSTM\"", "\"CSTE\"", "\"SDCH\"", "NAME.d2x.backupN", "\"CSTS\"", "#shared softcore expansion"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

}  // namespace
