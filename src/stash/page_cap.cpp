/*
 * Measures a row of stash pages by walking its links, and logs refused requests until a
 * process-wide counter passes its limit.
 */
#include "stash/page_cap.h"

#include <cstdarg>
#include <cstdio>

#include "messages/d2string.h"

namespace {
unsigned Refusals = 0;
}

DWORD RowPageCount(const Stash* head)
{
    DWORD count = 0;
    for (; head; head = head->nextStash)
        ++count;
    return count;
}

void LogStashRefusal(const char* format, ...)
{
    ++Refusals;
    if (Refusals > StashRefusalLines + 1)
        return;
    // With the limit at 200, refusal 201 writes this closing line and later ones are merely
    // counted.
    if (Refusals == StashRefusalLines + 1) {
        D2String::LogMsg("stash: further refused requests are not logged");
        return;
    }
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    D2String::LogMsg("%s", line);
}

unsigned StashRefusalCount() { return Refusals; }
