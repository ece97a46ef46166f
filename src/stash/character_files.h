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
DWORD ReadAndLoadExtendedSaveFile(UnitAny* ptChar);
