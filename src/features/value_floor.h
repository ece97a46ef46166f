#pragma once
// Dormant: removes the game's lower bound of -100 on a value at D2Client+0xBD929, so the value keeps
// whatever it has, however low. Built complete; the start-up sequence does not call it.
#include <windows.h>

// When ValueFloorPatchActive (host/switches.h) is on.
void InstallValueFloorPatch();

// Called in place of the game's cmp/jg/mov: lowers esi to the smallest signed 32-bit value when it is
// not above it, which never changes it. Keeps every register (value_floor_stub.S).
extern "C" void ValueFloorStub();
