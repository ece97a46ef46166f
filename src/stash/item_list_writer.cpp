#include "stash/item_list_writer.h"

#include <cstring>
#include <utility>

#include "host/game_records.h"
#include "host/modules.h"
#include "stash/save_file.h"
#include "stash/stash_types.h"

namespace {

constexpr DWORD ScratchSize = 0x2000;
constexpr DWORD LeftHand = 4;
constexpr DWORD RightHand = 5;
constexpr int EquippedNodePage = 3;
constexpr DWORD HirelingPet = 7;

using ItemListWriter = int(__fastcall*)(BYTE*, Inventory*, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD);

bool Loaded(UnitAny* player)
{
    StashPlayerData* data = GetStashData(player);
    return data && (data->extFlags & ExtLoaded);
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
    if (!player || RecordField<DWORD>(player, unit_record::Type) != unit_type::Player || !Loaded(player))
        return false;
    // A dead hireling keeps its items, and the game keeps them in this list for its revival: the
    // extended file holds only a living hireling's (D2GetPlayerPet answers none for a dead one), and not
    // even those while it keeps another hireling's items (two lists would share one hireling's places).
    return D2Game::D2GetPlayerPet && D2Game::D2GetPlayerPet(player, HirelingPet, 1, game) == owner &&
           !KeepsItemsOfAnAbsentHireling(player);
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

    // The cursor item too lives in the extended file only (its cursor block): an item in both files would
    // come back twice from a pair of files written at two moments.
    buffer[2] = 0;
    buffer[3] = 0;
    return 4;
}
