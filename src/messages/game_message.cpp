// The game's own coloured chat print, for texts written in code page 936.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "host/modules.h"
#include "messages/d2string.h"
#include "messages/text_cut.h"

namespace {

constexpr std::size_t GameMessageBufferSize = 152;
constexpr std::size_t GameMessageWideSize = 304;
constexpr UINT GameMessageCodePage = 936;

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

    for (std::size_t i = 0; i < std::wcslen(wide); ++i) {
        if ((wide[i] >= 0x00FF || wide[i] == L'y') && wide[i + 1] == L'c')
            wide[i] = 0x00FF;
    }
    // A text cut at the buffer's end must not end in half a colour escape.
    if (wanted >= static_cast<int>(sizeof text))
        wide[SafeCutLength(wide, std::wcslen(wide))] = L'\0';
    D2Client::D2PrintGameString(wide, colour);
}
