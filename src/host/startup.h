#pragma once
#include <cstdint>

// Runs what the start-up and shutdown sequence does for one entry notification
// (0 process detach, 1 process attach, 2 thread attach, 3 thread detach).
void OnLibraryNotification(std::uint32_t reason);
