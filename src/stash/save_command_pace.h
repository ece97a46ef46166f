#pragma once
// The pace of the saves a client asks for (stash command 36): at most one per client every
// SaveCommandInterval, and all clients' together never more than a fifth of the server's time (the next
// one waits four times as long as the last one took). A save asked for too soon is answered as done and
// writes nothing; the game's own saves are not paced.
#include <windows.h>

constexpr DWORD SaveCommandInterval = 5000;  // milliseconds between two saves one client asks for
constexpr DWORD SaveCommandIdleShare = 4;     // the wait after a save, in times its own length

// True when the save that the client of this player data asks for at `now` (milliseconds) may run.
bool SaveCommandAllowed(const void* playerData, DWORD now);
// The save that SaveCommandAllowed let run took from `start` to `end`.
void SaveCommandRan(const void* playerData, DWORD start, DWORD end);
void ForgetSaveCommandPaceOf(const void* playerData);
void ForgetSaveCommandPaces();
