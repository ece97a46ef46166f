#pragma once
// Stash pages: creating, selecting, navigating, editing and finding the pages of a character's two rows.
// The current page's items are in the inventory on item page 4; every other page holds its items on its
// own list. Server side unless said otherwise; the client keeps a mirror through the same functions.
#include "stash/stash_types.h"

Stash* NewStash(UnitAny* ptChar, DWORD isShared);
// NewStash without the page cap: for the pages of a save file and for stash items that would otherwise be
// on no page.
// tail, when given, is the row's last page: appending page after page then costs no walk of the row.
Stash* NewStashPastCap(UnitAny* ptChar, DWORD isShared, Stash* tail = nullptr);
DWORD SelectStash(UnitAny* ptChar, Stash* target, DWORD swap, DWORD onClient);
extern DWORD (*const SelectStashRoutine)(UnitAny*, Stash*, DWORD, DWORD);  // always SelectStash
void GoToStash(UnitAny* ptChar, Stash* target);
void UpdateClient(UnitAny* ptChar);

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

void SetPageFlags(UnitAny* ptChar, DWORD level);
Stash* InsertPage(UnitAny* ptChar);
bool DeletePage(UnitAny* ptChar, DWORD onClient);
void RenamePage(UnitAny* ptChar, const char* text);
void SwapWithPageNumber(UnitAny* ptChar, DWORD number, DWORD otherRow);
void SwapPages(UnitAny* ptChar, Stash* current, Stash* target);

UnitAny* FirstStashItem(UnitAny* ptChar);
Stash* LastStash(Stash* page);
Stash* FindStash(UnitAny* ptChar, DWORD isShared, DWORD id);
bool IsEmptyFrom(UnitAny* ptChar, Stash* page);
Stash* FindStashOfItem(UnitAny* ptChar, UnitAny* item);

// Takes every stash item (item page 4) out of the inventory, keeping its node page byte, and returns them
// chained through their next links, the last one found first.
UnitAny* TakeStashItems(UnitAny* ptChar);
// Releases every page and name of both rows and clears the heads (the items are the game's).
void ReleaseStashRows(UnitAny* ptChar);
// The same for an extension: every page and name of both rows freed, the row heads and current page cleared.
void ReleaseStashPages(StashPlayerData* data);
