#pragma once
// The plug-in's own game message, CustomPacket: 36 bytes, id 0x9D, shared by the damage reports (subtype
// 0x20) and the stash's update messages (24, 25, 26): its layout and its subtypes. The server sends it
// through D2Game::D2SendPacketToClient; on the client the game's handling of message 0x9D is led to
// CustomPacketStub, which hands the received copy to DispatchCustomPacket (features/custom_packet_dispatch.h).
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

#pragma pack(push, 1)
struct CustomPacket {
    BYTE id;           // 0x9D
    BYTE subtype;
    BYTE length;       // 0x24
    BYTE zero[9];
    DWORD recipient;   // damage report: the first word of the NetClient it goes to
    BYTE text[8];      // zero, except in a page name (subtype 26), whose 20 bytes run on through 0x23
    DWORD param1;
    DWORD param2;
    DWORD param3;
};
#pragma pack(pop)
static_assert(sizeof(CustomPacket) == 36);
static_assert(offsetof(CustomPacket, recipient) == 0x0C && offsetof(CustomPacket, param1) == 0x18 &&
              offsetof(CustomPacket, param3) == 0x20);

constexpr BYTE CustomPacketId = 0x9D;
constexpr std::size_t CustomPacketSize = sizeof(CustomPacket);
constexpr std::size_t PageNameOffset = 0x10;
constexpr std::size_t PageNameBytes = CustomPacketSize - PageNameOffset;  // 20, the terminator included

// Where a received message's fields are, for the handlers that read them from its bytes.
constexpr std::size_t CustomPacketSubtypeOffset = offsetof(CustomPacket, subtype);
constexpr std::size_t CustomPacketParam1Offset = offsetof(CustomPacket, param1);
constexpr std::size_t CustomPacketParam2Offset = offsetof(CustomPacket, param2);
constexpr std::size_t CustomPacketParam3Offset = offsetof(CustomPacket, param3);

// The subtypes the plug-in sends and receives, each with its handler in the dispatcher's table
// (features/custom_packet_dispatch.cpp).
enum CustomPacketSubtype : BYTE {
    StashPageSubtype = 24,   // the stash: a page becomes current (param1 its number, param2 flags, param3 extFlags)
    StashEnterSubtype = 25,  // the stash: the character entered the game
    StashNameSubtype = 26,   // the stash: the current page's name (20 text bytes from PageNameOffset)
    DamageSubtype = 0x20,    // a damage report (param1 unit id, param2 amount, param3 colour and unit type)
};

// A zero-filled message with id, subtype, length and the given words.
CustomPacket MakeCustomPacket(BYTE subtype, DWORD recipient, DWORD param1, DWORD param2, DWORD param3);

// The 32-bit word at offset of a received message (unaligned).
DWORD CustomPacketWord(const BYTE* message, std::size_t offset);

// The page name of a subtype-26 message, cut at its terminator or at the message's end, whichever comes
// first: name is always terminated, and nothing past the 36 bytes is read.
void CustomPacketPageName(const BYTE* message, char (&name)[PageNameBytes + 1]);
