/*
 * Reads the hardcore and expansion bits from the status of a player's client, and gives the
 * wording for such bits.
 */
#include "stash/character_kind.h"

#include "stash/stash_types.h"

bool CharacterKindOf(UnitAny* ptChar, BYTE& kind)
{
    // Set before the checks, so a caller that gets false still finds 0 here.
    kind = 0;
    if (!ptChar || RecordField<DWORD>(ptChar, unit_record::Type) != unit_type::Player)
        return false;
    const BYTE* playerData = RecordField<const BYTE*>(ptChar, unit_record::Data);
    const BYTE* client = playerData ? RecordField<const BYTE*>(playerData, player_data::NetClient) : nullptr;
    if (!client)
        return false;
    // Other status bits are dropped: 0x2C gives 0x24, hardcore expansion.
    kind = static_cast<BYTE>(RecordField<WORD>(client, net_client::CharacterStatus) & KindBits);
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
