#pragma once
// A character's extended file read and written together with the folder's shared row, when that row is
// the character's (stash/shared_row.h).
#include <windows.h>

#include "host/game_types.h"

// Builds and writes the file of a character whose extended data was loaded, outside the game's save (the
// shared file's temporary file and journal with it, then both moves); false when nothing was written.
bool SaveExtendedData(UnitAny* ptChar);
// Reads and decodes the character's file, its shared row taken first: 0 on success, non-zero (logged with
// the path) to fail the character's load.
// A file whose row announces more pages than a load makes (StashRowPastBound) also tells the player, in
// one line, that it was kept and what to do.
DWORD ReadAndLoadExtendedSaveFile(UnitAny* ptChar);

extern const char OwnRowPastBoundNotice[];     // %.15s: the character's name
extern const char SharedRowPastBoundNotice[];  // %.15s: the character's name
// After a load that kept another hireling's items beside a living hireling carrying its own.
extern const char KeptHirelingItemsNotice[];   // %.15s: the character's name
