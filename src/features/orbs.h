#pragma once
// Animated life and mana globes: the game's two globe calls lead to DrawLifeOrb and DrawManaOrb, which
// draw 68-frame animations of the plug-in's own, cropped to the fill level.
#include <windows.h>

// The four globe sprite draws taken out and the two globe calls led here. This and the sprite load and
// release do nothing while ShowAnimatedOrbs (host/switches.h) is off.
void InstallOrbs();
void LoadOrbAssets();
void ReleaseOrbAssets();

// Called by the game in place of its own globe routines; no arguments, keep what the C convention keeps.
extern "C" void DrawLifeOrb();
extern "C" void DrawManaOrb();

// (tick / 64) mod 68: each frame stays 64 ms, both globes show the same frame.
DWORD OrbAnimationFrame(DWORD tick);
