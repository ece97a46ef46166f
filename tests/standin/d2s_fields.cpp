/*
 * Unpacks stats from a character file held whole in memory; the byte where their bit stream ends
 * then locates the item list. Edits leave the stored checksum stale, so Seal must come after the
 * last one and before Write.
 */
#include "d2s_fields.h"

#include <fstream>
#include <iterator>

namespace d2s {

namespace {
// CSvBits of ids 0 to 15 in the public stat table
const unsigned kBits[16] = {10, 10, 10, 10, 10, 8, 21, 21, 21, 21, 21, 21, 7, 32, 25, 25};
}  // namespace

std::uint32_t Get32(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

std::uint32_t Checksum(const Bytes& file)
{
    std::uint32_t s = 0;
    for (std::size_t i = 0; i < file.size(); ++i) s = (s << 1 | s >> 31) + (i >= 12 && i < 16 ? 0 : file[i]);
    return s;
}

void Seal(Bytes& file)
{
    // The old checksum bytes count as 0, so sealing twice gives the same value; the file needs at
    // least 16 bytes.
    const std::uint32_t s = Checksum(file);
    for (int k = 0; k < 4; ++k) file[12 + k] = static_cast<std::uint8_t>(s >> (8 * k));
}

bool Stats(const Bytes& file, std::map<std::uint32_t, std::uint32_t>& stats, std::size_t& end)
{
    if (file.size() < 767 || file[765] != 'g' || file[766] != 'f') return false;
    std::size_t bit = 767 * 8;
    auto take = [&](unsigned width, std::uint32_t& v) {
        v = 0;
        for (unsigned k = 0; k < width; ++k, ++bit) {
            if (bit / 8 >= file.size()) return false;
            if (file[bit / 8] >> (bit % 8) & 1) v |= 1u << k;
        }
        return true;
    };
    for (;;) {
        std::uint32_t id = 0, value = 0;
        if (!take(9, id)) return false;
        if (id == 0x1FF) break;
        // An id without a known width makes the rest unreadable; stats already taken stay in the
        // map, and end stays unset.
        if (id >= 16 || !take(kBits[id], value)) return false;
        stats[id] = value;
    }
    // Rounds up to a whole byte: one 10-bit stat and the closing id take 9 + 10 + 9 = 28 bits, so
    // end is 767 + 4 = 771.
    end = (bit + 7) / 8;
    return true;
}

std::size_t ItemsAt(const Bytes& file)
{
    std::map<std::uint32_t, std::uint32_t> stats;
    std::size_t end = 0;
    return Stats(file, stats, end) ? end + 32 : 0;
}

Bytes Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const Bytes& file)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(file.data()), file.size());
}

}  // namespace d2s
