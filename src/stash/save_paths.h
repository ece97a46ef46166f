#pragma once
// Paths of a character's extended save files: the directory text, the character's name and an extension
// run together, all within one bound for every use.
#include <windows.h>

#include <cstddef>

constexpr std::size_t ServerSavePathSize = 260;
extern char ServerSavePath[ServerSavePathSize];  // the directory when a "d2server" module is loaded

constexpr std::size_t SavePathSize = MAX_PATH;    // every composed path, its terminator included
constexpr std::size_t CharNameBytes = 16;         // 15 characters and the terminator

enum class SaveFileUse { Extended, Temporary, Backup, Game, SetAside };  // Game: the game's own ".d2s"

// The directory text: ServerSavePath with "d2server" loaded, else the game's save directory. False when
// it does not fit (the game's answers an empty text then).
bool SaveDirectory(char (&directory)[SavePathSize]);
// directory + name + the use's extension. False (logged, path empty) when the name is null, empty,
// longer than 15 characters or holds a path separator or a colon, or the path does not fit.
bool ComposeSavePath(const char* name, SaveFileUse use, char (&path)[SavePathSize]);
