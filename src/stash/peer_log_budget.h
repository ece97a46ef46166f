#pragma once
// Load-log lines that a peer can make the library write (a client, by its id, on the server; the server
// on the client), limited per peer and per second, and for all peers together: one peer sending nothing
// but refused messages can neither fill the disk nor use up the lines of the others. The lines a peer
// had held back are counted in its next line.
#include <windows.h>

#include <unordered_map>

constexpr DWORD ServerPeer = 0xFFFFFFFF;  // the one peer of a client

struct PeerLogBudget {
    PeerLogBudget(DWORD perPeer, DWORD inAll) : linesPerPeer(perPeer), linesInAll(inAll) {}

    const DWORD linesPerPeer;  // a second, per peer
    const DWORD linesInAll;    // a second, all peers together

    struct Spent {
        DWORD second;
        DWORD lines;
        DWORD heldBack;
    };
    std::unordered_map<DWORD, Spent> peers;  // at most PeerLogBudgetPeers, swept once a second when full
    DWORD second = 0;
    DWORD lines = 0;
    DWORD sweptSecond = 0xFFFFFFFF;
};

constexpr DWORD PeerLogBudgetPeers = 1024;

// Whether the peer may write a line now; when it may, *heldBack is the number of its lines held back
// since its last line. Constant time: the peers are swept at most once a second, and only when full.
bool TakeLogLine(PeerLogBudget& budget, DWORD peer, DWORD* heldBack);
