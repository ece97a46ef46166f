#include "stash/save_generations.h"

#include <cstring>
#include <initializer_list>

#include "messages/d2string.h"
#include "stash/save_file.h"
#include "stash/save_paths.h"
#include "stash/stash_types.h"

namespace {

struct Pair {
    char character[SavePathSize];
    char extended[SavePathSize];
};

// The two files of generation n (0: the character's own files).
bool GenerationPaths(const char* name, int n, Pair& pair)
{
    if (n == 0)
        return ComposeSavePath(name, SaveFileUse::Character, pair.character) &&
               ComposeSavePath(name, SaveFileUse::Extended, pair.extended);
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
    Pair generations[SaveGenerationCount + 1];
    for (int n = 0; n <= SaveGenerationCount; ++n)
        if (!GenerationPaths(name, n, generations[n]))
            return FALSE;
    if (!Exists(generations[0].extended))
        return FALSE;
    for (int n = SaveGenerationCount; n >= 2; --n) {
        for (bool extended : {false, true}) {
            const char* older = extended ? generations[n - 1].extended : generations[n - 1].character;
            const char* newer = extended ? generations[n].extended : generations[n].character;
            DeleteFileA(newer);
            MoveFileA(older, newer);  // a generation that is not there leaves a gap, as it was
        }
    }
    const Pair& now = generations[0];
    const Pair& newest = generations[1];
    DeleteFileA(newest.character);
    const BOOL kept = (!Exists(now.character) || CopyFileA(now.character, newest.character, FALSE)) &&
                      CopyFileA(now.extended, newest.extended, FALSE);
    if (!kept) {
        D2String::LogMsg("The save of %.15s could not be kept as generation 1 (error %lu)", name, GetLastError());
        DeleteFileA(newest.character);  // never half a pair
        DeleteFileA(newest.extended);
    }
    return kept;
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
    if (SameBytes(now.character, newest.character) && SameBytes(now.extended, newest.extended))
        return;  // nothing saved since the last generation
    BackupExtendedSaveFile(name);
}
