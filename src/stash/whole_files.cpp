/*
 * Moves whole files between disk and memory, looping because one call may transfer fewer bytes
 * than asked. Writing succeeds only once the flush and close do too; reading hands out its buffer
 * and size only when the bytes read match the size measured first.
 */
#include "stash/whole_files.h"

#include "host/modules.h"

bool WriteWhole(HANDLE file, const BYTE* bytes, DWORD size, FileWriteRoutine write)
{
    DWORD done = 0;
    while (done < size) {
        DWORD written = 0;
        // A call that succeeds but writes nothing must also stop the loop, or it would spin
        // forever.
        if (!write(file, bytes + done, size - done, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

DurableWrite WriteDurably(const char* path, const BYTE* bytes, DWORD size, FileWriteRoutine write, DWORD& error)
{
    error = 0;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return DurableWrite::NotCreated;
    }
    bool written = WriteWhole(file, bytes, size, write) && FlushFileBuffers(file);
    // CloseHandle stands first so that && can't skip it and leak the handle after a failed write.
    written = CloseHandle(file) && written;
    if (written)
        return DurableWrite::Written;
    error = GetLastError();
    return DurableWrite::NotWritten;
}

WholeRead ReadWholeFile(const char* path, DWORD shareMode, DWORD least, DWORD most, const char* source, BYTE*& image,
                        DWORD& size, DWORD& error)
{
    image = nullptr;
    size = 0;
    error = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? WholeRead::Missing : WholeRead::NotOpened;
    }
    LARGE_INTEGER length{};
    // Compared in 64 bits before the cast: a file of 4 GiB + 10 bytes would otherwise pass as 10.
    bool whole = GetFileSizeEx(file, &length) && length.QuadPart >= least && length.QuadPart <= most;
    const DWORD fileSize = whole ? static_cast<DWORD>(length.QuadPart) : 0;
    if (whole) {
        // An empty file, accepted when least is 0, still asks for one byte.
        image = static_cast<BYTE*>(Fog::D2FogMemAlloc(fileSize ? fileSize : 1, source, __LINE__, 0));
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
        if (image)
            Fog::D2FogMemDeAlloc(image, source, __LINE__, 0);
        image = nullptr;
        // error stays 0 here, unlike after a failed open.
        return WholeRead::NotWhole;
    }
    size = fileSize;
    return WholeRead::Read;
}
