#pragma once
// The load log's file path, composed as D2String::LogMsg opens it.
#include <cstddef>

constexpr std::size_t LogPathBufferSize = 260;

// Writes directory, a backslash unless it already ends in one, and "patchload_wr.log" into path
// (LogPathBufferSize bytes). False, with path empty, when the result would not fit.
bool ComposeLogPath(const char* directory, char* path);
