// The shared stash file's part of a character's save, as a load settles it: the journal written before the
// game's file names the character, and the save happened (the shared file rolled forward) exactly when the
// character's own files say so; otherwise the shared file stays the old one.
#include <windows.h>

#include <cstring>
#include <string>

#include "host/modules.h"
#include "stash/save_file.h"
#include "stash/row_load_bound.h"
#include "stash/save_pair.h"
#include "stash/shared_file.h"
#include "stash_fixture.h"

namespace {

class SharedJournalTest : public StashTest {
protected:
    static constexpr BYTE Kind = 0x20;  // softcore expansion
    static std::string Path(const char* file) { return Folder() + file; }
    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static Bytes Shared(BYTE mark)
    {
        Bytes file = {'C', 'S', 'T', 'S', '0', '1', Kind, 0, 0, 0, 0, 0, 0, 0};
        file.push_back(mark);  // not a row the load reads: only which file it is matters here
        return file;
    }
};

// What lies on disk when the load comes, after the journal and the temporary files were written.
enum class Then {
    Nothing,            // the game's file never written
    GameFileWritten,    // the new .d2s in place, the .d2x still the old one
    BothMoved,          // .d2s and .d2x both the save's
    SameGameFileMoved,  // the game's file came out the same, the .d2x is the save's
};

TEST_F(SharedJournalTest, AJournalRollsTheSharedFileForwardExactlyWhenTheCharactersSaveHappened)
{
    UnitAny* hero = Loaded("Tirana");
    Give(hero, 701);
    const Bytes oldD2x = Built(hero);
    Give(hero, 702, 2, 0);
    const Bytes newD2x = Built(hero);  // saved again: the same extended file when the save changed only the others
    ASSERT_NE(oldD2x, newD2x);
    const Bytes oldD2s = {'o', 'l', 'd'}, newD2s = {'n', 'e', 'w', '!'};

    struct Case {
        const char* what;
        Then then;
        bool sameExtendedFile;  // the save changed nothing of the .d2x (an item of the shared row sold)
        bool forward;
    };
    for (const Case& test : {Case{"crash before the game's file", Then::Nothing, false, false},
                             Case{"crash after the game's file", Then::GameFileWritten, false, true},
                             Case{"crash after the extended file's move", Then::BothMoved, false, true},
                             Case{"the same game file, the extended file moved", Then::SameGameFileMoved, false, true},
                             Case{"the same extended file, the game's file never written", Then::Nothing, true, false},
                             Case{"the same extended file, the game's file written", Then::GameFileWritten, true, true}}) {
        WriteFile(Path("Tirana.d2s"), oldD2s);
        // the save's image names the game file it replaces, as a save's does
        Bytes saved = newD2x;
        PairRecord record;
        ASSERT_TRUE(ReadPairRecord(saved.data(), static_cast<DWORD>(saved.size()), record));
        record.replaces = DigestGameFile("Tirana");
        ASSERT_TRUE(WritePairRecord(saved.data(), static_cast<DWORD>(saved.size()), record));
        const Bytes oldFile = test.sameExtendedFile ? saved : oldD2x;
        WriteFile(Path("Tirana.d2x"), oldFile);
        WriteFile(Path("#shared softcore expansion.d2x"), Shared('A'));
        const Bytes newShared = Shared('B');
        ASSERT_TRUE(WriteExtendedTemporary("Tirana", saved.data(), static_cast<DWORD>(saved.size()))) << test.what;
        ASSERT_TRUE(PrepareSharedSave(Kind, "Tirana", saved.data(), static_cast<DWORD>(saved.size()), newShared.data(),
                                      static_cast<DWORD>(newShared.size())))
            << test.what;
        ASSERT_TRUE(Exists(Path("#shared softcore expansion.d2j"))) << test.what;
        if (test.then != Then::Nothing)
            WriteFile(Path("Tirana.d2s"), test.then == Then::SameGameFileMoved ? oldD2s : newD2s);
        if (test.then == Then::BothMoved || test.then == Then::SameGameFileMoved) {
            ASSERT_TRUE(MoveFileExA(Path("Tirana.d2~").c_str(), Path("Tirana.d2x").c_str(), MOVEFILE_REPLACE_EXISTING))
                << test.what;
        }

        ASSERT_TRUE(ReplaySharedJournal(Kind)) << test.what;
        EXPECT_EQ(ReadFile(Path("#shared softcore expansion.d2x")), test.forward ? newShared : Shared('A')) << test.what;
        EXPECT_FALSE(Exists(Path("#shared softcore expansion.d2j"))) << test.what;
        EXPECT_FALSE(Exists(Path("#shared softcore expansion.d2~"))) << test.what;
        // the character's own file of the same moment (the pair record's own game file aside)
        const Bytes d2x = ReadFile(Path("Tirana.d2x"));
        EXPECT_EQ(d2x.size(), (test.forward ? saved : oldFile).size()) << test.what;
        if (!test.forward) {
            EXPECT_EQ(d2x, oldFile) << test.what;
        }
        DeleteFileA(Path("Tirana.d2~").c_str());
    }
}

// A shared row past what a load makes (joined from two long rows) is not written: a file no load would
// read. The old files stay and nothing of the save is left beside them; a row at the bound is written.
TEST_F(SharedJournalTest, ASharedRowPastWhatALoadMakesIsNotSaved)
{
    UnitAny* hero = Loaded("Tirana");
    Give(hero, 701);
    const Bytes saved = Built(hero);
    for (const DWORD pages : {SharedRowLoadBound, SharedRowLoadBound + 1}) {
        WriteFile(Path("#shared softcore expansion.d2x"), Shared('A'));
        Bytes longRow = Shared('B');
        std::memcpy(longRow.data() + SharedFileCountAt, &pages, sizeof pages);
        const bool prepared = PrepareSharedSave(Kind, "Tirana", saved.data(), static_cast<DWORD>(saved.size()),
                                                longRow.data(), static_cast<DWORD>(longRow.size()));
        EXPECT_EQ(prepared, pages <= SharedRowLoadBound) << pages;
        EXPECT_EQ(Exists(Path("#shared softcore expansion.d2j")), prepared) << pages;
        EXPECT_EQ(ReadFile(Path("#shared softcore expansion.d2x")), Shared('A')) << pages;
        for (const char* left : {"#shared softcore expansion.d2j", "#shared softcore expansion.d2~"})
            DeleteFileA(Path(left).c_str());
    }
}

// A journal of the earlier order was written once its save was committed: it rolls forward.
TEST_F(SharedJournalTest, AJournalOfTheEarlierOrderRollsForward)
{
    WriteFile(Path("#shared softcore expansion.d2x"), Shared('A'));
    WriteFile(Path("#shared softcore expansion.d2~"), Shared('B'));
    const std::string temporary = "#shared softcore expansion.d2~", final = "#shared softcore expansion.d2x";
    Bytes journal = {'C', 'S', 'T', 'J', '0', '1', 1, static_cast<BYTE>(temporary.size())};
    journal.insert(journal.end(), temporary.begin(), temporary.end());
    journal.push_back(static_cast<BYTE>(final.size()));
    journal.insert(journal.end(), final.begin(), final.end());
    WriteFile(Path("#shared softcore expansion.d2j"), journal);
    ASSERT_TRUE(ReplaySharedJournal(Kind));
    EXPECT_EQ(ReadFile(Path("#shared softcore expansion.d2x")), Shared('B'));
    EXPECT_FALSE(Exists(Path("#shared softcore expansion.d2j")));
}

TEST_F(SharedJournalTest, ASharedFileThatIsNotAWholeOneOfItsKindIsKeptAndNotRead)
{
    struct Case {
        const char* what;
        Bytes file;
        bool read;
    };
    const Bytes header = {'C', 'S', 'T', 'S', '0', '1', Kind};  // tag, version and kind alone: shorter than a header
    for (const Case& test : {Case{"a whole file", Shared('A'), true},
                             Case{"shorter than its header", header, false},
                             Case{"another kind", Bytes{'C', 'S', 'T', 'S', '0', '1', 0x00, 0, 0, 0, 0, 0, 0, 0}, false},
                             Case{"another tag", Bytes{'C', 'S', 'T', 'M', '0', '1', Kind, 0, 0, 0, 0, 0, 0, 0}, false}}) {
        WriteFile(Path("#shared softcore expansion.d2x"), test.file);
        DWORD size = 0;
        BYTE* image = ReadSharedFile(Kind, size);
        EXPECT_EQ(image != nullptr, test.read) << test.what;
        if (image) {
            EXPECT_EQ(Bytes(image, image + size), test.file) << test.what;
            Fog::D2FogMemDeAlloc(image, "shared_journal_test", __LINE__, 0);
        }
        EXPECT_EQ(ReadFile(Path("#shared softcore expansion.d2x")), test.file) << test.what << ": the file is kept";
    }
}

}  // namespace
