/*
 * Appends one time-stamped line per call and closes the file again, keeping no state in between.
 * The path is built anew each time, so the current directory at the moment of the call decides
 * where the line goes, and a directory that cannot be read drops the line.
 */
#include "patch/patch_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

void WriteLoadLogLine(const char* format, ...)
{
    // The 32 spare bytes take what is appended: a directory of at most 259 characters, a
    // backslash, the 16-character name and the NUL need 277 of the 292 bytes.
    char path[MAX_PATH + 32] = {};
    DWORD length = GetCurrentDirectoryA(MAX_PATH, path);
    if (length == 0 || length >= MAX_PATH)
        return;
    if (path[length - 1] != '\\')
        std::strcat(path, "\\");
    std::strcat(path, "patchload_wr.log");

    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr)
        return;  // the log is a report only; patching goes on without it
    std::time_t now = std::time(nullptr);
    std::tm* local = std::localtime(&now);
    std::fprintf(file, "Time:%04d-%02d-%02d %02d:%02d:%02d  ", local->tm_year + 1900, local->tm_mon + 1,
                 local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputs("\n", file);
    std::fclose(file);
}
