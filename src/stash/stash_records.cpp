// The game records the stash reads, at their fixed offsets.
#include "stash/stash_types.h"

#include "stash/extended_records.h"

StashPlayerData* GetStashData(UnitAny* ptChar)
{
    if (!ptChar || RecordField<DWORD>(ptChar, unit_record::Type) != unit_type::Player)
        return nullptr;
    BYTE* playerData = RecordField<BYTE*>(ptChar, unit_record::Data);
    // Only a record the stash's allocation made has the extension behind the game's bytes.
    if (!playerData || !HasExtendedRecord(playerData))
        return nullptr;
    // This points into the player data itself, so writes through it change the record, and it is
    // valid only as long as that record.
    return reinterpret_cast<StashPlayerData*>(playerData + player_data::Stash);
}

Inventory* CharInventory(UnitAny* ptChar)
{
    return ptChar ? RecordField<Inventory*>(ptChar, unit_record::Inventory) : nullptr;
}

GameStruct* CharGame(UnitAny* ptChar)
{
    return ptChar ? RecordField<GameStruct*>(ptChar, unit_record::Game) : nullptr;
}

void* CharPool(UnitAny* ptChar)
{
    // CharGame answers null for a null unit, so the one test below covers both cases.
    GameStruct* game = CharGame(ptChar);
    return game ? RecordField<void*>(game, game_record::Pool) : nullptr;
}

const char* CharName(UnitAny* ptChar)
{
    if (!ptChar || RecordField<DWORD>(ptChar, unit_record::Type) != unit_type::Player)
        return nullptr;
    // The data pointer itself is the name, since the text starts at offset 0; nothing is copied.
    return RecordField<const char*>(ptChar, unit_record::Data);
}

// The item must exist and have item data: neither is checked.
UnitAny* NextLinked(UnitAny* item)
{
    BYTE* data = RecordField<BYTE*>(item, unit_record::Data);
    return RecordField<UnitAny*>(data, item_data::Next);
}

// Changes this one link only; the caller has to keep the rest of the chain whole.
void SetNextLinked(UnitAny* item, UnitAny* next)
{
    BYTE* data = RecordField<BYTE*>(item, unit_record::Data);
    *reinterpret_cast<UnitAny**>(data + item_data::Next) = next;
}
