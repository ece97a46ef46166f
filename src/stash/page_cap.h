#pragma once
// The most pages one row of a character may hold, on the server and in the client's mirror. A client
// names any 32-bit page number in its swap commands and the server makes the row reach it; without a cap
// one message could make the server create pages until memory runs out. Three main indexes of 100 pages:
// past anything the buttons reach on the personal row (0 to 99), and position 261 still reachable.
#include "stash/stash_types.h"

constexpr DWORD StashPagesPerRowCap = 300;

// The number of pages of the row that starts at head.
DWORD RowPageCount(const Stash* head);

// A load-log line for a stash request refused (a page past the cap, a command without effect), on behalf
// of its peer: the character whose client asked, on the server, or null for the server, on the client.
// Peers choose how often they ask, so each may write StashRefusalLinesPerSecond lines a second (and all
// together StashRefusalLinesInAll): one can neither fill the disk nor keep the others' refusals out of the
// log. The lines a peer had held back are counted in its next line.
constexpr unsigned StashRefusalLinesPerSecond = 10;
constexpr unsigned StashRefusalLinesInAll = 100;
void LogStashRefusal(const void* peer, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
unsigned StashRefusalCount();  // refusals seen by this process, logged or not
