#pragma once
// The client's store of pending damage numbers: one entry per damage report, oldest first, pruned and
// drawn once per frame by DrawDamageNumbers.
#include <windows.h>

#include <vector>

struct DamageEntry {
    int unitType;     // 0 player, 1 monster
    DWORD unitId;
    DWORD amount;     // in the game's life scale (256 per point)
    BYTE colour;      // font colour of the dominant damage kind
    int printFlag;    // last argument of D2Win::D2PrintString; always 0
    DWORD expiry;     // tick count after which the number is no longer shown
};

// ShowDamageNumbers (host/switches.h) off: reports add nothing and the drawing pass does not run.

// Oldest entry at the front. Adding never limits it; the drawing pass trims it to DamageListShown. Its
// storage is reserved once at load and never shrinks, so pruning and drawing never allocate.
extern std::vector<DamageEntry> DamageList;

constexpr DWORD DamageNumberLifetime = 400;  // milliseconds
constexpr std::size_t DamageListShown = 7;

// dmgmisc: byte 0 the colour, byte 1 the unit-type code (0 player, 1 monster, 0xFF another unit); a report
// whose code is neither 0 nor 1 adds nothing.
void OnDamageMessage(DWORD unitId, DWORD amount, DWORD dmgmisc);
void AddDamageEntry(DWORD unitId, DWORD dmgmisc, DWORD amount);
void ClearDamageList();
