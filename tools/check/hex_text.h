#pragma once
// Numbers and bytes as the report writes them.
#include <cstdint>
#include <string>
#include <vector>

namespace gamecheck {

std::string Hex(std::uint32_t value);       // "0x1F0A4", for offsets and addresses
std::string HexByte(std::uint32_t value);   // "C3", as the "Memory Warning" box prints a byte
std::string HexDword(std::uint32_t value);  // "FFFFDFF7", as it prints a 32-bit value
std::string HexBytes(const std::vector<std::uint8_t>& bytes);  // "8B 0B 8B 54"

}  // namespace gamecheck
