// Where a character's extended save file may lie: only inside the save folder. A character whose file
// could lie nowhere else is not loaded, and its saves write nothing.
#include <windows.h>

#include <string>

#include "stash/character_files.h"
#include "stash/save_file.h"
#include "stash/save_generations.h"
#include "stash/save_paths.h"
#include "stash_fixture.h"
#include "standin.h"

namespace {

class SaveFolderTest : public StashTest {
protected:
    void TearDown() override
    {
        standin_set_data_folder(nullptr);
        StashTest::TearDown();
    }
    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(SaveFolderTest, AFileThatWouldLieOutsideTheSaveFolderIsNeverReadNorWritten)
{
    struct Case {
        const char* what;
        const char* name;
        bool folderTooLong;   // the game's save folder does not fit its buffer: it answers an empty text
        std::string stray;    // where the file would land, when that is a plain place
    };
    const Case cases[] = {
        {"the game answers no save folder", "Hero", true, "Hero.d2x"},
        {"a name that climbs out of the folder", "..\\Esc", false, "Esc.d2x"},
        {"a name with a slash", "../Esc", false, "Esc.d2x"},
        {"a name with a drive", "C:Esc", false, ""},
    };
    for (const Case& test : cases) {
        if (test.folderTooLong) {
            world::SetSaveFolder("");  // the game's own: "Save\" in the data folder
            standin_set_data_folder(std::string(258, 'q').c_str());
        }
        UnitAny* hero = world::NewCharacter(test.name);
        EXPECT_EQ(ReadAndLoadExtendedSaveFile(hero), ExtendedFilePathTooLong) << test.what;
        EXPECT_EQ(Data(hero)->extFlags & ExtLoaded, 0u) << test.what;
        Data(hero)->extFlags |= ExtLoaded;  // even data taken as loaded is written nowhere
        EXPECT_FALSE(SaveExtendedData(hero)) << test.what;
        EXPECT_FALSE(BackupExtendedSaveFile(test.name)) << test.what;
        if (!test.stray.empty()) {
            EXPECT_FALSE(Exists(test.stray)) << test.what;
            DeleteFileA(test.stray.c_str());
        }
        world::FreeCharacter(hero);
        standin_set_data_folder(nullptr);
        world::SetSaveFolder(Folder());
    }
}

}  // namespace
