#pragma once
// The player data records the stash made with room for its extension. A record the game made before the
// stash's allocation hook was in place (a plug-in loaded into a running game) ends at the game's 0x16C
// bytes: its extension would be memory past it, so nothing reads one there.
#include <cstddef>

// False when there is no memory for the entry: the record is then read as the game's alone.
bool NoteExtendedRecord(const void* playerData);
void ForgetExtendedRecord(const void* playerData);
bool HasExtendedRecord(const void* playerData);
std::size_t ExtendedRecordCount();
