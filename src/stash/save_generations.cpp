#include "stash/save_generations.h"

#include <cstring>
#include <initializer_list>

#include "messages/d2string.h"
#include "stash/character_kind.h"
#include "stash/save_file.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/shared_row_marks.h"
#include "stash/stash_types.h"

namespace {

struct Pair {
    char character[SavePathSize];
    char extended[SavePathSize];
};

// Generation n is the character's two names followed by ".backup" and n; index 0 holds a new generation
// until it is whole.
struct Generations {
    Pair own;
    Pair generation[SaveGenerationCount + 1];
};

bool NamesOf(const char* name, Generations& names)
{
    if (!ComposeSavePath(name, SaveFileUse::Character, names.own.character) ||
        !ComposeSavePath(name, SaveFileUse::Extended, names.own.extended))
        return false;
    for (int n = 0; n <= SaveGenerationCount; ++n) {
        for (bool extended : {false, true}) {
            const char* own = extended ? names.own.extended : names.own.character;
            char* path = extended ? names.generation[n].extended : names.generation[n].character;
            const std::size_t length = std::strlen(own);
            if (length + sizeof ".backup" + 1 > SavePathSize)
                return false;
            std::memcpy(path, own, length);
            std::memcpy(path + length, ".backup", sizeof ".backup" - 1);
            path[length + sizeof ".backup" - 1] = static_cast<char>('0' + n);
            path[length + sizeof ".backup"] = '\0';
        }
    }
    return true;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The size of a file; false when it is not there.
bool SizeOf(const char* path, ULONGLONG& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// Whether two files hold the same bytes (both missing counts as the same); sizes first, which tell most
// saves apart without reading either file.
bool SameBytes(const char* a, const char* b)
{
    ULONGLONG sa = 0, sb = 0;
    const bool hasA = SizeOf(a, sa), hasB = SizeOf(b, sb);
    if (hasA != hasB || sa != sb)
        return false;
    if (!hasA || sa == 0)
        return true;
    std::vector<BYTE> ba, bb;
    return ReadWholeFile(a, ba, ExtendedFileMaxSize) && ReadWholeFile(b, bb, ExtendedFileMaxSize) && ba == bb;
}

// The game file as read, against a file on disk.
bool SameBytes(const std::vector<BYTE>& bytes, const char* path)
{
    ULONGLONG size = 0;
    if (!SizeOf(path, size))
        return bytes.empty();
    std::vector<BYTE> there;
    return size == bytes.size() && !bytes.empty() && ReadWholeFile(path, there, ExtendedFileMaxSize) && there == bytes;
}

// The extended file is only ever replaced whole (a temporary file moved over it), never written in place:
// a second name for it keeps its bytes as a copy would, without copying them.
bool KeepExtended(const char* from, const char* to)
{
    return CreateHardLinkA(to, from, nullptr) || CopyFileA(from, to, FALSE);
}

// The game's file is copied: the game may write it in place (a save outside the stash's bracket), which
// would change a second name's bytes too. Written from the bytes the save read, with the file's time.
bool KeepGameFile(const char* from, const char* to, const std::vector<BYTE>* bytes)
{
    if (!bytes)
        return !Exists(from) || CopyFileA(from, to, FALSE);
    if (bytes->empty())
        return true;  // the character has no game file: the generation has none either
    HANDLE file = CreateFileA(to, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool kept = WriteFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr) &&
                written == bytes->size();
    WIN32_FILE_ATTRIBUTE_DATA saved;
    if (kept && GetFileAttributesExA(from, GetFileExInfoStandard, &saved))
        SetFileTime(file, nullptr, nullptr, &saved.ftLastWriteTime);  // the generation's time is its save's
    kept = CloseHandle(file) && kept;
    return kept;
}

BOOL KeepAsGenerationOne(const char* name, const Generations& names, const std::vector<BYTE>* gameFile)
{
    if (!Exists(names.own.extended))
        return FALSE;
    const Pair& staged = names.generation[0];
    DeleteFileA(staged.character);
    DeleteFileA(staged.extended);
    // A name left there (a crash after its link, a file held open) may be a second name of the .d2x: it is
    // never written over.
    if (Exists(staged.character) || Exists(staged.extended)) {
        D2String::LogMsg("The save of %.15s could not be kept as generation 1: %s is in use", name, staged.extended);
        return FALSE;
    }
    if (!KeepGameFile(names.own.character, staged.character, gameFile) ||
        !KeepExtended(names.own.extended, staged.extended)) {
        D2String::LogMsg("The save of %.15s could not be kept as generation 1 (error %lu)", name, GetLastError());
        DeleteFileA(staged.character);  // never half a pair; the generations stay as they were
        DeleteFileA(staged.extended);
        return FALSE;
    }
    // Each name moves one up in one step, the oldest dropped by the move over it.
    for (int n = SaveGenerationCount; n >= 1; --n) {
        for (bool extended : {false, true}) {
            const char* older = extended ? names.generation[n - 1].extended : names.generation[n - 1].character;
            const char* newer = extended ? names.generation[n].extended : names.generation[n].character;
            if (!MoveFileExA(older, newer, MOVEFILE_REPLACE_EXISTING))
                DeleteFileA(newer);  // a generation that is not there leaves a gap, as it was
        }
    }
    return TRUE;
}

}  // namespace

BOOL BackupExtendedSaveFile(const char* name)
{
    Generations names;
    return NamesOf(name, names) && KeepAsGenerationOne(name, names, nullptr);
}

void KeepSaveGeneration(UnitAny* ptChar, const std::vector<BYTE>* gameFile)
{
    const StashPlayerData* data = GetStashData(ptChar);
    // Files that were not loaded whole are not the last good save.
    if (!data || !(data->extFlags & ExtLoaded))
        return;
    const char* name = CharName(ptChar);
    Generations names;
    if (!NamesOf(name, names))
        return;
    const Pair& newest = names.generation[1];
    BYTE kind = 0;
    const bool kindKnown = CharacterKindOf(ptChar, kind);
    const bool sameGameFile = gameFile ? SameBytes(*gameFile, newest.character)
                                       : SameBytes(names.own.character, newest.character);
    if (sameGameFile && SameBytes(names.own.extended, newest.extended)) {
        if (kindKnown)
            RenewNewestSharedMark(name, kind);
        return;  // nothing saved since the last generation
    }
    if (KeepAsGenerationOne(name, names, gameFile) && kindKnown)
        MoveSharedMarksUp(name, kind, SaveGenerationCount);
}
