#pragma once
// Chat output, packet dump, server chat packet and the load log: the text toolkit that the plug-in
// exports to other code in the game process.
#include <cstdint>

#include "host/game_types.h"

class D2String {
public:
    // printf-style; 1 when a line was shown, 0 for a null or empty format.
    static int GameInfof(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
    static int GameErrorf(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
    static int GameStringf(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

    // Shows the packet as one hexadecimal info line, marked R for a nonzero direction and S for zero.
    static int GamePrintPacket(int direction, const void* data, std::uint32_t length);

    // Turns "$$" colour specifications, "?" and U+F8F5 into the game's colour escape, in place.
    static void ReplaceColorSpecs(wchar_t* text);

    // Sends the 512-byte server chat packet 0x26 to one client.
    static void SendClientMessage(NetClient* client, std::uint8_t type, const char* name, const char* message);

    // Appends one time-stamped line to "patchload_wr.log" in the current directory.
    static void LogMsg(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

private:
    static int GamePrintInfo(const char* text);
    static int GamePrintError(const char* text);
    static int GamePrintString(const char* text);
    static std::uint32_t FormatPacket(int direction, const void* data, std::uint32_t length, char* output,
                                      std::uint32_t limit, int coloured);
};

// The game's own coloured chat print, for texts in code page 936 where "yc" also starts a colour escape.
void PrintGameMessage(int colour, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

// The same print for the plug-in's own texts, written as wide text: the characters reach the game as
// written (no code page between), with the same colour escapes and the same 151-character cut.
void PrintGameText(int colour, const wchar_t* text);
