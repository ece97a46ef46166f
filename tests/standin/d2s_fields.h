#pragma once
// The 1.13c character file as its public description gives it, read by the tests on their own: the
// checksum, the stats of "gf" and where the sections after them start.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace d2s {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Get32(const Bytes& file, std::size_t at);
// Every byte in order, s = ROL32(s, 1) + byte, the file's own four checksum bytes (12 to 15) as 0.
std::uint32_t Checksum(const Bytes& file);
// Writes the checksum of the file as it is now.
void Seal(Bytes& file);
// The stats of "gf" at 765 (id -> value), and where the section after them ("if") starts; false when
// the section does not read.
bool Stats(const Bytes& file, std::map<std::uint32_t, std::uint32_t>& stats, std::size_t& end);
// Where the character's item list starts: after "if" and its 30 bytes.
std::size_t ItemsAt(const Bytes& file);

Bytes Read(const std::string& path);
void Write(const std::string& path, const Bytes& file);

}  // namespace d2s
