/*
 * Joins the page operations to the client: a wrapper makes its change, receives the page to show,
 * and passes it to TellClient, which sends the updates. A result without a page sends nothing.
 */
#include "stash/page_updates.h"

#include "stash/update_messages.h"

void TellClient(UnitAny* ptChar, PageShown shown)
{
    const StashPlayerData* data = GetStashData(ptChar);
    if (!data || !shown.page)
        return;
    // A swap is told by the StashSwapped bit alone, and no name follows.
    if (shown.swapped) {
        SendStashUpdate(ptChar, StashPageUpdate, shown.page->id, shown.page->flags | StashSwapped, data->extFlags);
        return;
    }
    SendStashUpdate(ptChar, StashPageUpdate, shown.page->id, shown.page->flags, data->extFlags);
    // The name message carries no page number, so it follows the page update.
    SendStashName(ptChar, StashNameUpdate, shown.page->name);
}

void GoToStash(UnitAny* ptChar, Stash* target) { TellClient(ptChar, ShowPage(ptChar, target)); }
void UpdateClient(UnitAny* ptChar) { TellClient(ptChar, CurrentPageShown(ptChar)); }
void SetPageFlags(UnitAny* ptChar, DWORD level) { TellClient(ptChar, MarkPage(ptChar, level)); }
void SwapPages(UnitAny* ptChar, Stash* current, Stash* target)
{
    TellClient(ptChar, SwapPageContents(ptChar, current, target));
}
void SwapWithPageNumber(UnitAny* ptChar, DWORD number, SwapRow row)
{
    TellClient(ptChar, SwapContentsWithPageNumber(ptChar, number, row));
}
