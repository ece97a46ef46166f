/*
 * Reads whole files under a size limit and writes them so that the old content stays in place
 * until the new bytes are complete. WriteFileReplacing writes a temporary file through
 * WriteFileFlushed, then puts it over the target with MoveFileReplacing; a save of several files
 * calls the two halves itself. Both halves consult StopsHere, whose count runs across the whole
 * process, so a test can end the tool between any two steps. WriteNewFile goes straight to its
 * path and counts no steps.
 */
#include "file_access.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace stash_tool {

namespace fs = std::filesystem;

// Only Read makes bytes usable: a read that breaks off returns Unreadable with bytes already
// sized.
ReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // The type is tested before error, because status may set error for a missing path too.
    if (status.type() == fs::file_type::not_found)
        return ReadResult::Missing;
    if (status.type() == fs::file_type::directory)
        return ReadResult::Folder;
    if (error || status.type() != fs::file_type::regular)
        return ReadResult::Unreadable;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return ReadResult::Unreadable;
    // Checked before the resize, so maxSize also bounds the memory taken; a file of exactly
    // maxSize passes.
    if (size > maxSize)
        return ReadResult::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadResult::Unreadable;
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file skips the read and counts as Read; one that shrank since file_size comes up
    // short and is Unreadable.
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

// True when this step is the one VELMORA_STASH_STOP_AT_STEP names.
bool StopsHere()
{
    // One WriteFileReplacing takes steps 1 (write), 2 (flush) and 3 (move), so a value of 3 leaves
    // the full .tmp beside the untouched old file. Text that is no number becomes 0, which the
    // count never equals.
    static int steps = 0;
    static const char* const stopAt = std::getenv("VELMORA_STASH_STOP_AT_STEP");
    return stopAt && ++steps == std::atoi(stopAt);
}

// _Exit runs no destructors or exit handlers, so the half-made files stay on disk as after a
// crash.
[[noreturn]] void StopAsACrash() { std::_Exit(StoppedAtStepExit); }

bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes, bool durable = false)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (durable && StopsHere()) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
        // _Exit does not flush streams, so without this the half might never reach the file.
        out.flush();
        StopAsACrash();
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return false;
    // The stream must be closed first: CreateFileA below asks for exclusive access and would fail
    // while it is open.
    out.close();
    if (durable) {
        if (StopsHere())
            StopAsACrash();
#ifdef _WIN32
        // the bytes on disk before any move names them
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool flushed = FlushFileBuffers(file);
        CloseHandle(file);
        return flushed;
#endif
    }
    return static_cast<bool>(out);
}

}  // namespace

// Truncates path itself and removes it on failure, so give it a temporary name, not the live save.
bool WriteFileFlushed(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    if (!WriteAll(path, bytes, true)) {
        std::remove(path.c_str());
        reason = "cannot write " + path;
        return false;
    }
    return true;
}

bool MoveFileReplacing(const std::string& from, const std::string& to, std::string& reason)
{
    if (StopsHere())
        StopAsACrash();
#ifdef _WIN32
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so from and to belong on the
    // same one.
    const bool moved = MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool moved = std::rename(from.c_str(), to.c_str()) == 0;
#endif
    if (!moved)
        reason = "cannot replace " + to;
    return moved;
}

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    const std::string temporary = path + ".tmp";
    if (!WriteFileFlushed(temporary, bytes, reason))
        return false;
    if (!MoveFileReplacing(temporary, path, reason)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    // Must come before WriteAll, which would truncate the existing file.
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
    // Share mode 0 asks for sole access, which is refused while another handle is open; other
    // failures, such as a missing file, answer false.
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
