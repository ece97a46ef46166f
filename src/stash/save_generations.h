#pragma once
// The last good saves of each character, kept beside its files as generations: generation 1 the newest,
// each a matching pair "<name>.d2s.backupN" and "<name>.d2x.backupN", at most SaveGenerationCount, the
// oldest dropped. velmora-stash lists and restores them (docs/stash-file.md).
#include <windows.h>

#include <vector>

#include "host/game_types.h"

constexpr int SaveGenerationCount = 5;

// Moves the generations one up and keeps the character's two files as generation 1; FALSE when there
// is no .d2x to keep, a path does not fit, or a file could not be kept.
BOOL BackupExtendedSaveFile(const char* name);
// Before a save of a character whose files were loaded whole (its extended data loaded): keeps the pair
// on disk, the last save's, as generation 1 unless generation 1 holds the same bytes already. gameFile:
// the character's game file as the save read it (empty: there is none), or null when it could not be read.
void KeepSaveGeneration(UnitAny* ptChar, const std::vector<BYTE>* gameFile);
