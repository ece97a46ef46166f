#pragma once
// The game server's side of the damage numbers: every hit the game's damage routine applies to a unit is
// classified by its dominant kind of damage and reported to every client of the unit's game as a
// CustomPacket (features/custom_packets.h).
#include <windows.h>

#include "host/game_records.h"
#include "host/game_types.h"


// Entered by the jump that replaces the epilogue of the game's damage routine (D2Game+0xDE36C), with
// ebp = the damage record, esi = the unit, ebx non-zero when the hit counts. Keeps every register, then
// pops edi, esi, ebp, ebx, ecx and returns removing 16 bytes, as the replaced epilogue does.
extern "C" void CaptureDamageStub();

// The font colour of the largest amount of a damage record: physical 0, then magic 8, fire 1, cold 3,
// lightning 9, poison 2, each taking over only when strictly greater (signed), so ties keep the earlier.
BYTE DamageColour(const BYTE* record);

// Reports the hit to every client of the unit's game (edi is the game's register at the site, unread).
extern "C" void __cdecl CaptureDamage(const BYTE* record, DWORD ebx, UnitAny* unit, DWORD edi);

// One CustomPacket with the subtype and the three parameters to each client of the game.
void BroadcastDamage(GameStruct* game, DWORD subtype, DWORD param1, DWORD param2, DWORD param3);
