/*
 * Formats numbers and bytes as upper-case hex text through small stack buffers, with HexBytes
 * joining the results of HexByte by single spaces.
 */
#include "hex_text.h"

#include <cstdio>

namespace gamecheck {

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// Only the low eight bits are printed: 0x1C3 gives "C3".
std::string HexByte(std::uint32_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value & 0xFF));
    return text;
}

std::string HexDword(std::uint32_t value)
{
    char text[12];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::uint8_t b : bytes)
        text += (text.empty() ? "" : " ") + HexByte(b);
    return text;
}

}  // namespace gamecheck
