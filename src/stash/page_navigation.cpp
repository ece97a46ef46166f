// Navigation over the shown row (extFlags bit 2: shared, else personal). Every move ends in GoToStash,
// made only when the page found is not the current one.
#include "stash/page_updates.h"
#include "stash/pages.h"

namespace {

// A null page, as before the row's head or when no page could be made, leaves the character where
// it is.
void SwitchTo(UnitAny* ptChar, StashPlayerData* data, Stash* page)
{
    if (page && page != data->currentStash)
        GoToStash(ptChar, page);
}

Stash* ShownRow(StashPlayerData* data)
{
    return (data->extFlags & ExtShowShared) ? data->sharedStash : data->selfStash;
}

// Only the personal row ends at maxSelfPages; for a shared page this is false whatever its id.
bool IsLastSelfPage(const Stash* page)
{
    return !(page->flags & StashShared) && page->id >= maxSelfPages;
}

// The page after page, made at the end of page's own row when there is none.
Stash* NextOrNew(UnitAny* ptChar, Stash* page)
{
    return page->nextStash ? page->nextStash : NewStash(ptChar, page->flags & StashShared, page);
}

// Steps one page ahead first, so that a repeated press does not find the index it stands on. Then
// it takes the nearest page marked with bit or, with none marked, goes on to the last page of a
// block of step pages, making pages as needed. With a step of 10, id 12 leads to 19, and 19 leads
// to 29.
void ForwardIndex(UnitAny* ptChar, DWORD bit, DWORD step)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return;
    NextPage(ptChar);
    Stash* found = nullptr;
    for (Stash* page = data->currentStash; page && !found; page = page->nextStash)
        if (page->flags & bit)
            found = page;
    if (!found) {
        Stash* page = data->currentStash;
        // If a page cannot be made, page becomes null and the character stays where NextPage
        // brought it.
        while (page && (page->id + 1) % step != 0 && !IsLastSelfPage(page))
            page = NextOrNew(ptChar, page);
        found = page;
    }
    SwitchTo(ptChar, data, found);
}

// The mirror of ForwardIndex, except that it makes no pages and stops at the row's head. With a
// step of 10 and no marks, id 12 leads to 9, and id 5 to the first page.
void BackwardIndex(UnitAny* ptChar, DWORD bit, DWORD step)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return;
    PreviousPage(ptChar);
    Stash* found = nullptr;
    for (Stash* page = data->currentStash; page && !found; page = page->previousStash)
        if (page->flags & bit)
            found = page;
    if (!found) {
        Stash* page = data->currentStash;
        while (page->previousStash && (page->id + 1) % step != 0)
            page = page->previousStash;
        found = page;
    }
    SwitchTo(ptChar, data, found);
}

}  // namespace

void PreviousPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (data && data->currentStash)
        SwitchTo(ptChar, data, data->currentStash->previousStash);
}

void NextPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash || IsLastSelfPage(data->currentStash))
        return;
    SwitchTo(ptChar, data, NextOrNew(ptChar, data->currentStash));
}

void NextIndex(UnitAny* ptChar) { ForwardIndex(ptChar, StashIndex, nbPagesPerIndex); }
void NextMainIndex(UnitAny* ptChar) { ForwardIndex(ptChar, StashMainIndex, nbPagesPerIndex2); }
void PreviousIndex(UnitAny* ptChar) { BackwardIndex(ptChar, StashIndex, nbPagesPerIndex); }
void PreviousMainIndex(UnitAny* ptChar) { BackwardIndex(ptChar, StashMainIndex, nbPagesPerIndex2); }

void FirstPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (data)
        SwitchTo(ptChar, data, ShownRow(data));
}

void LastNonEmptyPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data)
        return;
    Stash* found = ShownRow(data);
    // The current page's items are in the inventory, so its ptListItem alone cannot tell whether
    // it is empty. With nothing in the row, found stays the first page.
    for (Stash* page = ShownRow(data); page; page = page->nextStash)
        if (page->ptListItem || (page == data->currentStash && FirstStashItem(ptChar)))
            found = page;
    SwitchTo(ptChar, data, found);
}

void FirstSelfPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->selfStash || data->selfStash == data->currentStash)
        return;
    // Changed before the move, because the update GoToStash sends carries extFlags.
    data->extFlags &= ~ExtShowShared;
    GoToStash(ptChar, data->selfStash);
}

void FirstSharedPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->sharedStash || data->sharedStash == data->currentStash)
        return;
    // ShownRow reads this bit, so FirstPage and LastNonEmptyPage work on the shared row from here
    // on.
    data->extFlags |= ExtShowShared;
    GoToStash(ptChar, data->sharedStash);
}
