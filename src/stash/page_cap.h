#pragma once
// The most pages one row of a character may hold, on the server and in the client's mirror. A client
// names any 32-bit page number in its swap commands and the server makes the row reach it; without a cap
// one message could make the server create pages until memory runs out.
#include "stash/row_load_bound.h"
#include "stash/shared_file.h"
#include "stash/stash_types.h"

// The personal row: three main indexes of 100 pages, past anything the buttons reach on it (0 to 99), and
// position 261 still reachable.
constexpr DWORD StashPagesPerRowCap = 300;
// The shared row has no cap of its own: as many pages as its file's bound holds, each page with all a
// client can give it besides items (a name of 15 characters, its flags), once room is left for what else a
// file holds: 64 KiB for the headers and, where the shared row stays in the character's own file, the
// personal row at its cap, each page with 40 items of 800 bytes. A client's pages then cost the server no
// more than a file a load accepts does, and a save of them stays within the bound.
constexpr DWORD LargestItemlessPageBytes = 26;  // "ST", the flags, 15 characters and their 0, "JM", a count of 0
constexpr DWORD FullPersonalRowBytes = StashPagesPerRowCap * (LargestItemlessPageBytes + 40 * 800);
// Rounded down to whole main indexes of 100 pages: the row's last page ends one (918,500 pages).
constexpr DWORD SharedPagesPerRowCap =
    (SharedFileMaxSize - FullPersonalRowBytes - 0x10000) / LargestItemlessPageBytes / 100 * 100;
static_assert(SharedPagesPerRowCap > StashPagesPerRowCap, "the shared row reaches past the personal row");

// The most pages a load makes of one row. No save writes a row past its cap, but a row at the cap gains a
// page at each load whose game file held stash items (their page at the row's end), and the folder's shared
// row takes in the shared pages each character's older file carried. Each bound leaves room for those;
// a row announcing more was not written by this plug-in and its file is refused whole, so a file within
// the size bound cannot make a load allocate for millions of pages.
static_assert(PersonalRowLoadBound > StashPagesPerRowCap && SharedRowLoadBound > SharedPagesPerRowCap,
              "every row a save writes loads again");
inline DWORD RowLoadBound(DWORD isShared) { return isShared ? SharedRowLoadBound : PersonalRowLoadBound; }

// The shared row's cap in force, SharedPagesPerRowCap. Only a proof lowers it, to play most of its sessions
// against a shorter row (its checks walk every row after every word).
extern DWORD SharedRowPageCapInForce;
// The cap of the personal row (isShared 0) or of the shared row.
inline DWORD RowPageCap(DWORD isShared) { return isShared ? SharedRowPageCapInForce : StashPagesPerRowCap; }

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
