#pragma once
// The load log's file, "patchload_wr.log" in the current directory: its path, and a quiet append for the
// start-up's own last words, which must leave the process as silent as before when the file cannot be
// opened (D2String::LogMsg reports that with a box instead).
#include <cstddef>

constexpr std::size_t LogPathBufferSize = 260;

// Writes directory, a backslash unless it already ends in one, and "patchload_wr.log" into path
// (LogPathBufferSize bytes). False, with path empty, when the result would not fit.
bool ComposeLogPath(const char* directory, char* path);

// Appends the line prefix of the local time, text and a line end to the load log. False when the log
// could not be written; nothing else happens then.
bool AppendLoadLogLine(const char* text);

// The line prefix of the local time, "Time:2027-01-04 12:00:00  ", into prefix (at least 32 bytes).
void FormatLogLinePrefix(char* prefix, std::size_t size);
