/*
 * Builds or parses 256-entry palettes and finds the entry closest to a colour. The built-in
 * palette is computed from a few base colours, while a file's palette is copied entry by entry;
 * nearest_index works on either. Index 0 is kept out of the search because it marks transparency.
 */
#include "palette.h"

#include <string>

#include "dc6.h"

namespace dc6 {
namespace {

struct RampColour {
    Ramp ramp;
    Rgb base;
};

// Base colours at about two thirds of each ramp; below they darken toward black, above they lighten
// toward white, so each ramp has shadows and highlights for shading.
constexpr RampColour kRamps[] = {
    {Ramp::red, {220, 30, 20}},    {Ramp::green, {40, 200, 40}},  {Ramp::blue, {40, 70, 230}},
    {Ramp::gold, {230, 180, 60}},  {Ramp::brown, {140, 95, 55}},  {Ramp::purple, {150, 60, 200}},
    {Ramp::teal, {40, 190, 180}},
};

// Shade 21 gives the base itself. For base 220, shade 10 gives 220 * 11 / 22 = 110 and shade 31
// gives 220 + 20 * 30 / 40 = 235. The upper half rises only while the base is below 240.
std::uint8_t shade_channel(int base, int shade)
{
    constexpr int kKnee = 21;  // shades 0..21 darken, 22..31 lighten
    int v;
    if (shade <= kKnee)
        v = base * (shade + 1) / (kKnee + 1);
    else
        v = base + (240 - base) * 3 * (shade - kKnee) / (4 * (31 - kKnee));  // stops short of white: tops stay distinct
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

Palette make_project_palette()
{
    Palette p{};
    // Starts at 1 so that entry 0 keeps the black from the initialiser; shade 31 reaches 255.
    for (int shade = 1; shade < 32; ++shade) {
        const auto v = static_cast<std::uint8_t>(shade * 255 / 31);
        p[shade] = {v, v, v};
    }
    for (const RampColour& r : kRamps)
        for (int shade = 0; shade < 32; ++shade)
            p[static_cast<int>(r.ramp) + shade] = {shade_channel(r.base.r, shade), shade_channel(r.base.g, shade),
                                                   shade_channel(r.base.b, shade)};
    return p;
}

}  // namespace

const Palette& project_palette()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const Palette palette = make_project_palette();
    return palette;
}

Palette parse_palette(std::span<const std::uint8_t> bytes, ByteOrder order)
{
    // Must come before the loop, which reads up to byte 767 without further checks.
    if (bytes.size() != kPaletteFileSize)
        throw FormatError("palette: " + std::to_string(bytes.size()) + " bytes, a palette file has " +
                          std::to_string(kPaletteFileSize) + " (256 entries of 3 bytes)");
    Palette p{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::uint8_t* e = bytes.data() + 3 * i;
        p[i] = order == ByteOrder::bgr ? Rgb{e[2], e[1], e[0]} : Rgb{e[0], e[1], e[2]};
    }
    return p;
}

std::uint8_t nearest_index(const Palette& palette, Rgb colour)
{
    std::uint8_t best = 1;
    long best_distance = -1;
    for (int i = 1; i < 256; ++i) {
        const long dr = colour.r - palette[i].r;
        const long dg = colour.g - palette[i].g;
        const long db = colour.b - palette[i].b;
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // A negative distance means nothing has been found yet. The strict comparison keeps the
        // earlier entry on a tie.
        if (best_distance < 0 || d < best_distance) {
            best = static_cast<std::uint8_t>(i);
            best_distance = d;
        }
    }
    return best;
}

}  // namespace dc6
