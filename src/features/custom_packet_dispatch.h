#pragma once
// The client's handling of the plug-in's own message: each subtype of the table goes to its handler, the
// stash's update messages to the stash's client side, the damage reports to the damage list. And the
// installer of both message sites.
#include <windows.h>

// 1 when the subtype is the plug-in's (24, 25, 26, 32), 0 otherwise. Reads only the 36 bytes of the
// message.
extern "C" DWORD __cdecl DispatchCustomPacket(const BYTE* message);

// The client's stub, entered by the jump at D2Client+0xAE895 with the received message's copy 8 bytes
// above its stack pointer; leaves the game's message function with the dispatcher's result in eax.
extern "C" void CustomPacketStub();
