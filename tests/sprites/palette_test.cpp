// Palettes: the project's own, palette files in either byte order, and colour matching.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "dc6.h"
#include "palette.h"
#include "rgba_image.h"

TEST(ProjectPalette, DistinctColoursInRampsFromDarkToLight)
{
    const dc6::Palette& p = dc6::project_palette();
    EXPECT_EQ(p[0], (dc6::Rgb{0, 0, 0}));
    std::set<std::tuple<int, int, int>> seen;
    for (const dc6::Rgb& c : p) seen.insert({c.r, c.g, c.b});
    // The set drops repeated colours, so 256 entries means no two indexes share one. The
    // exact-match loop in ColourMatching rests on this: with a duplicate, one of the two indexes
    // could not find itself.
    EXPECT_EQ(seen.size(), 256u);

    // Each ramp's shade 21 is its base colour, whose strongest channel names the ramp.
    struct Strongest {
        dc6::Ramp ramp;
        int channel;  // 0 red, 1 green, 2 blue
    };
    for (const Strongest& s : {Strongest{dc6::Ramp::red, 0}, Strongest{dc6::Ramp::green, 1},
                               Strongest{dc6::Ramp::blue, 2}, Strongest{dc6::Ramp::gold, 0}}) {
        // The enumerator's value is used as the palette index of the ramp's first shade, so shade
        // 21 sits 21 entries further on.
        const dc6::Rgb c = p[static_cast<int>(s.ramp) + 21];
        const int v[3] = {c.r, c.g, c.b};
        for (int other = 0; other < 3; ++other) {
            if (other != s.channel) {
                EXPECT_GT(v[s.channel], v[other]) << static_cast<int>(s.ramp);
            }
        }
    }
    for (int ramp = 0; ramp < 256; ramp += 32)
        for (int shade = 1; shade < 32; ++shade) {
            // Shade starts at 1, so the last entry of one ramp is never compared with the first of
            // the next, such as 31 with 32. Equal sums pass.
            const dc6::Rgb a = p[ramp + shade - 1], b = p[ramp + shade];
            EXPECT_LE(a.r + a.g + a.b, b.r + b.g + b.b) << "ramp " << ramp << " shade " << shade;
        }
}

TEST(ColourMatching, ExactColoursFindThemselvesAndNothingFindsIndexZero)
{
    const dc6::Palette& p = dc6::project_palette();
    for (int i = 1; i < 256; ++i) EXPECT_EQ(dc6::nearest_index(p, p[i]), i);
    // Entry 0 is exactly this black, yet the match has to settle on another index.
    EXPECT_NE(dc6::nearest_index(p, {0, 0, 0}), 0);

    // A palette whose index 0 is the only exact match still gives a visible index.
    dc6::Palette grey{};
    // Entries 1 to 255 are equally far from black, so the expected 1 also fixes how ties go: to
    // the lowest index.
    for (int i = 1; i < 256; ++i) grey[i] = {200, 200, 200};
    EXPECT_EQ(dc6::nearest_index(grey, {0, 0, 0}), 1);

    // Alpha decides transparency; the colour of a transparent pixel does not matter.
    dc6::Image image = dc6::blank_image(4, 1);
    // The first three pixels share one red, so only alpha can separate them, with 127 and 128 on
    // either side of the limit. The last is opaque black, which must not turn into the transparent
    // index.
    image.pixels = {{255, 0, 0, 0}, {255, 0, 0, 127}, {255, 0, 0, 128}, {0, 0, 0, 255}};
    const dc6::Frame frame = dc6::to_frame(image, p);
    EXPECT_EQ(frame.pixels[0], 0);
    EXPECT_EQ(frame.pixels[1], 0);
    EXPECT_NE(frame.pixels[2], 0);
    EXPECT_NE(frame.pixels[3], 0);
}

TEST(PaletteFile, ByteOrderAndSize)
{
    std::vector<std::uint8_t> bytes(dc6::kPaletteFileSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 10 : i % 3 == 1 ? 20 : 30);
    // Offset 21 is the first byte of entry 7, so it must show up as blue in one order and as red
    // in the other.
    bytes[3 * 7] = 99;
    const dc6::Palette bgr = dc6::parse_palette(bytes, dc6::ByteOrder::bgr);
    const dc6::Palette rgb = dc6::parse_palette(bytes, dc6::ByteOrder::rgb);
    EXPECT_EQ(bgr[1], (dc6::Rgb{30, 20, 10}));
    EXPECT_EQ(rgb[1], (dc6::Rgb{10, 20, 30}));
    EXPECT_EQ(bgr[7], (dc6::Rgb{30, 20, 99}));
    EXPECT_EQ(rgb[7], (dc6::Rgb{99, 20, 30}));

    // Nothing but the exact size passes: empty, one byte short, one byte over and 1024 all throw.
    for (std::size_t size : {std::size_t{0}, std::size_t{767}, std::size_t{769}, std::size_t{1024}}) {
        const std::vector<std::uint8_t> wrong(size);
        EXPECT_THROW(dc6::parse_palette(wrong, dc6::ByteOrder::bgr), dc6::FormatError) << size;
    }
}
