#pragma once
// The save folder's shared stash file, one per kind of character: "#shared softcore expansion.d2x" and its
// three siblings, names no character can take ('#' and blanks are outside the game's name alphabet). It
// holds one row of pages in the extended file's page codec (layout: docs/stash-file.md). One process at a
// time holds it: an exclusive handle on its lock file, which the system closes however the process ends.
// A save that writes it writes the character's extended file with it, committed by a journal, so that a
// load after a crash at any step finds both files of one moment.
#include <windows.h>

#include "stash/save_paths.h"

constexpr char SharedFileTag[4] = {'C', 'S', 'T', 'S'};
constexpr DWORD SharedFileKindAt = 6;
constexpr DWORD SharedFileCountAt = 10;             // the page count, as in the extended file
constexpr DWORD SharedFileHeaderSize = 14;
constexpr DWORD SharedFileMaxSize = 0x2000000;      // 32 MiB, the extended file's bound
constexpr DWORD SharedJournalMaxSize = 0x400;

enum class SharedFilePart { File, Temporary, Lock, Journal, JournalTemporary };

// directory + "#shared <kind words>" + the part's extension; false (logged) when it does not fit.
bool ComposeSharedPath(BYTE kind, SharedFilePart part, char (&path)[SavePathSize]);

enum class SharedLock { Held, InUse, Failed };
// The exclusive handle on the kind's lock file; InUse while another process (or another handle of this
// one) holds it.
SharedLock TakeSharedLock(BYTE kind, HANDLE& handle);
void GiveBackSharedLock(HANDLE handle);

// Finishes a save whose journal was committed: each file the journal names that is still under its
// temporary name takes its place, then the journal goes. True when nothing was left to do or all of it
// is done; false (logged, the journal kept) otherwise. Only the lock's holder calls it.
bool ReplaySharedJournal(BYTE kind);

// The file in game memory (Fog::D2FogMemAlloc, the caller frees it), or the empty row's image when there
// is none. Null (logged) when it exists but cannot be read whole, is over the bound, or is not a shared
// file of this kind.
BYTE* ReadSharedFile(BYTE kind, DWORD& size);

// The character's extended file (name.d2x) and the kind's shared file written as one save: both temporary
// files whole on disk, then the journal that names them (the commit), then each takes its place, then the
// journal goes. False (logged) when the commit was not reached: the old files stay as they were.
bool CommitSharedSave(BYTE kind, const char* name, const BYTE* extended, DWORD extendedSize, const BYTE* shared,
                      DWORD sharedSize);
