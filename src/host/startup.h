#pragma once
#include <cstdint>
#include <span>

#include "host/installers.h"

// Set once D2Gdi.dll / D2Glide.dll was found already loaded and bound; never cleared.
extern std::int32_t D2GdiLoaded;
extern std::int32_t D2GlideLoaded;

// Runs what the start-up and shutdown sequence does for one entry notification
// (0 process detach, 1 process attach, 2 thread attach, 3 thread detach). At process attach the dormant
// installers given run after the live ones, in the order given: none for Velmora.dll, the build's
// choice for VelmoraDormant.dll.
void OnLibraryNotification(std::uint32_t reason, std::span<const Installer> dormant = {});

// Each module's Init, in binding order; D2Gdi and D2Glide only when the game has loaded them.
void InitializeModules();
// Code sections of every bound module to read-write-execute / back to execute-read.
void OpenCodeSections();
void RestoreCodeSections();

// At process detach, before the library's code goes away: what a dormant module left running that would
// call into it later stops (the launch panel's clock; defined with it).
void StopLaunchClock();
