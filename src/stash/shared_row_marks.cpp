#include "stash/shared_row_marks.h"

#include <cstring>

#include "messages/d2string.h"
#include "stash/save_paths.h"
#include "stash/shared_file.h"

namespace {

bool MarkPath(const char* name, int n, char (&path)[SavePathSize])
{
    if (!ComposeSavePath(name, SaveFileUse::SharedMarkBackup, path))
        return false;
    const std::size_t length = std::strlen(path);
    if (length + 2 > SavePathSize)
        return false;
    path[length] = static_cast<char>('0' + n);
    path[length + 1] = '\0';
    return true;
}

// The first bytes of the kind's shared file (none when there is no file); false when it cannot be read.
bool ReadMark(BYTE kind, BYTE (&mark)[SharedMarkSize], DWORD& length)
{
    length = 0;
    char path[SavePathSize];
    if (!ComposeSharedPath(kind, SharedFilePart::File, path))
        return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    const bool read = ReadFile(file, mark, SharedMarkSize, &length, nullptr) != 0;
    CloseHandle(file);
    return read;
}

// Generation 1's mark written; on a failure none is left, which restore takes for a row that may have
// changed whenever a shared file is there.
void WriteNewestMark(const char* name, BYTE kind)
{
    char path[SavePathSize];
    if (!MarkPath(name, 1, path))
        return;
    BYTE mark[SharedMarkSize];
    DWORD length = 0;
    bool kept = ReadMark(kind, mark, length);
    if (kept) {
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        kept = file != INVALID_HANDLE_VALUE && WriteFile(file, mark, length, &written, nullptr) && written == length;
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    if (!kept) {
        DeleteFileA(path);
        D2String::LogMsg("The shared row's mark of %.15s's generation 1 could not be kept", name);
    }
}

}  // namespace

void MoveSharedMarksUp(const char* name, BYTE kind, int generations)
{
    for (int n = generations; n >= 2; --n) {
        char older[SavePathSize], newer[SavePathSize];
        if (!MarkPath(name, n - 1, older) || !MarkPath(name, n, newer))
            return;
        // one step, the older mark over the newer; a generation kept before marks has none, and restore
        // treats it so
        if (!MoveFileExA(older, newer, MOVEFILE_REPLACE_EXISTING))
            DeleteFileA(newer);
    }
    WriteNewestMark(name, kind);
}

void RenewNewestSharedMark(const char* name, BYTE kind) { WriteNewestMark(name, kind); }
