#pragma once
// The damage display's pass over DamageList, once per frame right after the game's own frame drawing:
// prune the list, then print each number above its unit, rising as it expires.
#include <windows.h>

#include <cstddef>

// Called by DrawDamageHook after the game's frame routine: DrawDamageNumbers when ShowDamageNumbers is on.
extern "C" void DamageDrawingStep();

void DrawDamageNumbers();

// Pixels a number stands above its final height: one per 10 ms left, 40 when fresh, 0 at expiry. A tick
// already past the expiry (it moved on since the expiry step read it) gives 0, not a wrapped difference
// that would put the number far below the screen.
DWORD DamageNumberRise(DWORD expiry, DWORD now);

// The shown value (amount >> 8) as "%d", "%.1fK" from 1000 or "%.1fM" from 1000000, into text
// (capacity wide characters, terminated).
void FormatDamageNumber(wchar_t* text, std::size_t capacity, DWORD amount);
