#pragma once
// Where each character's shared row lives, and the refusal of a row it cannot have. The records outlive no
// player data: the release of a character's player data gives its lock back (CloseSharedRowOf).
#include <windows.h>

#include "host/game_types.h"
#include "stash/stash_types.h"

enum class SharedRowPlace {
    OwnFile,      // in the character's extended file (the "SR" block)
    FolderFile,   // the folder's shared file of the character's kind, whose lock this character holds
    ClientFile,   // a guest's own shared file, uploaded by its client and sent back to it at each save
    Unavailable,  // not reachable in this game; any pages of its own stay in its extended file
};

struct SharedRowRecord {
    SharedRowPlace place = SharedRowPlace::OwnFile;
    BYTE kind = 0;
    HANDLE lock = INVALID_HANDLE_VALUE;  // none when the client of this process holds it (ClientSharedLockHeld)
    bool clientLock = false;             // the client's lock, given back with this record
    BYTE* image = nullptr;  // the shared file as read at the open, until the load decodes it (Fog memory)
    DWORD size = 0;
    DWORD changes = 0;     // the file's change count, as read at the open or last built
    DWORD rowDigest = 0;   // FNV-1a of that image without its change count
    const char* why = nullptr;  // what the player is told while the row is unavailable
    DWORD toldAt = 0;
    bool told = false;
};

// The character's record, null when its row is in its own file for want of any other place.
SharedRowRecord* SharedRowRecordOf(UnitAny* ptChar);
SharedRowRecord& KeepSharedRowRecord(const StashPlayerData* data, const SharedRowRecord& record);
// Does this process's server keep a shared row's record for any character (a game of its own)?
bool AnySharedRowRecord();
// Does a character of this process hold the kind's lock?
bool SharedRowHeldHere(BYTE kind);
SharedRowPlace SharedRowPlaceOf(UnitAny* ptChar);
void FreeSharedRowImage(SharedRowRecord& record);

// A load that failed, or the character's player data released: the lock given back, the record gone.
void CloseSharedRow(UnitAny* ptChar);
void CloseSharedRowOf(const StashPlayerData* data);

// False, with a line to the character's client saying why, when the shared row is unavailable to it.
bool SharedRowReachable(UnitAny* ptChar);

// The texts the player reads.
extern const char SharedRowInUseText[];
extern const char SharedRowFailedText[];
