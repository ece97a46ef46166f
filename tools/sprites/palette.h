// 256-colour palettes for DC6 pixels: the project's own, or one read from the player's game.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dc6 {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Palette = std::array<Rgb, 256>;

// Order of the three bytes of each entry in a palette file. The game's own palette files store blue
// first; exported .act/.pal files from paint programs store red first.
enum class ByteOrder { bgr, rgb };

inline constexpr std::size_t kPaletteFileSize = 768;

// The project's palette: index 0 transparent black, then eight ramps of 32 shades (greys, reds, greens,
// blues, golds, browns, purples, teals) from near black to near white. The stand-in game draws with it.
const Palette& project_palette();

// First index of each ramp in the project's palette; shade 0..31 follows it.
enum class Ramp : std::uint8_t { grey = 0, red = 32, green = 64, blue = 96, gold = 128, brown = 160, purple = 192, teal = 224 };

// Parses a 768-byte palette file; throws dc6::FormatError for any other size.
Palette parse_palette(std::span<const std::uint8_t> bytes, ByteOrder order);

// Nearest visible entry (index 1..255) to a colour, by a weighted RGB distance; index 0 stays for
// transparency. Ties go to the lower index.
std::uint8_t nearest_index(const Palette& palette, Rgb colour);

}  // namespace dc6
