#pragma once
// Dormant: one of the game's image draws (D2Client+0x6B6B3) steps through its frames by the clock, one
// frame every 40 ms. Built complete; the start-up sequence does not call the installer.
#include <windows.h>

// When AnimatedImageActive (host/switches.h) is on.
void InstallAnimatedImage();

// Entered in place of the game's call of its image draw; continues into D2Gfx::D2DrawImage with the
// game's arguments (animated_image_stub.S).
extern "C" void AnimatedImageStub();
