#include "stash/character_kind.h"

#include "stash/stash_types.h"

bool CharacterKindOf(UnitAny* ptChar, BYTE& kind)
{
    kind = 0;
    if (!ptChar || RecordField<DWORD>(ptChar, rec::UnitType) != rec::PlayerUnit)
        return false;
    const BYTE* playerData = RecordField<const BYTE*>(ptChar, rec::UnitData);
    const BYTE* client = playerData ? RecordField<const BYTE*>(playerData, rec::PlayerNetClient) : nullptr;
    if (!client)
        return false;
    kind = static_cast<BYTE>(RecordField<WORD>(client, rec::ClientCharacterStatus) & KindBits);
    return true;
}

const char* KindWords(BYTE kind)
{
    switch (kind & KindBits) {
    case StatusHardcore | StatusExpansion: return "hardcore expansion";
    case StatusHardcore: return "hardcore classic";
    case StatusExpansion: return "softcore expansion";
    default: return "softcore classic";
    }
}
