#pragma once
// The damage-drawing hook, the interface load and release hooks and the fill-area hook, with their entry
// stubs (interface_hooks.S) and handlers.
#include <windows.h>

void InstallInterfaceHooks();

extern "C" {
// Entry stubs; only their addresses are used from C++.
void DrawDamageHook();        // the game's frame routine, then the damage numbers
void InterfaceLoadHook();     // jumped to from the interface-load routine's return
void InterfaceReleaseHook();  // in place of "mov ecx, 12" in the interface-release routine
void FillAreaHook();          // in place of D2Win's call of D2Gfx::D2FillArea

// The interface's own sprites: the stash buttons (ActiveMultiPageStash), then the orbs.
void LoadInterfaceAssets();
void ReleaseInterfaceAssets();
// Sees every fill of D2Win before it happens; changes nothing.
void __stdcall OnFillArea(DWORD x1, DWORD y1, DWORD x2, DWORD y2, DWORD colour, DWORD mode);
}
