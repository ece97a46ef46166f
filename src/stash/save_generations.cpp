#include "stash/save_generations.h"

#include <cstring>
#include <initializer_list>

#include "messages/d2string.h"
#include "stash/character_kind.h"
#include "stash/save_file.h"
#include "stash/save_paths.h"
#include "stash/shared_row_marks.h"
#include "stash/stash_types.h"

namespace {

struct Pair {
    char character[SavePathSize];
    char extended[SavePathSize];
};

// The two files of generation n, the backup names followed by n.
bool BackupPaths(const char* name, int n, Pair& pair)
{
    if (!ComposeSavePath(name, SaveFileUse::CharacterBackup, pair.character) ||
        !ComposeSavePath(name, SaveFileUse::Backup, pair.extended))
        return false;
    for (char* path : {pair.character, pair.extended}) {
        const std::size_t length = std::strlen(path);
        if (length + 2 > SavePathSize)
            return false;
        path[length] = static_cast<char>('0' + n);
        path[length + 1] = '\0';
    }
    return true;
}

// The two files of generation n, 0 the character's own.
bool GenerationPaths(const char* name, int n, Pair& pair)
{
    if (n == 0)
        return ComposeSavePath(name, SaveFileUse::Character, pair.character) &&
               ComposeSavePath(name, SaveFileUse::Extended, pair.extended);
    return BackupPaths(name, n, pair);
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Whether two files hold the same bytes (both missing counts as the same).
bool SameBytes(const char* a, const char* b)
{
    HANDLE fa = CreateFileA(a, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE fb = CreateFileA(b, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = (fa == INVALID_HANDLE_VALUE) == (fb == INVALID_HANDLE_VALUE);
    if (same && fa != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER sa{}, sb{};
        same = GetFileSizeEx(fa, &sa) && GetFileSizeEx(fb, &sb) && sa.QuadPart == sb.QuadPart;
        static BYTE ba[0x4000], bb[0x4000];  // the server's save thread is the only caller
        for (LONGLONG left = sa.QuadPart; same && left > 0;) {
            DWORD ga = 0, gb = 0;
            const DWORD want = left < static_cast<LONGLONG>(sizeof ba) ? static_cast<DWORD>(left) : sizeof ba;
            same = ReadFile(fa, ba, want, &ga, nullptr) && ReadFile(fb, bb, want, &gb, nullptr) && ga == want &&
                   gb == want && std::memcmp(ba, bb, want) == 0;
            left -= want;
        }
    }
    if (fa != INVALID_HANDLE_VALUE)
        CloseHandle(fa);
    if (fb != INVALID_HANDLE_VALUE)
        CloseHandle(fb);
    return same;
}

}  // namespace

BOOL BackupExtendedSaveFile(const char* name)
{
    // Index 0 of the backup names holds the copies until they are whole; then the generations move up.
    Pair now, generations[SaveGenerationCount + 1];
    if (!GenerationPaths(name, 0, now))
        return FALSE;
    for (int n = 0; n <= SaveGenerationCount; ++n)
        if (!BackupPaths(name, n, generations[n]))
            return FALSE;
    if (!Exists(now.extended))
        return FALSE;
    const Pair& copies = generations[0];
    DeleteFileA(copies.character);
    if ((Exists(now.character) && !CopyFileA(now.character, copies.character, FALSE)) ||
        !CopyFileA(now.extended, copies.extended, FALSE)) {
        D2String::LogMsg("The save of %.15s could not be kept as generation 1 (error %lu)", name, GetLastError());
        DeleteFileA(copies.character);  // never half a pair; the generations stay as they were
        DeleteFileA(copies.extended);
        return FALSE;
    }
    for (int n = SaveGenerationCount; n >= 1; --n) {
        for (bool extended : {false, true}) {
            const char* older = extended ? generations[n - 1].extended : generations[n - 1].character;
            const char* newer = extended ? generations[n].extended : generations[n].character;
            DeleteFileA(newer);
            MoveFileA(older, newer);  // a generation that is not there leaves a gap, as it was
        }
    }
    return TRUE;
}

void KeepSaveGeneration(UnitAny* ptChar)
{
    const StashPlayerData* data = GetStashData(ptChar);
    // Files that were not loaded whole are not the last good save.
    if (!data || !(data->extFlags & ExtLoaded))
        return;
    const char* name = CharName(ptChar);
    Pair now, newest;
    if (!GenerationPaths(name, 0, now) || !GenerationPaths(name, 1, newest))
        return;
    BYTE kind = 0;
    const bool kindKnown = CharacterKindOf(ptChar, kind);
    if (SameBytes(now.character, newest.character) && SameBytes(now.extended, newest.extended)) {
        if (kindKnown)
            RenewNewestSharedMark(name, kind);
        return;  // nothing saved since the last generation
    }
    if (BackupExtendedSaveFile(name) && kindKnown)
        MoveSharedMarksUp(name, kind, SaveGenerationCount);
}
