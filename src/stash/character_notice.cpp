// One chat line for the player of a character, through the game's own message to its client.
#include "stash/character_notice.h"

#include <cstdio>

#include "host/game_records.h"
#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/stash_types.h"

namespace {
constexpr BYTE SystemChat = 4;
}

void TellCharacter(UnitAny* ptChar, const char* format)
{
    BYTE* playerData = RecordField<BYTE*>(ptChar, unit_record::Data);
    NetClient* client = playerData ? RecordField<NetClient*>(playerData, player_data::NetClient) : nullptr;
    if (!client || !D2Game::D2SendPacketToClient)
        return;
    char text[400];
    const char* name = CharName(ptChar);
    std::snprintf(text, sizeof text, format, name ? name : "");
    D2String::SendClientMessage(client, SystemChat, "", text);
}
