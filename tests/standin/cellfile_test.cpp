// The stand-in's cell-file loader: the game folder's sprite files, decoded into the records it answers,
// and the world's rules over them.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game_folder.h"
#include "records.h"
#include "host/modules.h"
#include "process.h"
#include "standin.h"

namespace {

// Loads sprite paths through the bound D2Win routine and inspects the record behind the returned
// pointer with standin_cellfile_of. The fixture binds the modules once, resets the world before
// each test and takes back the data folder after it. Within a test, rules and the data folder
// decide whether a path answers a record, null or 1. The last tests hand pointers to the release
// routines of D2Cmp and Fog and read the outcome from the record or from the verdicts.
constexpr char kManaOrb[] = "Sources\\WR_PATH\\Orb\\ManaOrb";
constexpr char kMissing[] = "Sources\\WR_PATH\\Orb\\NoSuchSprite";

class CellFileTest : public testing::Test {
protected:
    // Runs once before the first test of the suite; the routines called through D2Win, D2Cmp and
    // Fog need their Init first.
    static void SetUpTestSuite()
    {
        D2Win::Init();
        D2Cmp::Init();
        Fog::Init();
    }
    void SetUp() override { standin_reset_world(); }
    // Runs even when a failed assertion ends a test early, so a folder set by one test does not
    // reach the next.
    void TearDown() override { standin_set_data_folder(nullptr); }

    static const standin_cellfile* Load(const char* path)
    {
        void* cell = D2Win::D2LoadCellFile(path, 0);
        return standin_cellfile_of(cell);
    }
    // Looks at the raw pointer, whereas Load passes it through standin_cellfile_of, which also
    // answers null for an address that is no record.
    static bool LoadsNull(const char* path) { return D2Win::D2LoadCellFile(path, 0) == nullptr; }
};

TEST_F(CellFileTest, AnExistingFileIsDecodedIntoTheRecord)
{
    const standin_cellfile* cell = Load(kManaOrb);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->magic, STANDIN_CELLFILE_MAGIC);
    EXPECT_STREQ(cell->path, kManaOrb);
    EXPECT_EQ(std::string(cell->file), GameBuildDir() + "\\" + kManaOrb + ".dc6");
    EXPECT_EQ(cell->directions, 1u);
    ASSERT_EQ(cell->frame_count, 68u);
    EXPECT_EQ(cell->frames[67].width, 80);
    EXPECT_EQ(cell->frames[67].height, 80);
    // Counts the pixels of the first frame that are not 0: more than 1000 of its 6400 must be set,
    // so a frame decoded as blank fails.
    int visible = 0;
    for (int i = 0; i < 80 * 80; ++i) visible += cell->frames[0].pixels[i] != 0;
    EXPECT_GT(visible, 1000) << "the globe's liquid";
}

TEST_F(CellFileTest, RulesDecideWhatAPathAnswers)
{
    // No rule: every path answers a record, with frames only where the file is.
    const standin_cellfile* missing = Load(kMissing);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->frame_count, 0u);
    EXPECT_STREQ(missing->file, "");

    // A null pattern applies the rule to every path: the missing file now answers null, while the
    // existing one still loads.
    standin_set_cellfile_result(nullptr, STANDIN_CELL_FILE);
    EXPECT_TRUE(LoadsNull(kMissing));
    ASSERT_NE(Load(kManaOrb), nullptr);
    EXPECT_EQ(Load(kManaOrb)->frame_count, 68u);

    // The pattern need only be part of the path, here its last component.
    standin_set_cellfile_result("ManaOrb", STANDIN_CELL_NULL);  // later rules win
    EXPECT_TRUE(LoadsNull(kManaOrb));
    // Overrides the general file rule for this path, so a record comes back although there is no
    // such file.
    standin_set_cellfile_result("NoSuch", STANDIN_CELL_OK);
    EXPECT_NE(Load(kMissing), nullptr);
    standin_set_cellfile_result("NoSuch", STANDIN_CELL_ONE);
    // Compared as a number, because 1 is not an address that may be followed.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(D2Win::D2LoadCellFile(kMissing, 0)), 1u);
}

TEST_F(CellFileTest, AFileThatIsNoDc6IsMissingForTheFileRule)
{
    std::string folder = DirectoryOf(GameBuildDir()) + "\\test-games\\cellfile_folder";
    MakeDirectories(folder + "\\Sprites");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the loader looks for it.
    std::ofstream(folder + "\\Sprites\\Broken.dc6", std::ios::binary) << "not a cell file";
    // FALSE lets the copy replace one left by an earlier run. The result is not checked here; a
    // failed copy shows up as a null record for Own below.
    CopyFileA((GameBuildDir() + "\\Sources\\WR_PATH\\Orb\\overlap.dc6").c_str(), (folder + "\\Sprites\\Own.dc6").c_str(),
              FALSE);
    standin_set_data_folder(folder.c_str());
    standin_set_cellfile_result(nullptr, STANDIN_CELL_FILE);

    EXPECT_TRUE(LoadsNull("Sprites\\Broken"));
    EXPECT_TRUE(LoadsNull(kManaOrb)) << "not in this folder";
    // A real sprite in the same folder loads under the same rule, so the nulls above come from the
    // content and the place of those files.
    const standin_cellfile* own = Load("Sprites\\Own");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->frame_count, 2u);
}

TEST_F(CellFileTest, TheImageReleaseFreesTheFramesAndKeepsTheRecord)
{
    void* cell = D2Win::D2LoadCellFile(kManaOrb, 0);
    ASSERT_EQ(standin_cellfile_of(cell)->frame_count, 68u);
    D2Cmp::VD2FreeImage(cell);
    // The same pointer still finds its record after the release, now with a count of 0 and no
    // frames, so a loop over the frames does nothing.
    ASSERT_EQ(standin_cellfile_of(cell), cell);
    EXPECT_EQ(standin_cellfile_of(cell)->frame_count, 0u);
    EXPECT_EQ(standin_cellfile_of(cell)->frames, nullptr);

    int other = 0;
    EXPECT_EQ(standin_cellfile_of(&other), nullptr);
}

// A real game's free routines may fault on what its loader never handed out: the stand-in's fail a
// verdict for such a pointer, and for a cell file given back twice, and pass a first release silently.
TEST_F(CellFileTest, TheReleaseRoutinesFailAVerdictForWhatTheLoaderNeverHandedOut)
{
    void* cell = D2Win::D2LoadCellFile(kManaOrb, 0);
    int other = 0;
    ClearInProcessRecords();
    // The image goes first and then the memory of the record. Both are first releases of a pointer
    // the loader gave out, so neither fails a verdict.
    D2Cmp::VD2FreeImage(cell);
    Fog::D2FogMemDeAlloc(cell, "D2DrawCell", 45, 0);
    EXPECT_TRUE(InProcessRecords().verdicts.empty());

    const struct {
        // "twice" reuses the cell file released just above; the other three pointers never came
        // from the loader.
        const char* name;
        void* pointer;
    } cases[] = {{"one", reinterpret_cast<void*>(1)}, {"null", nullptr}, {"stray", &other}, {"twice", cell}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each pointer, so the two verdicts below belong to this round and stand in
        // the order of the two calls.
        ClearInProcessRecords();
        D2Cmp::VD2FreeImage(c.pointer);
        Fog::D2FogMemDeAlloc(c.pointer, "D2DrawCell", 45, 0);
        std::vector<Verdict> verdicts = InProcessRecords().verdicts;
        ASSERT_EQ(verdicts.size(), 2u);
        EXPECT_EQ(verdicts[0].check, "d2cmp.free_image");
        EXPECT_EQ(verdicts[1].check, "fog.mem_dealloc");
        for (const Verdict& v : verdicts) EXPECT_FALSE(v.ok);
    }
}

} // namespace
