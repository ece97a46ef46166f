#pragma once
// The plug-in's own game message, CustomPacket: 36 bytes, id 0x9D, shared by the damage reports (subtype
// 0x20) and the stash's update messages (24, 25, 26). The server sends it through
// D2Game::D2SendPacketToClient; on the client the game's handling of message 0x9D is led to
// CustomPacketStub, which hands the received copy to DispatchCustomPacket.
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
    DWORD param1;      // 0x18
    DWORD param2;      // 0x1C
    DWORD param3;      // 0x20
};
#pragma pack(pop)
static_assert(sizeof(CustomPacket) == 36);
static_assert(offsetof(CustomPacket, recipient) == 0x0C && offsetof(CustomPacket, param1) == 0x18 &&
              offsetof(CustomPacket, param3) == 0x20);

constexpr BYTE CustomPacketId = 0x9D;
constexpr std::size_t CustomPacketSize = sizeof(CustomPacket);
constexpr std::size_t PageNameOffset = 0x10;
constexpr std::size_t PageNameBytes = CustomPacketSize - PageNameOffset;  // 20, the terminator included

// A zero-filled message with id, subtype, length and the given words.
CustomPacket MakeCustomPacket(BYTE subtype, DWORD recipient, DWORD param1, DWORD param2, DWORD param3);

// 1 when the subtype is the plug-in's (24, 25, 26, 32), 0 otherwise. Reads only the 36 bytes of the
// message.
extern "C" DWORD __cdecl DispatchCustomPacket(const BYTE* message);

// The page name of a subtype-26 message, cut at its terminator or at the message's end, whichever comes
// first: name is always terminated, and nothing past the 36 bytes is read.
void CustomPacketPageName(const BYTE* message, char (&name)[PageNameBytes + 1]);

// The client's stub, entered by the jump at D2Client+0xAE895 with the received message's copy 8 bytes
// above its stack pointer; leaves the game's message function with the dispatcher's result in eax.
extern "C" void CustomPacketStub();

// The server's stub called from D2Game+0xCC984 in the handler of the client's message 0x3A, with
// ebx = the character and esi = the command word. A stash command is handled and the game's handler
// returns 0; any other word goes on through the displaced instructions into the game's own handling.
extern "C" void StashCommandStub();

// 1 when the word is a stash command it handled, 0 otherwise.
extern "C" DWORD __cdecl HandleStashCommand(UnitAny* character, DWORD word);
