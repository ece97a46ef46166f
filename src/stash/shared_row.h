#pragma once
// Where a character's shared row lives. In a game that keeps its characters in the game's save folder
// (single player, and the host of an open game for its own character, the game's only client when it
// loads), the row is the folder's shared file of the character's kind, held by one process at a time; a
// character that cannot have it (another game holds it, or it cannot be opened) sees the shared row as unavailable and its own shared pages, if it has any from an
// older save, stay in its own file. On a realm server (a "d2server" module loaded: many accounts' characters
// in one folder, which nothing here can tell apart), for a guest that joins a game with a client already in
// it (its files are on its own machine) and for a character whose kind the game has not told, the row stays
// in the character's own extended file, unless the guest's client uploaded its own folder's shared file of
// the character's kind: that file is then its row, sent back to the client at each save (never written here).
#include <windows.h>

#include "host/game_types.h"
#include "stash/shared_row_state.h"
#include "stash/stash_types.h"

constexpr DWORD SharedSaveUnfinished = 14;  // a committed save of the shared file cannot be finished

// At the character's load, before its extended file is read: the place of its shared row, the lock taken,
// a committed save finished, the shared file read. Non-zero (logged) fails the character's load.
DWORD OpenSharedRow(UnitAny* ptChar);
// After the extended file is decoded: the shared file's pages become the character's shared row, and the
// shared pages its own file carried (files of earlier versions) follow them, in order, from now on saved
// in the shared file only. Non-zero fails the load.
DWORD LoadSharedRow(UnitAny* ptChar);
// The character's shared row as a shared file, in its game's memory (FreeSharedRowImageBuild gives it
// back); null (logged) when it cannot be built.
BYTE* BuildSharedRowImage(UnitAny* ptChar, DWORD& size);
void FreeSharedRowImageBuild(UnitAny* ptChar, BYTE* image);
// A guest whose row is its client's own file: the row goes back to the client with each save image.
bool SharedRowGoesToClient(UnitAny* ptChar);
// The extended file carries the shared row ("SR" block) unless the row is the folder's.
bool SharedRowInExtendedFile(UnitAny* ptChar);
// A character whose row is the folder's saves the shared file with its own two files, in three steps
// (docs/save-design.md): before the game's file is written, the shared row's temporary file and the journal
// naming the new extended image (false, logged, nothing left: the save is refused); once the game's file
// and the extended file are in place, the shared file's move; or, when the save did not happen, the
// temporary file and journal removed.
bool SavesSharedRow(UnitAny* ptChar);
bool PrepareSharedRowSave(UnitAny* ptChar, const BYTE* extended, DWORD extendedSize);
bool FinishSharedRowSave(UnitAny* ptChar);
void AbandonSharedRowSave(UnitAny* ptChar);
