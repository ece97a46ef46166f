/*
 * Formats, measures and prints text with the game's own font routines. DrawFormattedText formats
 * narrow text, widens it for printing and asks GetTextWidth for the shift that aligns it. The
 * game's font is shared state, so both put the previous one back. DrawTextShifted sets no font and
 * measures in whichever is current.
 */
#include "features/game_text.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "host/modules.h"

const std::int32_t FontLineOffsets[FontLineOffsetCount] = {10, 11, 18, 24, 10, 13, 7, 13, 10, 12, 8, 8, 7, 12};

namespace {

constexpr UINT TextCodePage = 936;
constexpr std::size_t FormattedCapacity = 4096;

// The narrow text as a wide one in code page 936; null when it cannot be converted.
std::unique_ptr<wchar_t[]> Widened(const char* text)
{
    // The first call only asks for the size; the -1 makes it count the terminator, so the second
    // call's result is terminated too.
    int length = MultiByteToWideChar(TextCodePage, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return nullptr;
    auto wide = std::make_unique<wchar_t[]>(static_cast<std::size_t>(length));
    if (MultiByteToWideChar(TextCodePage, 0, text, -1, wide.get(), length) <= 0)
        return nullptr;
    return wide;
}

}  // namespace

int FontLineOffset(int font)
{
    return font >= 0 && font < FontLineOffsetCount ? FontLineOffsets[font] : 0;
}

bool DrawFormattedText(int x, int y, int alignment, int font, int colour, const char* format, ...)
{
    char narrow[FormattedCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(narrow, sizeof narrow, format, args);
    va_end(args);

    std::unique_ptr<wchar_t[]> text = Widened(narrow);
    // Text that cannot be converted draws nothing, yet the answer is still true.
    if (!text)
        return true;
    // With x 100 and a width of 51, centring starts the text at 75 and right alignment at 49.
    if (alignment == static_cast<int>(TextAlign::Centre))
        x -= GetTextWidth(narrow, font) / 2;
    else if (alignment == static_cast<int>(TextAlign::Right))
        x -= GetTextWidth(narrow, font);
    y += FontLineOffset(font);

    int previousFont = D2Win::D2SetFontSize(font);
    D2Win::D2PrintString(text.get(), x, y, colour, 0);
    D2Win::D2SetFontSize(previousFont);
    return true;
}

int GetTextWidth(const char* text, int font, int* lineOffset)
{
    if (lineOffset)
        *lineOffset = FontLineOffset(font);
    std::unique_ptr<wchar_t[]> wide = Widened(text);
    if (!wide)
        return 0;
    // Measuring uses the font that is set, so it must be switched before the width is read.
    int previousFont = D2Win::D2SetFontSize(font);
    DWORD width = 0;
    DWORD fileNo = 0;
    D2Win::GetTextWidthFileNo(wide.get(), &width, &fileNo);
    D2Win::D2SetFontSize(previousFont);
    return static_cast<int>(width);
}

void DrawTextShifted(const wchar_t* text, int x, int y, int colour, int shift, int last)
{
    int width = static_cast<int>(D2Win::D2GetPixelLen(text));
    D2Win::D2PrintString(text, x - (width >> shift), y, colour, last);
}

wchar_t* FormatNarrowAsWide(wchar_t* buffer, std::size_t capacity, const char* format, ...)
{
    // Without this, capacity - 1 below would wrap round and the terminator would land outside the
    // buffer.
    if (capacity == 0)
        return buffer;
    // The narrow text takes the buffer's first bytes; at most capacity - 1 of them, so that it fits
    // once widened.
    char* narrow = reinterpret_cast<char*>(buffer);
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(narrow, capacity, format, args);
    va_end(args);
    std::size_t length = written < 0 ? 0 : static_cast<std::size_t>(written);
    // vsnprintf returns the length the whole text would have had, so a cut text must be brought
    // back to what was stored.
    if (length >= capacity)
        length = capacity - 1;
    // Needed when formatting failed: length is then 0 and the result is an empty text.
    narrow[length] = 0;
    // From the terminator back, so that no byte is overwritten before it is read.
    for (std::size_t i = length + 1; i-- > 0;)
        buffer[i] = static_cast<wchar_t>(static_cast<std::int16_t>(static_cast<signed char>(narrow[i])));
    return buffer;
}
