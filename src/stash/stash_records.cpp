// The game records the stash reads, at their fixed offsets.
#include "stash/stash_types.h"

// The result points into the player data itself, so writes through it change the record, and it
// must not be kept past that record's release.
StashPlayerData* GetStashData(UnitAny* ptChar)
{
    if (!ptChar || RecordField<DWORD>(ptChar, rec::UnitType) != rec::PlayerUnit)
        return nullptr;
    BYTE* playerData = RecordField<BYTE*>(ptChar, rec::UnitData);
    return playerData ? reinterpret_cast<StashPlayerData*>(playerData + rec::PlayerStash) : nullptr;
}

Inventory* CharInventory(UnitAny* ptChar)
{
    return ptChar ? RecordField<Inventory*>(ptChar, rec::UnitInventory) : nullptr;
}

GameStruct* CharGame(UnitAny* ptChar)
{
    return ptChar ? RecordField<GameStruct*>(ptChar, rec::UnitGame) : nullptr;
}

void* CharPool(UnitAny* ptChar)
{
    GameStruct* game = CharGame(ptChar);
    return game ? RecordField<void*>(game, rec::GamePool) : nullptr;
}

// The name is the start of the player data, so the record's pointer serves as the text without a
// copy.
const char* CharName(UnitAny* ptChar)
{
    if (!ptChar || RecordField<DWORD>(ptChar, rec::UnitType) != rec::PlayerUnit)
        return nullptr;
    return RecordField<const char*>(ptChar, rec::UnitData);
}

// Neither the item nor its data is checked for null here or in SetNextLinked; callers must pass an
// item that has data.
UnitAny* NextLinked(UnitAny* item)
{
    BYTE* data = RecordField<BYTE*>(item, rec::UnitData);
    return RecordField<UnitAny*>(data, rec::ItemNext);
}

void SetNextLinked(UnitAny* item, UnitAny* next)
{
    BYTE* data = RecordField<BYTE*>(item, rec::UnitData);
    *reinterpret_cast<UnitAny**>(data + rec::ItemNext) = next;
}
