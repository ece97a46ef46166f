#include "file_access.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace stash_tool {

namespace fs = std::filesystem;

ReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return ReadResult::Missing;
    if (status.type() == fs::file_type::directory)
        return ReadResult::Folder;
    if (error || status.type() != fs::file_type::regular)
        return ReadResult::Unreadable;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return ReadResult::Unreadable;
    if (size > maxSize)
        return ReadResult::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadResult::Unreadable;
    bytes.resize(static_cast<std::size_t>(size));
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return ReadResult::Unreadable;
    return ReadResult::Read;
}

std::string ReadFailureText(ReadResult result, const std::string& path, std::size_t maxSize)
{
    switch (result) {
    case ReadResult::Missing: return "There is no file " + path + ".";
    case ReadResult::Folder: return path + " is a folder, not a file.";
    case ReadResult::TooLarge:
        return path + " is larger than " + std::to_string(maxSize >> 20) + " MiB: it is no save file of the game.";
    case ReadResult::Unreadable:
        return path + " cannot be read (it may be in use by the game, or you may lack the right to read it).";
    default: return "";
    }
}

namespace {

bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    const std::string temporary = path + ".tmp";
    if (!WriteAll(temporary, bytes)) {
        std::remove(temporary.c_str());
        reason = "cannot write " + temporary;
        return false;
    }
#ifdef _WIN32
    const bool moved = MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool moved = std::rename(temporary.c_str(), path.c_str()) == 0;
#endif
    if (!moved) {
        std::remove(temporary.c_str());
        reason = "cannot replace " + path;
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    if (FileExists(path)) {
        reason = path + " exists already; it is not written over";
        return false;
    }
    if (!WriteAll(path, bytes)) {
        std::remove(path.c_str());
        reason = "cannot write " + path;
        return false;
    }
    return true;
}

bool FileInUse(const std::string& path)
{
#ifdef _WIN32
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(file);
    return false;
#else
    (void)path;
    return false;
#endif
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace stash_tool
