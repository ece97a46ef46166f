// The extended save file on disk: reading and the atomic replace of a write.
#include "stash/save_file.h"

#include <cstring>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/save_pair.h"
#include "stash/save_paths.h"
#include "stash/stash_types.h"

BOOL (WINAPI* SaveFileWrite)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = WriteFile;

namespace {

constexpr char Source[] = "m_MultiPages_ExtendedSaveFile";
constexpr DWORD EmptyImageAllocation = 100;

bool WriteAll(HANDLE file, const BYTE* buffer, DWORD size)
{
    DWORD done = 0;
    while (done < size) {
        DWORD written = 0;
        if (!SaveFileWrite(file, buffer + done, size - done, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

}  // namespace

BYTE* ReadExtendedSaveFile(const char* name, DWORD* size)
{
    Fog::D2Assert(name == nullptr, "Bad file name (NULL)", Source, __LINE__);
    *size = 0;
    char path[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Extended, path))
        return nullptr;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            D2String::LogMsg("Extended save file %s cannot be opened (error %lu)", path, error);
            return nullptr;
        }
        BYTE* image = static_cast<BYTE*>(Fog::D2FogMemAlloc(EmptyImageAllocation, Source, __LINE__, 0));
        if (!image)
            return nullptr;
        std::memset(image, 0, EmptyImageAllocation);
        std::memcpy(image, "CSTM01", 6);
        *size = EmptyExtendedFileSize;
        return image;
    }
    LARGE_INTEGER length{};
    BYTE* image = nullptr;
    bool whole = GetFileSizeEx(file, &length) && length.QuadPart <= ExtendedFileMaxSize;
    const DWORD fileSize = whole ? static_cast<DWORD>(length.QuadPart) : 0;
    if (whole) {
        image = static_cast<BYTE*>(Fog::D2FogMemAlloc(fileSize ? fileSize : 1, Source, __LINE__, 0));
        DWORD done = 0;
        while (image && done < fileSize) {
            DWORD got = 0;
            if (!ReadFile(file, image + done, fileSize - done, &got, nullptr) || got == 0)
                break;
            done += got;
        }
        whole = image && done == fileSize;
    }
    CloseHandle(file);
    if (!whole) {
        D2String::LogMsg("nbRead from extented save file != size: %s", path);
        if (image)
            Fog::D2FogMemDeAlloc(image, Source, __LINE__, 0);
        return nullptr;
    }
    *size = fileSize;
    return image;
}

bool WriteExtendedTemporary(const char* name, const BYTE* buffer, DWORD size)
{
    char temporary[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        return false;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        D2String::LogMsg("Could not create the extended save file %s (error %lu)", temporary, GetLastError());
        return false;
    }
    bool written = WriteAll(file, buffer, size) && FlushFileBuffers(file);
    written = CloseHandle(file) && written;
    if (!written) {
        D2String::LogMsg("Could not create the extended save file %s (error %lu); the old file stays", temporary,
                         GetLastError());
        DeleteFileA(temporary);
    }
    return written;
}

bool CommitExtendedTemporary(const char* name, const GameFileDigest& own)
{
    char temporary[SavePathSize];
    char final[SavePathSize];
    if (!ComposeSavePath(name, SaveFileUse::Temporary, temporary) || !ComposeSavePath(name, SaveFileUse::Extended, final))
        return false;
    if (own.Known()) {
        // The pair record's first half names the game file just written. Without it the file still loads
        // (as one of an older save does), so a failure here does not hold the move back.
        HANDLE file = CreateFileA(temporary, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            LARGE_INTEGER length{};
            BYTE tail[PairRecordSize + 20];
            DWORD got = 0;
            if (GetFileSizeEx(file, &length) && length.QuadPart >= static_cast<LONGLONG>(sizeof tail) &&
                length.QuadPart <= ExtendedFileMaxSize) {
                LARGE_INTEGER at{};
                at.QuadPart = length.QuadPart - static_cast<LONGLONG>(sizeof tail);
                PairRecord record;
                if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, tail, sizeof tail, &got, nullptr) &&
                    got == sizeof tail) {
                    // the tail alone reads as an image's last bytes: record then trailer
                    BYTE image[EmptyExtendedFileSize + sizeof tail] = {};
                    std::memcpy(image + EmptyExtendedFileSize, tail, sizeof tail);
                    if (ReadPairRecord(image, sizeof image, record)) {
                        record.own = own;
                        WritePairRecord(image, sizeof image, record);
                        if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                            WriteAll(file, image + EmptyExtendedFileSize, PairRecordSize))
                            FlushFileBuffers(file);
                    }
                }
            }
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
    if (CommitExtendedTemporary(name, GameFileDigest{}))
        return true;
    char temporary[SavePathSize];
    if (ComposeSavePath(name, SaveFileUse::Temporary, temporary))
        DeleteFileA(temporary);
    return false;
}
