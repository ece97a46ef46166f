/*
 * Builds the stash's update messages and hands them to the net client of the character they
 * concern. Both senders first look up that client with ClientOf and send nothing when there is
 * none.
 */
#include "stash/update_messages.h"

#include <cstring>

#include "features/custom_packets.h"
#include "host/modules.h"
#include "stash/stash_types.h"

namespace {

constexpr std::size_t UnitWord = 0x08;

NetClient* ClientOf(UnitAny* ptChar)
{
    if (!ptChar || !D2Common::D2GetPlayerData || !D2Game::D2SendPacketToClient)
        return nullptr;
    // The net client is reached through the character's player data, so a unit without that data
    // has no receiver.
    BYTE* playerData = static_cast<BYTE*>(D2Common::D2GetPlayerData(ptChar));
    return playerData ? RecordField<NetClient*>(playerData, rec::PlayerNetClient) : nullptr;
}

}  // namespace

void SendStashUpdate(UnitAny* ptChar, BYTE subtype, DWORD word18, DWORD word1C, DWORD word20)
{
    NetClient* client = ClientOf(ptChar);
    if (!client)
        return;
    // Reading the unit's word relies on ClientOf having turned a null ptChar away above.
    CustomPacket packet = MakeCustomPacket(subtype, RecordField<DWORD>(ptChar, UnitWord), word18, word1C, word20);
    D2Game::D2SendPacketToClient(client, &packet, sizeof packet);
}

void SendStashName(UnitAny* ptChar, BYTE subtype, const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length >= PageNameBytes)
        return;
    NetClient* client = ClientOf(ptChar);
    if (!client)
        return;
    CustomPacket packet = MakeCustomPacket(subtype, RecordField<DWORD>(ptChar, UnitWord), 0, 0, 0);
    // The text is laid over the packet after it is built with its three words at 0.
    if (length)
        std::memcpy(reinterpret_cast<BYTE*>(&packet) + PageNameOffset, text, length);
    D2Game::D2SendPacketToClient(client, &packet, sizeof packet);
}
