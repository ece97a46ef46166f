/*
 * Packs the stash's updates into CustomPackets and sends them to the character's own client. Both
 * senders find the connection through ClientOf and, without one, return silently, so a caller
 * never learns that nothing was sent.
 */
#include "stash/update_messages.h"

#include <cstring>

#include "features/custom_packets.h"
#include "host/game_records.h"
#include "host/modules.h"
#include "stash/stash_types.h"

namespace {

// Also answers null while the send routine is not bound, which lets the senders call it without a
// test of their own.
NetClient* ClientOf(UnitAny* ptChar)
{
    if (!ptChar || !D2Common::D2GetPlayerData || !D2Game::D2SendPacketToClient)
        return nullptr;
    BYTE* playerData = static_cast<BYTE*>(D2Common::D2GetPlayerData(ptChar));
    return playerData ? RecordField<NetClient*>(playerData, player_data::NetClient) : nullptr;
}

}  // namespace

void SendStashUpdate(UnitAny* ptChar, BYTE subtype, DWORD param1, DWORD param2, DWORD param3)
{
    NetClient* client = ClientOf(ptChar);
    if (!client)
        return;
    CustomPacket packet = MakeCustomPacket(subtype, RecordField<DWORD>(ptChar, unit_record::UpdateWord), param1, param2,
                                           param3);
    D2Game::D2SendPacketToClient(client, &packet, sizeof packet);
}

void SendStashName(UnitAny* ptChar, BYTE subtype, const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    // At 19 characters one of the 20 bytes is still left for the terminator.
    if (length >= PageNameBytes)
        return;
    NetClient* client = ClientOf(ptChar);
    if (!client)
        return;
    CustomPacket packet = MakeCustomPacket(subtype, RecordField<DWORD>(ptChar, unit_record::UpdateWord), 0, 0, 0);
    if (length)
        std::memcpy(reinterpret_cast<BYTE*>(&packet) + PageNameOffset, text, length);
    D2Game::D2SendPacketToClient(client, &packet, sizeof packet);
}
