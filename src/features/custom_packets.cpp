/*
 * Builds outgoing messages, cuts the page name out of received ones, and branches on the subtype
 * byte to the stash or damage code. Builder and readers share one layout: param1 to param3 lie at
 * 0x18, 0x1C and 0x20.
 */
#include "features/custom_packets.h"

#include <cstring>

#include "features/damage_list.h"
#include "host/installers.h"
#include "features/custom_packet_sites.h"
#include "patch/site_changes.h"
#include "stash/stash_updates.h"

namespace {

enum : BYTE {
    StashPageSubtype = 24,
    StashEnterSubtype = 25,
    StashNameSubtype = 26,
    DamageSubtype = 32,
};

// Copies the bytes, because a received message need not be aligned for a DWORD read.
DWORD WordAt(const BYTE* message, std::size_t offset)
{
    DWORD word;
    std::memcpy(&word, message + offset, sizeof word);
    return word;
}

}  // namespace

CustomPacket MakeCustomPacket(BYTE subtype, DWORD recipient, DWORD param1, DWORD param2, DWORD param3)
{
    // The braces zero the fields not set below, zero and text.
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

void CustomPacketPageName(const BYTE* message, char (&name)[PageNameBytes + 1])
{
    std::size_t length = 0;
    // The length test guards the read: 20 bytes without a terminator stop at length 20, and the
    // terminator then lands in name[20], the last of 21.
    while (length < PageNameBytes && message[PageNameOffset + length] != 0)
        ++length;
    std::memcpy(name, message + PageNameOffset, length);
    name[length] = '\0';
}

extern "C" DWORD __cdecl DispatchCustomPacket(const BYTE* message)
{
    switch (message[1]) {
    case StashPageSubtype: {
        const DWORD flags = WordAt(message, 0x1C);
        // Bit 3 of the flags becomes the last argument: 0x08 gives 1, 0x07 gives 0.
        ApplyStashUpdate(WordAt(message, 0x18), flags, WordAt(message, 0x20), (flags >> 3) & 1);
        return 1;
    }
    case StashEnterSubtype:  // nothing on the client
        return 1;
    case StashNameSubtype:
        ApplyStashName(message);
        return 1;
    case DamageSubtype:
        OnDamageMessage(WordAt(message, 0x18), WordAt(message, 0x1C), WordAt(message, 0x20));
        return 1;
    default:
        return 0;
    }
}

void InstallCustomPackets()
{
    const DWORD targets[] = {CUSTOM_PACKET_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(custom_packet_sites::Changes, targets);
}
