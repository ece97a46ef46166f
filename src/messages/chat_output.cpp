// Narrow, colour-specified lines into the game's client message display.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include "host/modules.h"
#include "messages/d2string.h"
#include "messages/text_cut.h"

namespace {

constexpr char InfoPrefix[] = "$$0[$$9Info$$0]$$0:";
constexpr char ErrorPrefix[] = "$$0[$$1Error$$0]$$0:";
constexpr char LabelledLineFormat[] = "%s$$0 %s";
constexpr std::size_t MessageBufferSize = 256;
constexpr std::size_t WideBufferSize = 512;

constexpr wchar_t ColorEscape = 0x00FF;
constexpr wchar_t PrivateColorMark = 0xF8F5;

int FormatAndPrint(int (*print)(const char*), const char* format, va_list args)
{
    // Room for 255 characters and the terminator; vsnprintf cuts a longer message there, before
    // any label is added.
    char text[MessageBufferSize] = {};
    std::vsnprintf(text, sizeof text, format, args);
    return print(text);
}

int PrintLabelled(const char* prefix, const char* text, int (*print)(const char*))
{
    // The 5 covers the four characters "$$0 " of the format and the terminator. With InfoPrefix
    // (19 characters) and "hi" the buffer is 19 + 2 + 5 = 26 bytes, exactly enough.
    std::vector<char> line(std::strlen(prefix) + std::strlen(text) + 5);
    std::snprintf(line.data(), line.size(), LabelledLineFormat, prefix, text);
    return print(line.data());
}

} // namespace

int D2String::GameInfof(const char* format, ...)
{
    if (format == nullptr || format[0] == '\0')
        return 0;
    va_list args;
    va_start(args, format);
    // GamePrintInfo adds the label and passes the line on to GamePrintString, which widens and
    // shows it.
    const int shown = FormatAndPrint(GamePrintInfo, format, args);
    va_end(args);
    return shown;
}

int D2String::GameErrorf(const char* format, ...)
{
    if (format == nullptr || format[0] == '\0')
        return 0;
    va_list args;
    va_start(args, format);
    const int shown = FormatAndPrint(GamePrintError, format, args);
    va_end(args);
    return shown;
}

int D2String::GameStringf(const char* format, ...)
{
    if (format == nullptr || format[0] == '\0')
        return 0;
    va_list args;
    va_start(args, format);
    const int shown = FormatAndPrint(GamePrintString, format, args);
    va_end(args);
    return shown;
}

int D2String::GamePrintInfo(const char* text)
{
    return PrintLabelled(InfoPrefix, text, GamePrintString);
}

int D2String::GamePrintError(const char* text)
{
    return PrintLabelled(ErrorPrefix, text, GamePrintString);
}

int D2String::GamePrintString(const char* text)
{
    wchar_t wide[WideBufferSize] = {};
    // With a source length of -1 the count includes the terminator, so a result of 512 still fits
    // the buffer.
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (needed <= static_cast<int>(WideBufferSize)) {
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide, WideBufferSize);
        ReplaceColorSpecs(wide);
    } else {
        // Too long for the game's line (a long packet dump): widen it whole, then keep what fits.
        std::vector<wchar_t> whole(needed);
        MultiByteToWideChar(CP_ACP, 0, text, -1, whole.data(), needed);
        // Done before the cut, so that SafeCutLength works on the final escapes.
        ReplaceColorSpecs(whole.data());
        // The limit is 511 so that the last element of the zeroed buffer is left to end the
        // string.
        const std::size_t keep = SafeCutLength(whole.data(), WideBufferSize - 1);
        std::wmemcpy(wide, whole.data(), keep);
    }
    D2Client::D2ClientMsgTop(wide, 0);
    return 1;
}

// Works in one pass: "$$9Info" becomes U+00FF, then "c9Info". A pair is replaced by two
// characters, so the length taken at the start stays right. In "$$$1" the first two signs form the
// pair; the second is c by the time the third is tested, so the third stays a dollar sign.
void D2String::ReplaceColorSpecs(wchar_t* text)
{
    if (text == nullptr)
        return;
    const std::size_t length = std::wcslen(text);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == PrivateColorMark || text[i] == L'?')
            text[i] = ColorEscape;
        // The pair is recognised at its second sign, and i > 0 keeps the look back inside the
        // text.
        if (i > 0 && text[i - 1] == L'$' && text[i] == L'$') {
            text[i - 1] = ColorEscape;
            text[i] = L'c';
        }
    }
}
