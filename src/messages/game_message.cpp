// The game's own coloured chat print, for texts written in code page 936 and for the plug-in's own wide
// texts.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "host/modules.h"
#include "messages/d2string.h"
#include "messages/text_cut.h"

namespace {

constexpr std::size_t GameMessageBufferSize = 152;
constexpr std::size_t GameMessageWideSize = 304;
constexpr std::size_t GameMessageLongest = GameMessageBufferSize - 1;
constexpr UINT GameMessageCodePage = 936;

// The game's colour escapes (U+00FF or above, or "y", before a "c"), a cut text's end kept whole, and
// the line handed to the game.
void ShowGameLine(int colour, wchar_t* wide, bool cut)
{
    for (std::size_t i = 0; i < std::wcslen(wide); ++i) {
        if ((wide[i] >= 0x00FF || wide[i] == L'y') && wide[i + 1] == L'c')
            wide[i] = 0x00FF;
    }
    // A text cut at the buffer's end must not end in half a colour escape.
    if (cut)
        wide[SafeCutLength(wide, std::wcslen(wide))] = L'\0';
    D2Client::D2PrintGameString(wide, colour);
}

} // namespace

void PrintGameMessage(int colour, const char* format, ...)
{
    char text[GameMessageBufferSize] = {};
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    // The whole buffer is converted, so the zero fill behind the text ends the wide line too.
    wchar_t wide[GameMessageWideSize] = {};
    MultiByteToWideChar(GameMessageCodePage, MB_PRECOMPOSED, text, sizeof text, wide, GameMessageWideSize);
    ShowGameLine(colour, wide, wanted >= static_cast<int>(sizeof text));
}

void PrintGameText(int colour, const wchar_t* text)
{
    wchar_t wide[GameMessageWideSize] = {};
    const std::size_t length = text != nullptr ? std::wcslen(text) : 0;
    const std::size_t kept = std::min(length, GameMessageLongest);
    std::wmemcpy(wide, text != nullptr ? text : L"", kept);
    ShowGameLine(colour, wide, length > kept);
}
