// Page records and the page switch: the current page's items live in the inventory on item page 4, every
// other page keeps its items on its own list, relinked through the items' own next links (no copies).
#include "stash/pages.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "host/modules.h"
#include "stash/page_cap.h"

namespace {

constexpr char Source[] = "m_MultiPages_D2StashFunctions";
constexpr DWORD LastNumber = 0xFFFFFFFF;
constexpr DWORD AddItemRecord = 0x0C;

DWORD ItemX(UnitAny* item)
{
    BYTE* path = RecordField<BYTE*>(item, unit_record::Path);
    return path ? RecordField<DWORD>(path, path_record::X) : 0;
}

DWORD ItemY(UnitAny* item)
{
    BYTE* path = RecordField<BYTE*>(item, unit_record::Path);
    return path ? RecordField<DWORD>(path, path_record::Y) : 0;
}

// A chain of items built in order, through the items' next links.
struct ItemChain {
    // Append clears the item's own link first, so the chain ends in null after every step and an
    // old link cannot drag in the rest of the list the item came from. A caller walking that old
    // list must read the next item before it appends.
    UnitAny* first = nullptr;
    UnitAny* last = nullptr;
    void Append(UnitAny* item)
    {
        SetNextLinked(item, nullptr);
        if (last)
            SetNextLinked(last, item);
        else
            first = item;
        last = item;
    }
};

// list followed by more (either may be null).
UnitAny* Joined(UnitAny* list, UnitAny* more)
{
    if (!list)
        return more;
    UnitAny* end = list;
    // The walk to the end keeps the items already on list in front; joining A, B with C gives A,
    // B, C, and a null more leaves list as it was.
    while (NextLinked(end))
        end = NextLinked(end);
    SetNextLinked(end, more);
    return list;
}

}  // namespace

DWORD (*const SelectStashRoutine)(UnitAny*, Stash*, PageChange, StashSide) = &SelectStash;

Stash* LastStash(Stash* page)
{
    if (!page)
        return nullptr;
    while (page->nextStash)
        page = page->nextStash;
    return page;
}

namespace {

// tail: the row's last page when the caller knows it (a load appending page after page), else null.
Stash* AppendStash(UnitAny* ptChar, DWORD isShared, bool capped, Stash* tail)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data)
        return nullptr;
    Stash*& head = isShared ? data->sharedStash : data->selfStash;
    DWORD& counter = isShared ? data->nextSharedId : data->nextSelfId;
    // Every page of a row took its number from the row's counter, and pages are never removed one by one:
    // the counter is at least the row's page count, and the check costs no walk of a long shared row.
    if (capped && counter >= RowPageCap(isShared)) {
        const char* name = CharName(ptChar);
        LogStashRefusal(ptChar, "stash: row %u of character %.15s holds %u pages, no page is added", isShared ? 1u : 0u,
                        name ? name : "", static_cast<unsigned>(RowPageCap(isShared)));
        return nullptr;
    }
    const DWORD number = counter++;
    Fog::D2Assert(number == LastNumber, "Too much stash", Source, __LINE__);
    Stash* page = static_cast<Stash*>(std::calloc(1, sizeof(Stash)));
    Fog::D2Assert(page == nullptr, "Error on stash allocation.", Source, __LINE__);
    if (!page)
        return nullptr;
    page->id = number;
    page->flags = isShared ? StashShared : 0;
    Stash* last = tail && !tail->nextStash ? tail : LastStash(head);
    page->previousStash = last;
    if (last)
        last->nextStash = page;
    else
        head = page;
    return page;
}

}  // namespace

Stash* NewStash(UnitAny* ptChar, DWORD isShared, Stash* tail)
{
    return AppendStash(ptChar, isShared, true, tail);
}

// The cap bounds what clients ask for. The pages of a save file (bounded by the file's size) and a page for
// stash items that would otherwise be on no page are made past it: refusing them would lose items.
Stash* NewStashPastCap(UnitAny* ptChar, DWORD isShared, Stash* tail)
{
    return AppendStash(ptChar, isShared, false, tail);
}

UnitAny* TakeStashItems(UnitAny* ptChar)
{
    Inventory* inventory = CharInventory(ptChar);
    if (!inventory)
        return nullptr;
    UnitAny* taken = nullptr;
    UnitAny* item = D2Common::D2GetFirstInventoryItem(inventory);
    while (item) {
        UnitAny* next = D2Common::D2GetNextInventoryItem(item);
        if (D2Common::D2GetItemPage(item) == StashItemPage) {
            BYTE* data = RecordField<BYTE*>(item, unit_record::Data);
            const BYTE nodePage = data[item_data::NodePage];
            UnitAny* removed = D2Common::D2InvRemoveItem(inventory, item);
            if (removed) {
                RecordField<BYTE*>(removed, unit_record::Data)[item_data::NodePage] = nodePage;
                SetNextLinked(removed, taken);
                taken = removed;
            }
        }
        item = next;
    }
    return taken;
}

DWORD SelectStash(UnitAny* ptChar, Stash* target, PageChange change, StashSide side)
{
    bool swap = change == PageChange::SwapContents;
    const DWORD onClient = side == StashSide::Client ? 1 : 0;
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !target || target == data->currentStash)
        return 0;
    Stash* current = data->currentStash;
    Fog::D2Assert(current && current->ptListItem, "ERROR : currentStash isn't empty (ptListItem != NULL)",
                  Source, __LINE__);
    if (!current)
        swap = false;  // with no current page there is nothing to exchange with: the target becomes current
    UnitAny* left = TakeStashItems(ptChar);

    // The target's items, in list order; one the game cannot place stays on a page that is not current.
    Inventory* inventory = CharInventory(ptChar);
    ItemChain refused;
    for (UnitAny* item = target->ptListItem; item;) {
        UnitAny* next = NextLinked(item);
        if (!inventory || !D2Common::D2InvAddItem(inventory, item, ItemX(item), ItemY(item), AddItemRecord,
                                                  onClient, StashItemPage))
            refused.Append(item);
        item = next;
    }
    target->ptListItem = nullptr;
    UnitAny* offPage = Joined(left, refused.first);

    if (swap) {
        target->ptListItem = offPage;
    } else {
        data->currentStash = target;
        if (current) {
            current->ptListItem = offPage;
        } else if (offPage) {
            // Stash items that were on no page: a page of their own at the personal row's end.
            Stash* holder = NewStashPastCap(ptChar, PersonalRow);
            if (holder)
                holder->ptListItem = offPage;
        }
    }
    data->currentStash->ptListItem = nullptr;
    return 1;
}

PageShown ShowPage(UnitAny* ptChar, Stash* target)
{
    if (!target)
        return {};
    SelectStash(ptChar, target, PageChange::MakeCurrent, StashSide::Server);
    return CurrentPageShown(ptChar);
}

PageShown CurrentPageShown(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return {};
    return {data->currentStash, false};
}

PageShown MarkPage(UnitAny* ptChar, DWORD level)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return {};
    DWORD& flags = data->currentStash->flags;
    flags &= ~(StashIndex | StashMainIndex);
    if (level > 0)
        flags |= StashIndex;
    if (level == 2)
        flags |= StashMainIndex;
    return CurrentPageShown(ptChar);
}

// Opens an empty page right after the current one. In a row P1 P2 P3 with P2 current, P4 is added
// and takes P3's contents, then P3 is emptied and returned. Ids stay with their page records, and
// the current page and its items in the inventory are untouched.
Stash* InsertPage(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return nullptr;
    Stash* current = data->currentStash;
    // A null here, as at the cap, ends the call before any contents have moved.
    Stash* last = NewStash(ptChar, current->flags & StashShared);
    if (!last)
        return nullptr;
    // Contents move one place towards the row's end: names and lists change owner, nothing is copied.
    for (Stash* page = last; page != current->nextStash; page = page->previousStash) {
        Stash* before = page->previousStash;
        page->flags = before->flags;
        page->name = before->name;
        page->ptListItem = before->ptListItem;
    }
    Stash* inserted = current->nextStash;
    inserted->flags &= ~(StashIndex | StashMainIndex);
    // Cleared, not freed: the page after this one now owns the name and the list, unless this is
    // the newly added page, which had neither.
    inserted->name = nullptr;
    inserted->ptListItem = nullptr;
    return inserted;
}

bool DeletePage(UnitAny* ptChar, StashSide side)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash || FirstStashItem(ptChar))
        return false;
    Stash* current = data->currentStash;
    std::free(current->name);  // the deleted page's own name; every other name only changes owner
    current->name = nullptr;
    Stash* next = current->nextStash;
    if (!next) {
        current->flags &= ~(StashIndex | StashMainIndex);
        return true;
    }
    current->flags = next->flags;
    current->name = next->name;
    next->name = nullptr;
    if (next->ptListItem)
        SelectStash(ptChar, next, PageChange::SwapContents, side);
    // What the game could not place on the current page came back to next's list; it must not be
    // overwritten by the close-up below, so it goes to the row's last page, which is emptied.
    UnitAny* unplaced = next->ptListItem;
    next->ptListItem = nullptr;
    Stash* page = next;
    for (; page->nextStash; page = page->nextStash) {
        Stash* after = page->nextStash;
        page->flags = after->flags;
        page->name = after->name;
        page->ptListItem = after->ptListItem;
    }
    page->flags &= ~(StashIndex | StashMainIndex);
    page->name = nullptr;
    page->ptListItem = unplaced;
    return true;
}

// Null or empty text removes the name, and a failed allocation leaves the page unnamed. The old
// name is freed before text is read, so text must not point into it.
void RenamePage(UnitAny* ptChar, const char* text)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return;
    Stash* current = data->currentStash;
    std::free(current->name);
    current->name = nullptr;
    if (!text || !*text)
        return;
    const std::size_t length = std::strlen(text);
    current->name = static_cast<char*>(std::malloc(length + 1));
    if (current->name)
        std::memcpy(current->name, text, length + 1);
}

PageShown SwapPageContents(UnitAny* ptChar, Stash* current, Stash* target)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !current || !target || target == data->currentStash)
        return {};
    SelectStash(ptChar, target, PageChange::SwapContents, StashSide::Server);
    return {target, true};
}

PageShown SwapContentsWithPageNumber(UnitAny* ptChar, DWORD number, SwapRow row)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !data->currentStash)
        return {};
    const DWORD shared = (data->currentStash->flags & StashShared) ^ (row == SwapRow::Other ? StashShared : 0);
    Stash* page = shared ? data->sharedStash : data->selfStash;
    if (!page)
        page = NewStash(ptChar, shared);
    for (DWORD step = 0; page && step < number; ++step) {
        if (!page->nextStash)
            NewStash(ptChar, shared, page);
        page = page->nextStash;
    }
    return SwapPageContents(ptChar, data->currentStash, page);
}

UnitAny* FirstStashItem(UnitAny* ptChar)
{
    Inventory* inventory = CharInventory(ptChar);
    if (!inventory)
        return nullptr;
    for (UnitAny* item = D2Common::D2GetFirstInventoryItem(inventory); item;
         item = D2Common::D2GetNextInventoryItem(item))
        if (D2Common::D2GetItemPage(item) == StashItemPage)
            return item;
    return nullptr;
}

// The row must be given because the two rows number their pages separately, so the same id can
// occur in both.
Stash* FindStash(UnitAny* ptChar, DWORD isShared, DWORD id)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data)
        return nullptr;
    for (Stash* page = isShared ? data->sharedStash : data->selfStash; page; page = page->nextStash)
        if (page->id == id)
            return page;
    return nullptr;
}

bool IsEmptyPage(UnitAny* ptChar, const Stash* page)
{
    if (page->ptListItem || (page->flags & StashIndex) || (page->name && page->name[0]))
        return false;
    StashPlayerData* data = GetStashData(ptChar);
    return !(data && page == data->currentStash && FirstStashItem(ptChar));
}

bool IsEmptyFrom(UnitAny* ptChar, Stash* page)
{
    for (; page; page = page->nextStash)
        if (!IsEmptyPage(ptChar, page))
            return false;
    return true;
}

Stash* FindStashOfItem(UnitAny* ptChar, UnitAny* item)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !item)
        return nullptr;
    Inventory* inventory = CharInventory(ptChar);
    for (Stash* row : {data->selfStash, data->sharedStash}) {
        for (Stash* page = row; page; page = page->nextStash) {
            if (page == data->currentStash) {
                // The inventory also holds items that are not in the stash, so a match counts only
                // on the stash item page.
                for (UnitAny* entry = inventory ? D2Common::D2GetFirstInventoryItem(inventory) : nullptr; entry;
                     entry = D2Common::D2GetNextInventoryItem(entry))
                    if (D2Common::D2UnitIsItem(entry) == item && D2Common::D2GetItemPage(entry) == StashItemPage)
                        return page;
            } else {
                for (UnitAny* entry = page->ptListItem; entry; entry = NextLinked(entry))
                    if (D2Common::D2UnitIsItem(entry) == item)
                        return page;
            }
        }
    }
    return nullptr;
}

void ReleaseStashRows(UnitAny* ptChar)
{
    if (StashPlayerData* data = GetStashData(ptChar))
        ReleaseStashPages(data);
}

void ReleaseStashPages(StashPlayerData* data)
{
    // Pointers to the heads, so that the loop can clear the fields themselves after freeing each
    // row.
    for (Stash** head : {&data->selfStash, &data->sharedStash}) {
        for (Stash* page = *head; page;) {
            Stash* next = page->nextStash;
            std::free(page->name);
            std::free(page);
            page = next;
        }
        *head = nullptr;
    }
    // It pointed at one of the pages just freed.
    data->currentStash = nullptr;
}
