#include "features/custom_packets.h"

#include <cstring>

CustomPacket MakeCustomPacket(BYTE subtype, DWORD recipient, DWORD param1, DWORD param2, DWORD param3)
{
    CustomPacket packet{};
    packet.id = CustomPacketId;
    packet.subtype = subtype;
    packet.length = static_cast<BYTE>(CustomPacketSize);
    packet.recipient = recipient;
    packet.param1 = param1;
    packet.param2 = param2;
    packet.param3 = param3;
    return packet;
}

DWORD CustomPacketWord(const BYTE* message, std::size_t offset)
{
    DWORD word;
    std::memcpy(&word, message + offset, sizeof word);
    return word;
}

void CustomPacketPageName(const BYTE* message, char (&name)[PageNameBytes + 1])
{
    std::size_t length = 0;
    while (length < PageNameBytes && message[PageNameOffset + length] != 0)
        ++length;
    std::memcpy(name, message + PageNameOffset, length);
    name[length] = '\0';
}
