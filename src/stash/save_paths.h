#pragma once
// Paths of a character's extended save files: the directory text, the character's name and an extension
// run together, all within one bound for every use.
#include <windows.h>

#include <cstddef>

constexpr std::size_t ServerSavePathSize = 260;
extern char ServerSavePath[ServerSavePathSize];  // the directory when a "d2server" module is loaded

constexpr std::size_t SavePathSize = MAX_PATH;    // every composed path, its terminator included
constexpr std::size_t CharNameBytes = 16;         // 15 characters and the terminator

// Backup, CharacterBackup and SharedMarkBackup name a generation of the character's saves when followed by
// its number (stash/save_generations.h, stash/shared_row_marks.h); Character is the game's own ".d2s", SetAside an extended file that belongs
// to another character file (stash/save_pair.h).
// The game writes its own file of a bracketed save into this folder inside its save folder; the file
// takes its place in one step once written whole, so a crash never leaves it half written.
constexpr char PendingGameFolder[] = "velmora-guardando\\";

enum class SaveFileUse { Extended, Temporary, Backup, Character, CharacterBackup, SharedMarkBackup, SetAside };

// A "d2server" module is loaded: the process is a realm's game server.
bool RealmServerLoaded();
// The directory text: ServerSavePath (VELMORA_SERVER_SAVE_PATH) with "d2server" loaded, closed with a
// backslash when it has no separator at its end, else the game's save directory. False when it is empty
// or does not fit (the game's answers an empty text then).
bool SaveDirectory(char (&directory)[SavePathSize]);
// directory + name + the use's extension. False (logged, path empty) when the name is null, empty,
// longer than 15 characters or holds a path separator or a colon, or the path does not fit.
bool ComposeSavePath(const char* name, SaveFileUse use, char (&path)[SavePathSize]);
