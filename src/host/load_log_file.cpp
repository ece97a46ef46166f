/*
 * Builds the load log's path from the current directory and appends one line to it, reporting
 * failure only through the return value. AppendLoadLogLine has ComposeLogPath join directory and
 * file name, opens the file for appending, and writes the prefix from FormatLogLinePrefix ahead of
 * the text.
 */
#include "host/load_log_file.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr char LogFileName[] = "patchload_wr.log";
constexpr char LinePrefixFormat[] = "Time:%04d-%02d-%02d %02d:%02d:%02d  ";

}  // namespace

bool ComposeLogPath(const char* directory, char* path)
{
    path[0] = '\0';
    const std::size_t directoryLength = std::strlen(directory);
    const bool separator = directoryLength == 0 || directory[directoryLength - 1] != '\\';
    const std::size_t total = directoryLength + (separator ? 1 : 0) + std::strlen(LogFileName);
    // total leaves out the terminating zero, so a total equal to the buffer size is refused as
    // well. With the 16-character file name, a 242-character directory without a closing backslash
    // gives 259 and just fits.
    if (total >= LogPathBufferSize)
        return false;
    std::memcpy(path, directory, directoryLength);
    std::size_t used = directoryLength;
    if (separator)
        path[used++] = '\\';
    std::memcpy(path + used, LogFileName, sizeof LogFileName);
    return true;
}

void FormatLogLinePrefix(char* prefix, std::size_t size)
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    std::snprintf(prefix, size, LinePrefixFormat, local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                  local->tm_hour, local->tm_min, local->tm_sec);
}

bool AppendLoadLogLine(const char* text)
{
    char directory[LogPathBufferSize] = {};
    // The call returns 0 on failure and the size it needs when the buffer is too small, hence both
    // tests below.
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    char path[LogPathBufferSize] = {};
    if (length == 0 || length >= sizeof directory || !ComposeLogPath(directory, path))
        return false;
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr)
        return false;
    char prefix[64];
    FormatLogLinePrefix(prefix, sizeof prefix);
    std::fputs(prefix, file);
    std::fputs(text, file);
    std::fputs("\n", file);
    return std::fclose(file) == 0;
}
