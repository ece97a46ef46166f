#pragma once
// Two plain debug logs in the current directory, kept for debugging sessions.

// Appends the text and a line break to "debug_log.txt"; drops it when the file cannot be opened.
void WriteDebugLog(const char* text);

// Appends the text and a line break to "debug_log2.txt" through a file stream.
void WriteDebugLog2(const char* text);
