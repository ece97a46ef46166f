#pragma once
// The character's two files as one save. The extended file names the game's file it belongs to (the size
// and a digest of its bytes, in the pair record just before the trailer), and a save in progress names the
// game's file it replaces. So a load can tell, after any crash, whether the game's file was written by the
// save whose extended image waits in the temporary file (roll forward: it becomes the file) or not (roll
// back: the previous pair stands), and whether an extended file belongs to the game's file beside it at
// all (one that does not is set aside, never merged). docs/save-design.md.
#include <windows.h>

#include <vector>

// The game's file as the pair record names it; size 0: unknown (no game file was read, or an older file).
struct GameFileDigest {
    DWORD size = 0;
    DWORD sum = 0;
    bool Known() const { return size != 0; }
    bool operator==(const GameFileDigest& other) const { return size == other.size && sum == other.sum; }
};

struct PairRecord {
    GameFileDigest own;       // the game's file this extended file belongs to
    GameFileDigest replaces;  // the game's file of the save before it
};

constexpr DWORD PairRecordSize = 18;  // "PR", own size and sum, replaced size and sum

// The game's file of the character as it is on disk now; unknown when it cannot be read.
GameFileDigest DigestGameFile(const char* name);
// The game's file read whole once, for a save that needs its bytes and its digest: true with its bytes, or
// with none when there is no such file; false when it is there but cannot be read whole.
bool ReadGameFile(const char* name, std::vector<BYTE>& bytes);
// The digest of the game file's bytes as read (unknown for none, and with the realm's server module).
GameFileDigest DigestGameFileBytes(const std::vector<BYTE>& bytes);
// What tells one save's extended file from another's: the size and digest of its bytes, the pair record's
// first half (the game's file it names, written once that file is in place) read as 0.
GameFileDigest DigestExtendedImage(const BYTE* data, DWORD size);
// The pair record of an image (just before its trailer); false when it has none (an older file).
bool ReadPairRecord(const BYTE* data, DWORD size, PairRecord& record);
// Writes the record's fields into an image that has one.
bool WritePairRecord(BYTE* data, DWORD size, const PairRecord& record);
// Offset of the record in an image that has one.
DWORD PairRecordOffset(DWORD imageSize);

// The whole file, at most `most` bytes; false when it cannot be read whole (or is empty or larger).
bool ReadWholeFile(const char* path, std::vector<BYTE>& bytes, DWORD most);
