// The project's own small bitmap font for the pictures: 5 x 8 glyphs (a row above for capital accents),
// printable ASCII and the Spanish letters of the game's texts.
#pragma once

#include <cstdint>

namespace scenario {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphRows = 9;     // row 0 accents of capitals, rows 1 to 7 the letters, row 8 descenders
inline constexpr int kGlyphBaseline = 7;  // the last row of a capital letter
inline constexpr int kGlyphAdvance = 6;   // one blank column between letters
inline constexpr int kLineHeight = 10;

// Bit 4 is the leftmost of the five columns. Characters the font lacks get a hollow box.
struct Glyph {
    std::uint8_t rows[kGlyphRows];
};

const Glyph& glyph(char32_t c);
bool has_glyph(char32_t c);

}  // namespace scenario
