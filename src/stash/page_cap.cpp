/*
 * Counts a row's pages by walking its links, and logs refused stash requests through a budget kept
 * by peer, so that a flood of them adds to a counter more than to the log.
 */
#include "stash/page_cap.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "messages/d2string.h"
#include "stash/peer_log_budget.h"

DWORD SharedRowPageCapInForce = SharedPagesPerRowCap;

namespace {
unsigned Refusals = 0;
PeerLogBudget RefusalBudget(StashRefusalLinesPerSecond, StashRefusalLinesInAll);
}

DWORD RowPageCount(const Stash* head)
{
    DWORD count = 0;
    for (; head; head = head->nextStash)
        ++count;
    return count;
}

void LogStashRefusal(const void* peer, const char* format, ...)
{
    // Counted before the budget is asked, so a line held back still shows in the total.
    ++Refusals;
    DWORD heldBack = 0;
    const DWORD key = peer ? static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(peer)) : ServerPeer;
    if (!TakeLogLine(RefusalBudget, key, &heldBack))
        return;
    // vsnprintf cuts a longer message at 255 characters and still ends it with a 0.
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (heldBack)
        D2String::LogMsg("%s (%lu lines of the same peer left out before)", line, static_cast<unsigned long>(heldBack));
    else
        D2String::LogMsg("%s", line);
}

unsigned StashRefusalCount() { return Refusals; }
