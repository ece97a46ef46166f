// Text conversions between the game's wide texts, the scenario's UTF-8 and the trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scenario {

// UTF-8 to UTF-16 code units; false when the text is not valid UTF-8.
bool utf8_to_utf16(const std::string& text, std::u16string& out);
// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16_to_utf8(const std::u16string& text);
// UTF-8 to code points; invalid bytes become U+FFFD.
std::u32string utf8_to_code_points(const std::string& text);

// "E8F7DFFFFF" and "E8 F7 DF FF FF" alike; false for anything else (odd length, not hexadecimal).
bool parse_hex_bytes(const std::string& text, std::vector<std::uint8_t>& out);
// "E8 F7 DF FF FF".
std::string hex_bytes(const std::vector<std::uint8_t>& bytes);
// "0x29294".
std::string hex_number(std::uint32_t value);

}  // namespace scenario
