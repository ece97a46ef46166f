#pragma once
// A character's files in its save folder, and the generations of its last good saves that the plug-in
// keeps beside them: generation 1 the newest, up to SaveGenerations, each a matching pair of files
// "<name>.d2s.backupN" and "<name>.d2x.backupN" (the names the plug-in's src/stash/save_generations.cpp
// writes).
#include <string>

namespace stash_tool {

constexpr int SaveGenerations = 5;

struct CharacterPaths {
    std::string folder;
    std::string name;

    std::string file(const char* extension) const;
    std::string character() const { return file(".d2s"); }
    std::string extended() const { return file(".d2x"); }
    std::string temporary() const { return file(".d2~"); }  // the plug-in's write in progress
    std::string characterGeneration(int n) const;
    std::string extendedGeneration(int n) const;
};

// Moves generations 1.. one up (the oldest dropped) and copies the character's files as generation 1;
// false (with the reason) when a copy failed.
bool KeepCurrentAsGeneration(const CharacterPaths& paths, std::string& reason);

// The time a file was last written, as "YYYY-MM-DD HH:MM:SS UTC", or "" when it is not there.
std::string LastWriteText(const std::string& path);

}  // namespace stash_tool
