#pragma once
// Dormant: the plug-in's value texts beside the life and mana globes, in place of the game's own, and
// with the life text the number of items in each of the four belt columns. Two patch records put a call
// of an entry stub where the game begins each text (LifeTextRecord, ManaTextRecord); only
// InstallLifeTextRecord applies one, and the start-up sequence does not call it.
#include <windows.h>

#include <array>
#include <cstdint>

#include "host/game_types.h"

extern "C" {
// 2 selects the plug-in's texts; any other value leaves the game's own. Build-time value, 2.
extern std::uint8_t OrbTextMode;

// LifeTextStub and ManaTextStub (features/record_stubs.h) are entered by the records' calls.

// The handlers: the game's return address at the site and the two values it has on its stack there,
// all three taken off the stack; answer the return address.
DWORD __stdcall DrawLifeText(DWORD returnAddress, int current, int maximum);
DWORD __stdcall DrawManaText(DWORD returnAddress, int current, int maximum);
}

extern const char* const ValueFormat;    // "%d"
extern const char* const PercentFormat;  // "%d%%"

// current * 100 / maximum, truncated toward zero; 0 for a maximum of 0, since no share of nothing can be
// shown. Reckoned in 64 bits, so that large values do not wrap.
int GlobePercent(int current, int maximum);

// 1 (the game's text colour 1) for an empty column, else 0.
int CountColour(int count);

// The items in each belt column (slots 0 to 15, four columns of four) of the unit's inventory: items
// whose location is 0xFF and whose storage node is 2. Other slot numbers are not counted.
std::array<int, 4> CountBeltColumns(UnitAny* unit);

// Applies LifeTextRecord on a 1.13c game; on 1.13d it writes nothing.
void InstallLifeTextRecord();
