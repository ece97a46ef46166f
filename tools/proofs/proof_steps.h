#pragma once
// The proof's steps: one client message to the server, one server message to the client, the game's
// handler on a message at the page's edge, a hit, the client's frame. Each checks what it can at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "damage_model.h"
#include "proof_game.h"

constexpr std::uint32_t QueueMessages = 1024, QueueBytes = 1u << 20;
constexpr std::size_t CopySize = 36;

struct Pending {
    std::uint8_t copy[CopySize];  // the bytes the game's handler copies: zero-filled or cut to 36
    bool custom;                  // id 0x9D: goes to the handler
};

struct ClientSide {
    DamageModel model;
    std::vector<Pending> queue;  // what the local client's queue must hold, oldest first
    std::uint32_t queuedBytes = 0;
    std::uint32_t tick = 100000;
    std::uint32_t hits = 0;      // damage routine runs since the last frame
    std::vector<ExpectedPrint> expected;
};

// One message from the local client (0x3A or another id, 0 to 600 bytes); checks it when recorded.
void ClientMessage(Rng& rng, bool recorded);
// One message from the server to a client of the game; keeps the expected queue.
void ServerMessage(Rng& rng, ClientSide& side);
// 36 bytes against the unreadable page straight to the game's handler of 0x9D; checked at once.
void HandlerAtPageEdge(Rng& rng, ClientSide& side);
// A hit on one of the world's units, which the plug-in's capture reports to every client.
void Hit(Rng& rng, ClientSide& side);
// The client's frame: its queue handled, then the control panel drawn with the damage pass.
void Frame(Rng& rng, ClientSide& side, bool recorded);
