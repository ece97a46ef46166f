// The extended save file on disk: where it lies, what a failed read or write leaves, the backup.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "stash/character_files.h"
#include "stash/save_file.h"
#include "host/modules.h"
#include "host/module_presence.h"
#include "stash/save_generations.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash_fixture.h"

namespace {

// Saves, loads and backs up model characters through real files in the test folder, then looks at
// the bytes and names left on disk. Files are found by character name, so a second character with
// the same name reads what the first one saved. Failures are staged by a directory standing where
// a file should be, by another function in SaveFileWrite, or by a folder path that is too long. A
// failed load has to make later saves refuse, and a failed save has to leave the old file as it
// was.
class SaveFileTest : public StashTest {
protected:
    // Directories count as existing too, because attributes can be read for them as well.
    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static std::string PathOf(const char* name, const char* extension = ".d2x")
    {
        return Folder() + name + extension;
    }
};

// Stands in for WriteFile through the SaveFileWrite pointer, so its signature and calling
// convention must match. It reports failure even though a part was written, which leaves a cut-off
// file for the save to clean up.
BOOL WINAPI FailingWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    // Half of the bytes reach the file, then the disk is full.
    if (size > 1 && WriteFile(file, data, size / 2, written, nullptr))
        SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(SaveFileTest, SaveWritesTheFileBesideTheCharacterAndLeavesNoTemporary)
{
    UnitAny* hero = Loaded("Hero");
    ASSERT_TRUE(SaveExtendedData(hero));
    EXPECT_EQ(ReadFile(PathOf("Hero")).size(), 55u);
    EXPECT_FALSE(Exists(PathOf("Hero", ".d2~")));

    UnitAny* back = world::NewCharacter("Hero");
    EXPECT_EQ(ReadAndLoadExtendedSaveFile(back), 0u);
    EXPECT_TRUE(Data(back)->extFlags & ExtLoaded);
}

TEST_F(SaveFileTest, OnlyAMissingFileGivesTheEmptyImage)
{
    DWORD size = 0;
    BYTE* image = ReadExtendedSaveFile("Nobody", &size);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(std::memcmp(image, "CSTM01\0\0\0\0\0\0\0\0", 14), 0);
    Fog::D2FogMemDeAlloc(image, __FILE__, __LINE__, 0);

    // A file that exists but cannot be read as one: the load fails and nothing will be saved over it.
    CreateDirectoryA(PathOf("Locked").c_str(), nullptr);
    UnitAny* locked = world::NewCharacter("Locked");
    EXPECT_EQ(ReadAndLoadExtendedSaveFile(locked), ExtendedFileUnreadable);
    EXPECT_FALSE(SaveExtendedData(locked));
    RemoveDirectoryA(PathOf("Locked").c_str());

    WriteFile(PathOf("Other"), {'C', 'S', 'T', 'M', '0', '2', 0, 0, 0, 0, 0, 0, 0, 0});
    UnitAny* other = world::NewCharacter("Other");
    EXPECT_EQ(ReadAndLoadExtendedSaveFile(other), ExtendedFileBadHeader);
    EXPECT_FALSE(SaveExtendedData(other));
    EXPECT_EQ(ReadFile(PathOf("Other")).size(), 14u);
}

TEST_F(SaveFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 1);
    ASSERT_TRUE(SaveExtendedData(hero));
    const Bytes old = ReadFile(PathOf("Hero"));
    Give(hero, 2, 2, 2);
    // The pointer is shared by all saves, so it is put back right after the one call, before any
    // check.
    SaveFileWrite = FailingWrite;
    const bool saved = SaveExtendedData(hero);
    SaveFileWrite = ::WriteFile;
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(PathOf("Hero")), old);
    EXPECT_FALSE(Exists(PathOf("Hero", ".d2~")));
    EXPECT_TRUE(SaveExtendedData(hero));  // the game goes on, and the next save works
    EXPECT_GT(ReadFile(PathOf("Hero")).size(), old.size());
}

TEST_F(SaveFileTest, ATemporaryFileThatCannotBeCreatedLeavesTheOldFile)
{
    UnitAny* hero = Loaded("Hero");
    ASSERT_TRUE(SaveExtendedData(hero));
    const Bytes old = ReadFile(PathOf("Hero"));
    // Here the save fails before a byte is written, unlike the failed write above.
    CreateDirectoryA(PathOf("Hero", ".d2~").c_str(), nullptr);  // the temporary's name is taken
    Give(hero, 1);
    EXPECT_FALSE(SaveExtendedData(hero));
    EXPECT_EQ(ReadFile(PathOf("Hero")), old);
    RemoveDirectoryA(PathOf("Hero", ".d2~").c_str());
}

// Each backup is a new generation 1, the older ones moved up, the sixth dropped; a character without a
// .d2x has nothing to keep.
TEST_F(SaveFileTest, BackupRotatesTheLastFiveGenerations)
{
    EXPECT_FALSE(BackupExtendedSaveFile("Hero"));
    UnitAny* hero = Loaded("Hero");
    std::vector<Bytes> saves;
    for (BYTE save = 0; save < 7; ++save) {
        Give(hero, 1u + save, save % 4, save / 4);
        ASSERT_TRUE(SaveExtendedData(hero));
        saves.push_back(ReadFile(PathOf("Hero")));
        EXPECT_TRUE(BackupExtendedSaveFile("Hero"));
    }
    for (int n = 1; n <= SaveGenerationCount; ++n)
        EXPECT_EQ(ReadFile(PathOf("Hero", (".d2x.backup" + std::to_string(n)).c_str())), saves[7 - n]) << n;
    EXPECT_FALSE(Exists(PathOf("Hero", ".d2x.backup6")));
}

// A save's start keeps the pair on disk as generation 1 only when it differs from generation 1 (either
// file); what it keeps stays as it was when the game then writes its file in place (a save outside the
// stash's bracket) and the stash replaces its own.
TEST_F(SaveFileTest, AGenerationIsKeptOnceForEachSavedPairAndStaysAsKept)
{
    UnitAny* hero = Loaded("Hero");
    const auto keep = [&] {
        std::vector<BYTE> gameFile;
        ASSERT_TRUE(ReadGameFile("Hero", gameFile));
        KeepSaveGeneration(hero, &gameFile);
    };
    const auto gen = [&](int n, const char* ext) { return PathOf("Hero", (std::string(ext) + ".backup" + std::to_string(n)).c_str()); };
    WriteFile(PathOf("Hero", ".d2s"), Bytes(300, 0x11));
    Give(hero, 1);
    ASSERT_TRUE(SaveExtendedData(hero));
    keep();
    ASSERT_EQ(ReadFile(gen(1, ".d2x")), ReadFile(PathOf("Hero")));
    ASSERT_EQ(ReadFile(gen(1, ".d2s")), Bytes(300, 0x11));
    const struct {
        const char* what;
        bool newGameFile, newExtendedFile;
        bool kept;
    } cases[] = {
        {"nothing saved since", false, false, false},
        {"the game file saved anew, the same bytes", true, false, false},
        {"a new game file", true, false, true},
        {"a new extended file", false, true, true},
        {"both new", true, true, true},
    };
    BYTE mark = 0x20;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const Bytes oldestBefore = ReadFile(gen(2, ".d2x"));
        const Bytes gameBefore = ReadFile(PathOf("Hero", ".d2s")), extendedBefore = ReadFile(PathOf("Hero"));
        if (test.newGameFile)
            WriteFile(PathOf("Hero", ".d2s"), test.kept ? Bytes(300, ++mark) : gameBefore);
        if (test.newExtendedFile) {
            Give(hero, 10u + mark, mark % 6, 3);
            ASSERT_TRUE(SaveExtendedData(hero));
        }
        keep();
        EXPECT_EQ(ReadFile(gen(1, ".d2s")), ReadFile(PathOf("Hero", ".d2s")));
        EXPECT_EQ(ReadFile(gen(1, ".d2x")), ReadFile(PathOf("Hero")));
        if (test.kept) {
            EXPECT_EQ(ReadFile(gen(2, ".d2s")), gameBefore);
            EXPECT_EQ(ReadFile(gen(2, ".d2x")), extendedBefore);
        } else {
            EXPECT_EQ(ReadFile(gen(2, ".d2x")), oldestBefore) << "a generation kept twice";
        }
    }
    // The files of the kept pair written over in place (the game's own write) or replaced (the stash's).
    const Bytes keptGame = ReadFile(gen(1, ".d2s")), keptExtended = ReadFile(gen(1, ".d2x"));
    HANDLE inPlace = CreateFileA(PathOf("Hero", ".d2s").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inPlace, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(inPlace, "new save", 8, &written, nullptr);
    CloseHandle(inPlace);
    Give(hero, 99, 5, 5);
    ASSERT_TRUE(SaveExtendedData(hero));
    EXPECT_EQ(ReadFile(gen(1, ".d2s")), keptGame);
    EXPECT_EQ(ReadFile(gen(1, ".d2x")), keptExtended);
    EXPECT_NE(ReadFile(PathOf("Hero")), keptExtended);
}

// The realm server's module is seen loaded exactly while it is: by its file name, whatever the case, and
// not by a name it merely ends with.
TEST_F(SaveFileTest, TheServerModuleIsSeenWhileItIsLoaded)
{
    EXPECT_FALSE(RealmServerLoaded());
    HMODULE server = LoadLibraryA("d2server.dll");
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(RealmServerLoaded());
    EXPECT_TRUE(ModuleLoaded(L"D2SERVER.DLL"));
    EXPECT_FALSE(ModuleLoaded(L"server.dll"));
    EXPECT_TRUE(ModuleLoaded(L"kernel32.dll"));
    FreeLibrary(server);
    EXPECT_FALSE(RealmServerLoaded());
}

TEST_F(SaveFileTest, APathThatDoesNotFitFailsTheLoadAndWritesNothing)
{
    const char* name = "FifteenLetters_";
    ASSERT_EQ(std::strlen(name), 15u);
    char path[SavePathSize];
    // The game's save folder ends in a backslash: 241 + 15 + 4 = 260 bytes with the terminator, one too many.
    world::SetSaveFolder(std::string(240, 'd'));
    EXPECT_FALSE(ComposeSavePath(name, SaveFileUse::Extended, path));
    EXPECT_EQ(path[0], '\0');
    UnitAny* hero = world::NewCharacter(name);
    EXPECT_EQ(ReadAndLoadExtendedSaveFile(hero), ExtendedFilePathTooLong);
    EXPECT_FALSE(SaveExtendedData(hero));
    world::SetSaveFolder(std::string(239, 'd'));
    EXPECT_TRUE(ComposeSavePath(name, SaveFileUse::Extended, path));
    EXPECT_EQ(std::strlen(path), 259u);
    EXPECT_EQ(std::string(path).substr(240), std::string(name) + ".d2x");
    EXPECT_FALSE(ComposeSavePath(name, SaveFileUse::Backup, path));
}

// The setting names the folder every game server saves into: with or without a closing separator, the
// character's file lies in that folder under its own name (written without one, the folder's last name and
// the character's once ran together in its parent folder).
TEST_F(SaveFileTest, WithAServerModuleTheFilesGoIntoTheSettingsFolder)
{
    HMODULE server = LoadLibraryA("d2server.dll");
    ASSERT_NE(server, nullptr);
    char saved[ServerSavePathSize];
    std::memcpy(saved, ServerSavePath, sizeof saved);
    CreateDirectoryA((Folder() + "server").c_str(), nullptr);
    CreateDirectoryA((Folder() + "server\\charsave").c_str(), nullptr);
    DeleteFileA((Folder() + "server\\charsaveHero.d2x").c_str());  // left by an earlier build's run
    for (const char* closing : {"", "\\", "/"}) {
        SCOPED_TRACE(std::string("closing \"") + closing + "\"");
        std::snprintf(ServerSavePath, sizeof ServerSavePath, "%sserver\\charsave%s", Folder().c_str(), closing);
        UnitAny* hero = Loaded("Hero");
        EXPECT_TRUE(SaveExtendedData(hero));
        EXPECT_TRUE(Exists(Folder() + "server\\charsave\\Hero.d2x"));
        EXPECT_FALSE(Exists(Folder() + "server\\charsaveHero.d2x"));
        EXPECT_FALSE(Exists(PathOf("Hero")));
        DeleteFileA((Folder() + "server\\charsave\\Hero.d2x").c_str());
    }
    std::memcpy(ServerSavePath, saved, sizeof saved);
    FreeLibrary(server);
    RemoveDirectoryA((Folder() + "server\\charsave").c_str());
    RemoveDirectoryA((Folder() + "server").c_str());
}

}  // namespace
