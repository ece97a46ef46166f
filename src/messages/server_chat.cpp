// The game server's chat packet 0x26, sent to one client.
#include <cstdint>
#include <cstring>

#include "host/modules.h"
#include "messages/d2string.h"

namespace {

constexpr std::size_t ChatPacketSize = 512;
constexpr std::uint8_t ChatPacketId = 0x26;
constexpr std::size_t NameOffset = 10;
// Room for the name, the message and their two NULs.
constexpr std::size_t TextRoom = ChatPacketSize - NameOffset - 2;

} // namespace

void D2String::SendClientMessage(NetClient* client, std::uint8_t type, const char* name, const char* message)
{
    std::uint8_t packet[ChatPacketSize] = {};
    packet[0] = ChatPacketId;
    packet[1] = type;
    packet[2] = 0x02;
    packet[3] = 0x09;

    // Texts too long for the packet are cut, the message first, so both NULs stay inside it.
    std::size_t nameLength = std::strlen(name);
    if (nameLength > TextRoom)
        nameLength = TextRoom;
    std::size_t messageLength = std::strlen(message);
    if (messageLength > TextRoom - nameLength)
        messageLength = TextRoom - nameLength;

    std::memcpy(packet + NameOffset, name, nameLength);
    std::memcpy(packet + NameOffset + nameLength + 1, message, messageLength);

    D2Game::D2SendPacketToClient(client, packet, ChatPacketSize);
}
