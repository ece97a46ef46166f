#pragma once
// The proof's game: the stand-in's routes for messages, a page whose end borders an unreadable page, the
// world it plays in, its pseudo-random generator, and its counts and failures.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "damage_model.h"
#include "proof_rng.h"

// ---- failures and counts ---------------------------------------------------------------------------------
// Counted without touching the heap: the quiet rounds count the heap allocations around them.
enum Counter {
    ToServerCommandClient,
    ToServerCommandNet,
    ToServerOtherClient,
    ToServerOtherNet,
    ToServerAtEdge,
    ToServerHandled,
    ToServerOwnCommands,
    ToClientDamage,
    ToClientDamageShort,
    ToClientDamageNoEntry,
    ToClientName,
    ToClientNameUnterminated,
    ToClientStash,
    ToClientOtherSubtypes,
    ToClientTooShort,
    ToClientHuge,
    ToClientOtherIds,
    ToClientAtEdge,
    ToClientThroughNet,
    ToClientThroughGame,
    ToClientRemote,
    ToClientNoSuchClient,
    ToClientDropped,
    ToHandlerAtEdge,
    HitsReported,
    HitsUnreported,
    ClientHandled,
    ClientUnhandled,
    EntriesMade,
    Frames,
    NumbersDrawn,
    ChecksPassed,
    CounterCount
};
extern const char* const CounterNames[CounterCount];
extern std::uint64_t Counts[CounterCount];
extern bool SubtypeSeen[256];  // subtypes of the 0x9D messages the client's handler got
extern std::uint64_t Failures;
extern std::uint64_t Round;
void Fail(const std::string& what);  // printed for the first 25
inline void Count(Counter what, std::uint64_t n = 1) { Counts[what] += n; }

// ---- the game's routes ------------------------------------------------------------------------------------
// Loads the game's modules and finds the routes below; false when something is missing.
bool LoadGame();
void SendToServer3(const void* message, std::uint32_t length);                // D2Client+0x143E0
void SendPacketToClient(void* client, const void* message, std::uint32_t size);  // D2Game+0x8A3E0
std::uint32_t Receive9D(const std::uint8_t* message);  // D2Client+0xAEA00, the client's dispatch of one 0x9D
std::uint32_t NetToServer(const void* message, std::uint32_t length);            // D2Net 10024
std::uint32_t NetToClient(std::uint32_t clientId, const void* message, std::uint32_t length);  // D2Net 10002
// A message placed at EndOfReadable() - length ends where an unreadable page begins (one page room).
std::uint8_t* EndOfReadable();

// ---- the world: a player, eight monsters and an object beside it, four clients in the game --------------
constexpr std::uint32_t PlayerId = 1, ObjectId = 50, ObjectType = 2;
constexpr std::uint32_t LocalClients = 4;
extern std::vector<void*> Units;  // the player first
// Makes the world; answers the model of the damage list, which knows the world's units.
DamageModel MakeWorld();

