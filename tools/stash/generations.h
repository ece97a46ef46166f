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
    // A save's new .d2s before it takes its place, in the folder where the plug-in's saves put it: while it
    // is there, a load knows that save's .d2s has not taken its place (src/stash/save_paths.h).
    std::string pendingCharacter() const;
    std::string characterGeneration(int n) const;
    std::string extendedGeneration(int n) const;
    // The mark of the kind's shared file at generation n's save (src/stash/shared_row_marks.h): its first
    // SharedMarkSize bytes, none when there was no shared file; no mark file for generations kept before.
    std::string sharedMarkGeneration(int n) const { return file(".shared.backup") + std::to_string(n); }
};

constexpr std::size_t SharedMarkSize = 14;
constexpr std::size_t CharacterStatusAt = 36;  // the .d2s status byte: bit 2 hardcore, bit 5 expansion

// The kind bits (0x04 hardcore, 0x20 expansion) of a .d2s; false when it is not one.
bool KindOfCharacterFile(const std::string& path, int& kind);
// "#shared softcore expansion.d2x" (and .lock) of the folder, the kind's shared stash file and its lock.
std::string SharedFileOf(const std::string& folder, int kind, const char* extension = ".d2x");
std::string KindWords(int kind);
// The first SharedMarkSize bytes of the kind's shared file (none when there is none); false when it
// cannot be read.
bool ReadSharedMark(const std::string& folder, int kind, std::string& mark);

// Moves generations 1.. one up (the oldest dropped) and copies the character's files as generation 1, with
// the mark of its kind's shared file now; false (with the reason) when a copy failed.
bool KeepCurrentAsGeneration(const CharacterPaths& paths, std::string& reason);

// The time a file was last written, as "YYYY-MM-DD HH:MM:SS UTC", or "" when it is not there.
std::string LastWriteText(const std::string& path);

}  // namespace stash_tool
