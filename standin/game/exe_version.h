#pragma once
// Copies of the stand-in Game.exe with another file version: the plug-in reads only the fixed version
// information, so a copy differs from the built program in those two words (and in the FileVersion text
// when the new text has the same length).
#include <string>

// Rewrites the file version of the executable at `path` to `version` ("1.0.13.64"). False when the text
// is not four numbers, the file cannot be read or written, or it has no version block.
bool SetExeFileVersion(const std::string& path, const std::string& version);
