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

constexpr char LineEnd[] = "\n";
constexpr char OpenFailureMessage[] = "Failed In Open File";
constexpr char OpenFailureSource[] = "D2String";
constexpr unsigned OpenFailureLine = 102;

} // namespace

void D2String::LogMsg(const char* format, ...)
{
    char directory[LogPathBufferSize] = {};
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

    char prefix[64];
    FormatLogLinePrefix(prefix, sizeof prefix);
    std::fputs(prefix, file);
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputs(LineEnd, file);
    std::fclose(file);
}
