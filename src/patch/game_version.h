#pragma once
// Which supported game version runs, from the file version of Game.exe: 0 for 1.13c, 1 for 1.13d.
// Patch records pick their site by this index; any other version ends the process.
#include <string>

extern int GameVersion;  // -1 until detected

// The detected index (0 or 1); detects on first use.
int GetGameVersionIndex();
// Sets GameVersion, or shows "Failed to Detect Game Version" and ends the process with exit code 0.
void DetectGameVersion();
// Game.exe's file version as "a.b.c.d", or empty text when it has none.
std::string GetGameFileVersion();
// "1.13c", "1.13d" or "unknown".
const char* GetGameVersionName();
