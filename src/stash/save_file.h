#pragma once
// The extended save file ".d2x" beside each character file: read into the game's memory, decoded into
// the character (pages, inventory, hireling and cursor items, the shared row), built from it and written
// through a temporary file that replaces the old one in one step. Layout: docs/stash-file.md.
#include <windows.h>

#include "host/game_types.h"
#include "stash/stash_types.h"

constexpr DWORD ExtendedFileBadHeader = 9;    // the file tag or the version does not match
constexpr DWORD ExtendedFilePathTooLong = 11;
constexpr DWORD ExtendedFileUnreadable = 12;  // any failure to open or read other than "file not found"
constexpr DWORD ExtendedFileBroken = 13;      // a trailer whose offsets do not lead to the blocks
constexpr DWORD ExtendedFileNotSettled = 14;  // a foreign extended file that could not be set aside
constexpr DWORD EmptyExtendedFileSize = 14;
constexpr DWORD ExtendedFileMaxSize = 0x2000000;  // 32 MiB: a larger file is not read
constexpr DWORD ExtendedBuildBufferSize = 0x40000;

// The file, or the 14-byte image of a character without one, in game memory (Fog::D2FogMemAlloc) that
// the caller frees with Fog::D2FogMemDeAlloc. Null, logged with the path, when the path does not fit or
// the file exists but cannot be read whole.
BYTE* ReadExtendedSaveFile(const char* name, DWORD* size);
// 0 on success, ExtendedFileBadHeader, or the failure of a block; 0 without acting for a null character,
// extension or image, and for a character whose extended data is already loaded. extFlags bit 0 is set
// only on success.
DWORD LoadExtendedSaveFile(UnitAny* ptChar, const BYTE* data, DWORD size);
// Appends the whole image; false (logged) when an item cannot be written or the buffer cannot grow.
bool BuildExtendedSaveFile(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position);
// The character's image built in a buffer of its game memory (source names the caller in Fog's reports).
// No buffer when its extended data was never loaded or none could be had (logged); built is false when
// the build failed. FreeExtendedImage gives the buffer back.
struct ExtendedImageBuild {
    void* pool;
    BYTE* buffer;
    DWORD size;      // the buffer's
    DWORD position;  // the image's length
    bool built;
};
ExtendedImageBuild BuildExtendedImage(UnitAny* ptChar, const char* source);
void FreeExtendedImage(ExtendedImageBuild& build, const char* source);
// Writes a temporary file, flushes it and moves it over the old file in one step; false (logged, the old
// file as it was) on any failure.
bool WriteExtendedSaveFile(const char* name, const BYTE* buffer, DWORD size);
// The two halves of that write, with the game's own file written between them: the image whole and
// flushed in the temporary file (deleted on failure); then the game file it belongs to written into its
// pair record (when known and the image has one) and the temporary file moved over the old one.
bool WriteExtendedTemporary(const char* name, const BYTE* buffer, DWORD size);
struct GameFileDigest;
bool CommitExtendedTemporary(const char* name, const GameFileDigest& own);
// A header, and a trailer whose offsets lead to the blocks: an image written to its end.
bool ExtendedImageIsWhole(const BYTE* data, DWORD size);

bool SaveInventoryBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position);
bool SaveHirelingBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position);
bool SaveCursorBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position);
// 7 on a different tag (position unchanged), 0 on success, another non-zero value on a failure.
DWORD LoadInventoryBlock(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD* position);
DWORD LoadHirelingBlock(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD* position);
DWORD LoadCursorBlock(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD* position);

// The hireling items kept as bytes because the character had no hireling at the load or at a save:
// written back at every save until the player data goes. Called when the player data is released (the
// release sees only the record: the extension inside it names the character).
void ForgetKeptHirelingItems(UnitAny* ptChar);
void ForgetKeptHirelingItemsOf(const StashPlayerData* data);
// Whether items of a hireling that was not there at the load are kept: the hireling block's only items then.
bool KeepsItemsOfAnAbsentHireling(UnitAny* ptChar);
DWORD KeptHirelingItemCount(UnitAny* ptChar);

// The write of the temporary file; a test may put a failing write in its place.
extern BOOL (WINAPI* SaveFileWrite)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written,
                                    LPOVERLAPPED overlapped);
