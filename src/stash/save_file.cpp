// The extended save file on disk: reading and the atomic replace of a write.
#include "stash/save_file.h"

#include <cstring>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/stash_types.h"
#include "stash/whole_files.h"

BOOL (WINAPI* SaveFileWrite)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = WriteFile;

namespace {

constexpr char Source[] = "m_MultiPages_ExtendedSaveFile";
// Bytes allocated for a character without a file; the caller is told only EmptyExtendedFileSize,
// 14, and the other 86 stay zero.
constexpr DWORD EmptyImageAllocation = 100;

}  // namespace

BYTE* ReadExtendedSaveFile(const char* name, DWORD* size)
{
    Fog::D2Assert(name == nullptr, "Bad file name (NULL)", Source, __LINE__);
    *size = 0;
    char path[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Extended, path))
        return nullptr;
    BYTE* image = nullptr;
    DWORD fileSize = 0;
    DWORD error = 0;
    // Only the Read and Missing cases set *size again, so a null result always comes with size 0.
    switch (ReadWholeFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, ExtendedFileMaxSize, Source, image, fileSize,
                          error)) {
    case WholeRead::Read:
        *size = fileSize;
        return image;
    case WholeRead::Missing:
        image = static_cast<BYTE*>(Fog::D2FogMemAlloc(EmptyImageAllocation, Source, __LINE__, 0));
        if (!image)
            return nullptr;
        std::memset(image, 0, EmptyImageAllocation);
        // Six bytes without a terminator: bytes 6 to 13 of the reported 14 keep the zeros set
        // above.
        std::memcpy(image, "CSTM01", 6);
        *size = EmptyExtendedFileSize;
        return image;
    case WholeRead::NotOpened:
        D2String::LogMsg("Extended save file %s cannot be opened (error %lu)", path, error);
        return nullptr;
    case WholeRead::NotWhole:
        break;
    }
    D2String::LogMsg("nbRead from extented save file != size: %s", path);
    return nullptr;
}

// First half of a save: it touches only the temporary name, so the old extended file stays usable
// whatever happens here.
bool WriteExtendedTemporary(const char* name, const BYTE* buffer, DWORD size)
{
    char temporary[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        return false;
    DWORD error = 0;
    switch (WriteDurably(temporary, buffer, size, SaveFileWrite, error)) {
    case DurableWrite::Written:
        return true;
    case DurableWrite::NotCreated:
        D2String::LogMsg("Could not create the extended save file %s (error %lu)", temporary, error);
        return false;
    case DurableWrite::NotWritten:
        break;
    }
    D2String::LogMsg("Could not create the extended save file %s (error %lu); the old file stays", temporary, error);
    // The error was taken before this call, which may change the thread's last error. A partial
    // image must not remain for a later commit to move into place.
    DeleteFileA(temporary);
    return false;
}

// Second half, to be called after WriteExtendedTemporary succeeded. On a failed move the temporary
// file is left where it is, and the caller decides whether to keep or delete it.
bool CommitExtendedTemporary(const char* name, const GameFileDigest& own)
{
    char temporary[SavePathSize];
    char final[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Temporary, temporary) || !ComposeSavePath(name, SaveFileUse::Extended, final))
        return false;
    // A digest that is not known leaves the image exactly as WriteExtendedTemporary wrote it.
    if (own.Known()) {
        // The pair record's first half names the game file just written. Without it the file still loads
        // (as one of an older save does), so a failure here does not hold the move back.
        HANDLE file = CreateFileA(temporary, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            LARGE_INTEGER length{};
            // The pair record and the 20 bytes of trailer that end an image, so a large file need
            // not be read whole to change its record.
            BYTE tail[PairRecordSize + 20];
            DWORD got = 0;
            // The lower bound also keeps the offset below from going negative.
            if (GetFileSizeEx(file, &length) && length.QuadPart >= static_cast<LONGLONG>(sizeof tail) &&
                length.QuadPart <= ExtendedFileMaxSize) {
                LARGE_INTEGER at{};
                // In a file of 1000 bytes the record starts at 980 - PairRecordSize. Both seeks
                // use this offset.
                at.QuadPart = length.QuadPart - static_cast<LONGLONG>(sizeof tail);
                PairRecord record;
                if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, tail, sizeof tail, &got, nullptr) &&
                    got == sizeof tail) {
                    // the tail alone reads as an image's last bytes: record then trailer
                    BYTE image[EmptyExtendedFileSize + sizeof tail] = {};
                    // The zeroed 14 bytes in front take the place of the header and blocks, so the
                    // record lies where the pair functions look for it, counted from the end.
                    std::memcpy(image + EmptyExtendedFileSize, tail, sizeof tail);
                    if (ReadPairRecord(image, sizeof image, record)) {
                        // Only this half changes; the rest of the record goes back as it was read.
                        record.own = own;
                        WritePairRecord(image, sizeof image, record);
                        // The read left the file pointer at the end, so it is set back first. Only
                        // the record is written: the trailer behind it and the file's length stay
                        // the same.
                        if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                            WriteWhole(file, image + EmptyExtendedFileSize, PairRecordSize, SaveFileWrite))
                            FlushFileBuffers(file);
                    }
                }
            }
            // The handle was opened without sharing, so the move below would fail while it is
            // open.
            CloseHandle(file);
        }
    }
    // At every instant either the old or the new extended file is there in full.
    if (!MoveFileExA(temporary, final, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        D2String::LogMsg("Could not create the extended save file %s (error %lu); the save waits in %s", final,
                         GetLastError(), temporary);
        return false;
    }
    return true;
}

bool WriteExtendedSaveFile(const char* name, const BYTE* buffer, DWORD size)
{
    if (!WriteExtendedTemporary(name, buffer, size))
        return false;
    // No game file is written between the halves here, so an empty digest is passed.
    if (CommitExtendedTemporary(name, GameFileDigest{}))
        return true;
    // Unlike a bare commit, this call leaves no temporary file waiting after a failed move.
    char temporary[SavePathSize];
    if (ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        DeleteFileA(temporary);
    return false;
}
