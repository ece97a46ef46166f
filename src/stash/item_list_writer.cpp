#include "stash/item_list_writer.h"

#include <cstring>
#include <utility>

#include "host/game_records.h"
#include "host/modules.h"
#include "stash/stash_types.h"

extern "C" int __cdecl CallSaveItemToStream(UnitAny* item, BYTE* destination, DWORD room);  // player_data_stubs.S

namespace {

constexpr DWORD ScratchSize = 0x2000;
constexpr DWORD LeftHand = 4;
constexpr DWORD RightHand = 5;
constexpr int EquippedNodePage = 3;

using ItemListWriter = int(__fastcall*)(BYTE*, Inventory*, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD);

bool Loaded(UnitAny* player)
{
    StashPlayerData* data = GetStashData(player);
    return data && (data->extFlags & ExtLoaded);
}

// Writes item only when it is the cursor item of its owner inventory (an item held on a cursor may name
// none: then the list's own inventory): the bytes written, 0 for nothing, negative when the game could
// not write it.
int WriteIfOnCursor(UnitAny* item, Inventory* list, BYTE* buffer, DWORD room, DWORD& position)
{
    BYTE* itemData = RecordField<BYTE*>(item, unit_record::Data);
    Inventory* owner = itemData ? RecordField<Inventory*>(itemData, item_data::OwnerInventory) : nullptr;
    if (!owner)
        owner = list;
    if (D2Common::D2GetCursorItem(owner) != item)
        return 0;
    const int written = CallSaveItemToStream(item, buffer + position, room - position);
    if (written > 0)
        position += static_cast<DWORD>(written);
    return written;
}

}  // namespace

bool StripsItemList(Inventory* inventory)
{
    UnitAny* owner = inventory ? RecordField<UnitAny*>(inventory, inventory_record::Owner) : nullptr;
    if (!owner)
        return false;
    if (RecordField<DWORD>(owner, unit_record::Type) == unit_type::Player)
        return Loaded(owner);
    GameStruct* game = RecordField<GameStruct*>(owner, unit_record::Game);
    UnitAny* player = game ? D2Game::D2GetPlayerFromPet(game, owner, owner) : nullptr;
    return player && RecordField<DWORD>(player, unit_record::Type) == unit_type::Player && Loaded(player);
}

extern "C" int __fastcall SaveItemListCursorOnly(BYTE* buffer, Inventory* inventory, DWORD unit, DWORD game,
                                                 DWORD room, DWORD a4, DWORD a5, DWORD a6)
{
    if (!StripsItemList(inventory)) {
        auto gameWriter = reinterpret_cast<ItemListWriter>(D2Game::VD2SaveUnitToStream);
        return gameWriter(buffer, inventory, unit, game, room, a4, a5, a6);
    }
    if (room < 2)
        return 0;
    buffer[0] = 'J';
    buffer[1] = 'M';
    if (room < 4)
        return 2;
    const DWORD gameCount = D2Game::ADDR53260(inventory);
    buffer[2] = static_cast<BYTE>(gameCount);
    buffer[3] = static_cast<BYTE>(gameCount >> 8);
    // inventory is not null here: its owner decided the stripping

    // The hand items first go through the game's encoder, as its writer does: an item it cannot encode
    // fails the whole list.
    UnitAny* left = D2Common::D2GetItemByBodyLoc(inventory, LeftHand);
    UnitAny* right = D2Common::D2GetItemByBodyLoc(inventory, RightHand);
    auto firstHand = reinterpret_cast<UnitAny*(__stdcall*)(Inventory*)>(D2Common::ADDD10061);
    UnitAny* chosen = firstHand(inventory);
    UnitAny* hands[2] = {left, right};
    if (chosen && chosen != left)
        std::swap(hands[0], hands[1]);
    static BYTE scratch[ScratchSize];
    for (UnitAny* hand : hands)
        if (hand && D2Common::D2SaveItem(hand, scratch, ScratchSize, 1, 1, 0) < 0)
            return -1;

    DWORD position = 4;
    DWORD written = 0;
    UnitAny* cursor = D2Common::D2GetCursorItem(inventory);
    bool cursorWritten = false;
    auto pass = [&](UnitAny* item) {
        if (item == cursor && cursorWritten)
            return true;
        const int result = WriteIfOnCursor(item, inventory, buffer, room, position);
        if (result > 0) {
            ++written;
            cursorWritten = true;
        }
        return result >= 0;
    };
    for (UnitAny* item = D2Common::D2GetFirstInventoryItem(inventory); item;
         item = D2Common::D2GetNextInventoryItem(item)) {
        UnitAny* real = D2Common::D2UnitIsItem(item);
        if (!real)
            continue;
        const DWORD bodyLocation = D2Common::D2GetBodyloc(real);
        if (D2Common::D2GetItemNodePage(real) == EquippedNodePage &&
            (bodyLocation == LeftHand || bodyLocation == RightHand))
            continue;
        if (!pass(real))
            return -1;
    }
    for (UnitAny* hand : hands)
        if (hand && !pass(hand))
            return -1;
    if (cursor && RecordField<DWORD>(cursor, unit_record::Type) == unit_type::Item && !pass(cursor))
        return -1;

    // The count says what follows: the items written (the game's count less every item left out).
    buffer[2] = static_cast<BYTE>(written);
    buffer[3] = static_cast<BYTE>(written >> 8);
    return static_cast<int>(position);
}
