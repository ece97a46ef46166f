#include "stash/stash_updates.h"

#include "features/custom_packets.h"
#include "host/modules.h"
#include "stash/page_cap.h"
#include "stash/pages.h"
#include "stash/stash_commands.h"

namespace {

UnitAny* LocalPlayer()
{
    return D2Client::ptPlayerClient ? *D2Client::ptPlayerClient : nullptr;
}

}  // namespace

void ApplyStashUpdate(DWORD number, DWORD flags, DWORD extFlags, PageChange change)
{
    if (!IsMultiPageStashInstalled())
        return;  // the custom messages alone: the client keeps no pages
    UnitAny* player = LocalPlayer();
    StashPlayerData* data = GetStashData(player);
    if (!data)
        return;
    const DWORD shared = flags & StashShared;
    Stash* page = FindStash(player, shared, number);
    if (!page) {
        if (number >= RowPageCap(shared)) {
            LogStashRefusal(nullptr, "stash: the server named page %lu of row %lu, past %lu pages, ignored", number, shared,
                            RowPageCap(shared));
            return;
        }
        // The client knows only the pages it was told about: the missing numbers up to this one are made,
        // each after the last.
        page = LastStash(shared ? data->sharedStash : data->selfStash);
        do
            page = NewStash(player, shared, page);
        while (page && page->id < number);
        if (!page)
            return;
    }
    page->flags = flags;
    SelectStash(player, page, change, StashSide::Client);
    data->extFlags = extFlags;
}

void ApplyStashName(const BYTE* message)
{
    if (!IsMultiPageStashInstalled())
        return;
    UnitAny* player = LocalPlayer();
    StashPlayerData* data = GetStashData(player);
    if (!data || !data->currentStash)
        return;
    char name[PageNameBytes + 1];
    CustomPacketPageName(message, name);
    name[PageNameBytes - 1] = '\0';  // 19 characters at most, whatever the 20 bytes hold
    RenamePage(player, name);
}
