#pragma once
// Stash pages: creating, selecting, navigating, editing and finding the pages of a character's two rows.
// The current page's items are in the inventory on item page 4; every other page holds its items on its
// own list. Server side unless said otherwise; the client keeps a mirror through the same functions.
#include "stash/stash_types.h"

// tail, when given, is the row's last page: appending page after page then costs no walk of the row.
Stash* NewStash(UnitAny* ptChar, DWORD isShared, Stash* tail = nullptr);
// NewStash without the page cap: for the pages of a save file and for stash items that would otherwise be
// on no page.
Stash* NewStashPastCap(UnitAny* ptChar, DWORD isShared, Stash* tail = nullptr);
// What SelectStash does with the target: it becomes the current page, or it takes the current page's
// items and stays where it is (the current page then holds the target's).
enum class PageChange : DWORD { MakeCurrent = 0, SwapContents = 1 };
// Where the pages are: on the game server, or in the client's mirror (D2InvAddItem's client flag).
enum class StashSide : DWORD { Server = 0, Client = 1 };
DWORD SelectStash(UnitAny* ptChar, Stash* target, PageChange change, StashSide side);
extern DWORD (*const SelectStashRoutine)(UnitAny*, Stash*, PageChange, StashSide);  // always SelectStash

// What a page operation changed that the character's client must be told (stash/page_updates.h tells
// it): the page now shown, and whether it took the current page's contents by a swap; no page when the
// operation changed nothing the client shows.
struct PageShown {
    const Stash* page = nullptr;
    bool swapped = false;
};
// The target becomes the current page; the current page is shown even when it already was.
PageShown ShowPage(UnitAny* ptChar, Stash* target);
PageShown CurrentPageShown(UnitAny* ptChar);

void PreviousPage(UnitAny* ptChar);
void NextPage(UnitAny* ptChar);
void PreviousIndex(UnitAny* ptChar);
void NextIndex(UnitAny* ptChar);
void PreviousMainIndex(UnitAny* ptChar);
void NextMainIndex(UnitAny* ptChar);
void FirstPage(UnitAny* ptChar);
void LastNonEmptyPage(UnitAny* ptChar);
void FirstSelfPage(UnitAny* ptChar);
void FirstSharedPage(UnitAny* ptChar);

// The current page becomes a plain page (level 0), an index page (1) or a main index page (2).
PageShown MarkPage(UnitAny* ptChar, DWORD level);
Stash* InsertPage(UnitAny* ptChar);
bool DeletePage(UnitAny* ptChar, StashSide side);
void RenamePage(UnitAny* ptChar, const char* text);
// The current page's contents and the page's of that number in the same row or the other one.
// Which row a swap by number reaches: the current page's own, or the other one.
enum class SwapRow : DWORD { Same = 0, Other = 1 };
PageShown SwapContentsWithPageNumber(UnitAny* ptChar, DWORD number, SwapRow row);
PageShown SwapPageContents(UnitAny* ptChar, Stash* current, Stash* target);

UnitAny* FirstStashItem(UnitAny* ptChar);
Stash* LastStash(Stash* page);
Stash* FindStash(UnitAny* ptChar, DWORD isShared, DWORD id);
bool IsEmptyFrom(UnitAny* ptChar, Stash* page);
bool IsEmptyPage(UnitAny* ptChar, const Stash* page);  // no items, no index flag, no name
Stash* FindStashOfItem(UnitAny* ptChar, UnitAny* item);

// Takes every stash item (item page 4) out of the inventory, keeping its node page byte, and returns them
// chained through their next links, the last one found first.
UnitAny* TakeStashItems(UnitAny* ptChar);
// Releases every page and name of both rows and clears the heads (the items are the game's).
void ReleaseStashRows(UnitAny* ptChar);
// The same for an extension: every page and name of both rows freed, the row heads and current page cleared.
void ReleaseStashPages(StashPlayerData* data);
