/*
 * Sets an item's quantity stat to 0 and sends the change to the local player's client, once a
 * chain of checks has passed. Both writes come last, so a return of 1 means nothing was changed.
 */
#include "features/game_item.h"

#include "host/game_records.h"
#include "host/modules.h"

namespace {

constexpr DWORD StatQuantity = 70;
constexpr DWORD ItemTypeNeverReset = 18;

}  // namespace

extern "C" int __stdcall ResetStackQuantity(DWORD value, UnitAny* item)
{
    if (value == 0 || item == nullptr)
        return 1;
    if (D2Common::D2ITEMS_GetItemType(item) == ItemTypeNeverReset)
        return 1;
    ItemBIN* text = D2Common::D2GetItemTxt(RecordField<DWORD>(item, unit_record::Class));
    if (text == nullptr)
        return 1;
    BYTE stackByte = RecordField<BYTE>(text, item_text::StackByte);
    if (stackByte == 0)
        return 1;
    // Quantity 1 gives 0 and is left alone; 2 gives 1 and goes on.
    int remaining = static_cast<int>(D2Common::D2GetUnitStat(item, StatQuantity, 0)) - 1;
    if (remaining <= 0)
        return 1;
    if (stackByte == 1)
        return 1;

    // The client is looked up before the stat is touched, so the quantity is not zeroed without a
    // client to tell.
    UnitAny* player = *D2Client::ptPlayerClient;
    if (player == nullptr)
        return 1;
    const void* playerData = RecordField<const void*>(player, unit_record::Data);
    if (playerData == nullptr)
        return 1;
    NetClient* client = RecordField<NetClient*>(playerData, player_data::NetClient);
    if (client == nullptr)
        return 1;

    D2Common::D2SetUnitStat2(item, StatQuantity, 0, 0);
    D2Game::D2UpdateClientItemStat(client, item, 1, StatQuantity, 0);
    return 0;
}
