// The hooks that keep the game's own code consistent with the pages: its walks over a unit's items go on
// through the pages, a stash item the game is about to act on is brought onto the current page, and a
// character entering a game is shown its row.
#include "host/modules.h"
#include "patch/site_changes.h"
#include "stash/stash_data_sites.h"
#include "stash/pages.h"
#include "stash/stash_game_hooks.h"
#include "stash/stash_types.h"
#include "stash/update_messages.h"

namespace {

bool GameFlagSet(UnitAny* ptChar)
{
    GameStruct* game = CharGame(ptChar);
    return game && RecordField<DWORD>(game, rec::GameFlag) != 0;
}

// The first item of the row's first page that holds any; the page gives its list up.
UnitAny* TakeFirstList(Stash* row)
{
    for (Stash* page = row; page; page = page->nextStash) {
        if (UnitAny* first = page->ptListItem) {
            page->ptListItem = nullptr;
            return first;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" UnitAny* __stdcall NextItemAcrossPages(UnitAny* ptChar, UnitAny* item)
{
    if (UnitAny* next = D2Common::D2GetNextInventoryItem(item))
        return next;
    StashPlayerData* data = GetStashData(ptChar);
    if (!data)
        return nullptr;
    if (UnitAny* first = TakeFirstList(data->selfStash))
        return first;
    UnitAny* first = TakeFirstList(data->sharedStash);
    return first && RecordField<DWORD>(first, rec::UnitType) == rec::ItemUnit ? first : nullptr;
}

extern "C" void __stdcall ItemOnOtherPage(UnitAny* item, UnitAny* ptChar)
{
    if (!item || !GameFlagSet(ptChar) || D2Common::D2GetItemPage(item) != StashItemPage)
        return;
    if (Stash* page = FindStashOfItem(ptChar, item))
        GoToStash(ptChar, page);
}

extern "C" void __stdcall OnEnterGame(UnitAny* ptChar)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data)
        return;
    if (GameFlagSet(ptChar)) {
        data->extFlags = ShowSharedOnEntry ? data->extFlags | ExtShowShared : data->extFlags & ~ExtShowShared;
        GoToStash(ptChar, ShowSharedOnEntry ? data->sharedStash : data->selfStash);
    }
    SendStashUpdate(ptChar, StashEnterUpdate, data->reserved, 0, 0);
}

void InstallStashDataHooks()
{
    const DWORD targets[] = {STASH_DATA_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    const DWORD routines[] = {STASH_DATA_SITE_ROUTINES(SITE_ROUTINE_ADDRESS)};
    ApplySiteChanges(stash_data_sites::Changes, targets, routines);
}
