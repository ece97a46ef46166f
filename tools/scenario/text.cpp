/*
 * Converts between UTF-8, UTF-16 and code points by bit arithmetic, and reads and prints
 * hexadecimal bytes. The UTF-8 decoder is strict and gives up at the first bad byte; the
 * conversion to code points feeds it one character at a time and turns each refusal into U+FFFD.
 * The functions share no state, so they can be called in any order. Where a parser returns false,
 * its output may still hold what was read before the fault.
 */
#include "text.h"

#include <cstdio>

namespace scenario {

bool utf8_to_utf16(const std::string& text, std::u16string& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return false;
        // A two-byte lead in the last place has i + 1 equal to the size, so the loop below would
        // read past the end without this test.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0 with one extra
        // byte, which is below 0x80 and so refused as overlong.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its upper ten bits give 0xD83D and its lower ten give
            // 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

namespace {

void append_utf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string utf16_to_utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // end of the text falls through to U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        append_utf8(out, cp);
    }
    return out;
}

std::u32string utf8_to_code_points(const std::string& text)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // One character at a time through the strict decoder, so both agree on what is valid.
        std::size_t length = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xE0) == 0xC0) length = 2;
        else if ((c & 0xF0) == 0xE0) length = 3;
        else if ((c & 0xF8) == 0xF0) length = 4;
        std::u16string units;
        // A refused character advances by a single byte, so good text after it is kept: E2 82 41
        // gives two U+FFFD and then "A".
        if (i + length <= text.size() && utf8_to_utf16(text.substr(i, length), units) && !units.empty()) {
            std::uint32_t cp = units[0];
            if (units.size() == 2) cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00u);
            out += static_cast<char32_t>(cp);
            i += length;
        } else {
            out += U'\uFFFD';
            ++i;
        }
    }
    return out;
}

bool parse_hex_bytes(const std::string& text, std::vector<std::uint8_t>& out)
{
    out.clear();
    // The first digit of a byte waits here, with -1 for none: "E8" stores 14, then pushes 14 * 16
    // + 8 = 232.
    int high = -1;
    for (char c : text) {
        if (c == ' ') {
            if (high >= 0) return false;  // a blank inside a byte
            continue;
        }
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) return false;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    // A digit still waiting means an odd count; a text that is empty or all blanks also fails.
    return high < 0 && !out.empty();
}

std::string hex_bytes(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Room for a blank, two digits and the terminating zero.
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        out += b;
    }
    return out;
}

std::string hex_number(std::uint32_t value)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", static_cast<unsigned>(value));
    return b;
}

}  // namespace scenario
