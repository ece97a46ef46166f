// The load log "patchload_wr.log": one time-stamped line per call, in the current directory.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/modules.h"
#include "messages/d2string.h"
#include "messages/load_log.h"

namespace {

constexpr char LogFileName[] = "patchload_wr.log";
constexpr char LinePrefixFormat[] = "Time:%04d-%02d-%02d %02d:%02d:%02d  ";
constexpr char LineEnd[] = "\n";
constexpr char OpenFailureMessage[] = "Failed In Open File";
constexpr char OpenFailureSource[] = "D2String";
constexpr unsigned OpenFailureLine = 102;

} // namespace

// Measures the whole result before copying, so a refusal leaves path as the empty text set at the
// start. The directory is used exactly as given; nothing checks that it exists.
bool ComposeLogPath(const char* directory, char* path)
{
    path[0] = '\0';
    const std::size_t directoryLength = std::strlen(directory);
    // The length test comes first so that an empty directory never reads the byte before the text;
    // it counts as lacking a separator and gives "\patchload_wr.log".
    const bool separator = directoryLength == 0 || directory[directoryLength - 1] != '\\';
    const std::size_t total = directoryLength + (separator ? 1 : 0) + std::strlen(LogFileName);
    // The total leaves out the closing NUL, so reaching 260 is already too much: 242 characters
    // plus backslash plus the 16-character name make 259 and fit, 243 do not.
    if (total >= LogPathBufferSize)
        return false;
    std::memcpy(path, directory, directoryLength);
    std::size_t used = directoryLength;
    if (separator)
        path[used++] = '\\';
    // sizeof includes the name's NUL, so this copy also ends the path.
    std::memcpy(path + used, LogFileName, sizeof LogFileName);
    return true;
}

void D2String::LogMsg(const char* format, ...)
{
    char directory[LogPathBufferSize] = {};
    // Returns 0 on failure and the size it needs when the buffer is too small, hence the two tests
    // below.
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    // A directory too long for the path buffer is not written to: the line is dropped rather
    // than sent to a cut, wrong path.
    if (length == 0 || length >= sizeof directory)
        return;
    char path[LogPathBufferSize] = {};
    if (!ComposeLogPath(directory, path))
        return;

    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr) {
        Fog::D2Assert(1, OpenFailureMessage, OpenFailureSource, OpenFailureLine);
        return;
    }

    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // tm_year counts from 1900 and tm_mon from 0, so the stored values 100 and 0 print as 2000-01.
    std::fprintf(file, LinePrefixFormat, local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                 local->tm_hour, local->tm_min, local->tm_sec);
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputs(LineEnd, file);
    std::fclose(file);
}
