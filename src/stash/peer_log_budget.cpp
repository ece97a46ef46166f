/*
 * Grants or refuses log lines by whole seconds of the tick count. The count for all peers and the
 * peer's own are reset lazily, at the first request that sees a new second, so no timer is needed.
 */
#include "stash/peer_log_budget.h"

#include <iterator>

bool TakeLogLine(PeerLogBudget& budget, DWORD peer, DWORD* heldBack)
{
    const DWORD second = GetTickCount() / 1000;
    if (second != budget.second) {
        budget.second = second;
        budget.lines = 0;
    }
    auto found = budget.peers.find(peer);
    if (found == budget.peers.end()) {
        if (budget.peers.size() >= PeerLogBudgetPeers && budget.sweptSecond != second) {
            // Peers that wrote nothing this second start afresh anyway; what they held back is dropped.
            budget.sweptSecond = second;
            for (auto at = budget.peers.begin(); at != budget.peers.end();)
                at = at->second.second != second ? budget.peers.erase(at) : std::next(at);
        }
        // Still full after the sweep: a new peer is refused without an entry, so this line is
        // missing from any later heldBack.
        if (budget.peers.size() >= PeerLogBudgetPeers)
            return false;
        found = budget.peers.emplace(peer, PeerLogBudget::Spent{second, 0, 0}).first;
    }
    PeerLogBudget::Spent& spent = found->second;
    if (spent.second != second) {
        spent.second = second;
        spent.lines = 0;
    }
    // With linesPerPeer 2, a peer's third request in one second is refused and counted, and its
    // next granted line reports 1.
    if (spent.lines >= budget.linesPerPeer || budget.lines >= budget.linesInAll) {
        ++spent.heldBack;
        return false;
    }
    ++spent.lines;
    ++budget.lines;
    *heldBack = spent.heldBack;
    spent.heldBack = 0;
    return true;
}
