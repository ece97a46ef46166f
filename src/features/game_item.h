#pragma once
// Dormant: a server-side hook that empties a stack of items, reached through GameItemRecord
// (D2Game+0xAD291), which nothing applies.
#include "host/game_types.h"

// 0 when the item's quantity was set to 0 and sent to the client, 1 when it was left alone.
extern "C" int __stdcall ResetStackQuantity(DWORD value, UnitAny* item);

// The record's target is GameItemStub (features/record_stubs.h).
