/*
 * Decides from the headers in a file's first 4096 bytes, without loading it, whether it is a
 * 32-bit x86 DLL. A directory or a file that cannot be opened counts as Missing; one that opens
 * but fails a header check is NotLibrary32.
 */
#include "plugin_file.h"

#include <windows.h>

#include <cstring>

PluginFileState CheckPluginFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return PluginFileState::Missing;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PluginFileState::Missing;
    unsigned char head[4096] = {};
    DWORD got = 0;
    const BOOL read = ReadFile(file, head, sizeof head, &got, nullptr);
    CloseHandle(file);
    if (!read || got < 0x40 || head[0] != 'M' || head[1] != 'Z') return PluginFileState::NotLibrary32;
    LONG nt = 0;
    std::memcpy(&nt, head + 0x3C, 4);
    // The offset comes from the file, so it is bounded before use; a negative one fails the first
    // test, ahead of the unsigned cast. With all 4096 bytes read, the largest offset accepted is
    // 4070 (4070 + 4 + 20 + 2 = 4096).
    if (nt < 0x40 || static_cast<DWORD>(nt) + 4 + sizeof(IMAGE_FILE_HEADER) + 2 > got) return PluginFileState::NotLibrary32;
    if (std::memcmp(head + nt, "PE\0\0", 4) != 0) return PluginFileState::NotLibrary32;
    IMAGE_FILE_HEADER header;
    std::memcpy(&header, head + nt + 4, sizeof header);
    WORD magic = 0;
    std::memcpy(&magic, head + nt + 4 + sizeof header, 2);
    const bool x86 = header.Machine == IMAGE_FILE_MACHINE_I386 && magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC;
    const bool dll = (header.Characteristics & IMAGE_FILE_DLL) != 0;
    return x86 && dll ? PluginFileState::Library32 : PluginFileState::NotLibrary32;
}
