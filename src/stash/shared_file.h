#pragma once
// The save folder's shared stash file, one per kind of character: "#shared softcore expansion.d2x" and its
// three siblings, names no character can take ('#' and blanks are outside the game's name alphabet). It
// holds one row of pages in the extended file's page codec (layout: docs/stash-file.md). One process at a
// time holds it: an exclusive handle on its lock file, which the system closes however the process ends.
// A save that writes it is one save with the character's two files, settled at a load by a journal, so that
// a load after a crash at any step finds the three files of one moment.
#include <windows.h>

#include "stash/save_paths.h"

constexpr char SharedFileTag[4] = {'C', 'S', 'T', 'S'};
constexpr DWORD SharedFileKindAt = 6;
constexpr DWORD SharedFileChangesAt = 7;            // 24 bits: how often the row's bytes changed (0 before)
constexpr DWORD SharedFileChangesMask = 0xFFFFFF;
constexpr DWORD SharedFileCountAt = 10;             // the page count, as in the extended file
constexpr DWORD SharedFileHeaderSize = 14;
constexpr DWORD SharedFileMaxSize = 0x2000000;      // 32 MiB, the extended file's bound
constexpr DWORD SharedJournalMaxSize = 0x400;
constexpr DWORD SharedFileSmallestPage = 7;     // a page block: "ST", the name's 0, "JM", a count of 0

enum class SharedFilePart { File, Temporary, Lock, Journal, JournalTemporary, GuestMark, GuestMarkTemporary };

// directory + "#shared <kind words>" + the part's extension; false (logged) when it does not fit.
bool ComposeSharedPath(BYTE kind, SharedFilePart part, char (&path)[SavePathSize]);

enum class SharedLock { Held, InUse, Failed };
// The exclusive handle on the kind's lock file; InUse while another process (or another handle of this
// one) holds it.
SharedLock TakeSharedLock(BYTE kind, HANDLE& handle);
void GiveBackSharedLock(HANDLE handle);

// Settles a save the journal names that did not finish: the save of one character, done when its extended
// file (its own two files settled first) is the one the journal names: then each file the journal names
// that is still under its temporary name takes its place; else those temporary files go. Then the journal
// goes. A journal of the earlier order (a committed save) rolls forward. True when nothing was left to do
// or all of it is done; false (logged, the journal kept) otherwise. Only the lock's holder calls it.
bool ReplaySharedJournal(BYTE kind);

// The file in game memory (Fog::D2FogMemAlloc, the caller frees it), or the empty row's image when there
// is none. Null (logged) when it exists but cannot be read whole, is over the bound, or is not a shared
// file of this kind.
BYTE* ReadSharedFile(BYTE kind, DWORD& size);

// Whether an image is a shared file of this kind that a load could read: within the bound, its tag, version
// and kind, and a page count its bytes can hold (SharedFileSmallestPage each).
bool IsSharedFileImage(BYTE kind, const BYTE* image, DWORD size);
// FNV-1a of a shared file's image, its change count read as 0: two images of the same row are the same.
DWORD SharedRowDigest(const BYTE* image, DWORD size);
// A client's copy of its shared row, sent back by the server it plays on: written whole to the temporary
// file, flushed, then moved over the file in one step; false (logged, the temporary gone, the file as it
// was) when either fails. Only the lock's holder calls it.
bool ReplaceSharedFile(BYTE kind, const BYTE* image, DWORD size);

// A character's save with the kind's shared file, in the order of the character's save
// (docs/save-design.md). Before the game writes its file: the new shared row written whole to the shared
// temporary file, then the journal that names the character and its new extended file (the image about to
// be its temporary file); false (logged, nothing left) when either cannot be written: the save is refused.
bool PrepareSharedSave(BYTE kind, const char* name, const BYTE* extended, DWORD extendedSize, const BYTE* shared,
                       DWORD sharedSize);
// Once the game's file and the extended file are in place: the shared file takes its place, the journal goes.
// False (logged) when the move fails: the journal stays, and the next load or save finishes it.
bool FinishSharedSave(BYTE kind);
// The save did not happen (the game's file could not take its place): the journal and the temporary go.
void AbandonSharedSave(BYTE kind);
