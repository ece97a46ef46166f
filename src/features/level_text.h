#pragma once
// Handlers of the two level-number records, reached through LevelTextStub and ValueTextStub: a number
// printed beside what the game draws at x, in font 1 and colour 0 at x + 5, y 57.
#include "host/game_types.h"

extern "C" {
// The unit's stat 12 (its level).
void __fastcall DrawUnitLevelText(int x, UnitAny* unit);
// The record's unsigned 16-bit value at offset 32.
void __fastcall DrawRecordValueText(int x, const void* record);
}
