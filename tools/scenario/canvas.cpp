/*
 * Draws rectangles, sprite frames and bitmap text into an RGBA picture held in memory. Apart from
 * the initial fill, pixels are changed through blend, which clips at the picture's edges and keeps
 * the result opaque, so the callers above it need no bounds checks of their own. Text goes from
 * glyph bits to scaled squares in fill_rect and from there to blend. text_width and draw_text
 * recognise colour escapes by the same test, and the two must change together or measured and
 * drawn widths will differ.
 */
#include "canvas.h"

#include "font.h"
#include "text_colours.h"

namespace scenario {
namespace {

constexpr char32_t kEscape = U'\u00FF';

}  // namespace

dc6::Image filled_image(int width, int height, dc6::Rgb colour)
{
    dc6::Image image = dc6::blank_image(width, height);
    for (dc6::Rgba& p : image.pixels) p = {colour.r, colour.g, colour.b, 255};
    return image;
}

void blend(dc6::Image& image, int x, int y, dc6::Rgb colour, int alpha)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    dc6::Rgba& p = image.at(x, y);
    // Adding 127 before the division rounds to the nearest value: 100 under 200 at alpha 128 gives
    // (12700 + 25600 + 127) / 255 = 150. Alpha 255 yields the new colour exactly.
    auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
    };
    p = {mix(p.r, colour.r), mix(p.g, colour.g), mix(p.b, colour.b), 255};
}

void fill_rect(dc6::Image& image, int x, int y, int width, int height, dc6::Rgb colour, int alpha)
{
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) blend(image, col, row, colour, alpha);
}

void outline_rect(dc6::Image& image, int x, int y, int width, int height, dc6::Rgb colour)
{
    fill_rect(image, x, y, width, 1, colour);
    fill_rect(image, x, y + height - 1, width, 1, colour);
    fill_rect(image, x, y, 1, height, colour);
    fill_rect(image, x + width - 1, y, 1, height, colour);
}

void draw_frame(dc6::Image& image, const dc6::Frame& frame, const dc6::Palette& palette, int x, int bottom, int first_row)
{
    // The top comes from the full height, so a larger first_row leaves out upper rows without
    // moving the rest. A 10-row frame with bottom 100 covers rows 90 to 99.
    const int top = bottom - frame.height;
    for (int row = first_row < 0 ? 0 : first_row; row < frame.height; ++row)
        for (int col = 0; col < frame.width; ++col) {
            const std::uint8_t index = frame.at(col, row);
            if (index == dc6::kTransparentIndex) continue;
            blend(image, x + col, top + row, palette[index]);
        }
}

int text_width(const std::u32string& line, int scale)
{
    int letters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // An escape needs two more characters after it; one cut off at the end of the line is
        // counted as ordinary letters.
        if (line[i] == kEscape && i + 2 < line.size() && line[i + 1] == U'c') {
            i += 2;
            continue;
        }
        ++letters;
    }
    // The blank column after the last letter is dropped: 3 letters at scale 2 take (18 - 1) * 2 =
    // 34 pixels.
    return letters == 0 ? 0 : (letters * kGlyphAdvance - 1) * scale;
}

int draw_text(dc6::Image& image, int x, int baseline, const std::u32string& line, TextStyle style)
{
    int colour = style.colour;
    const int s = style.scale < 1 ? 1 : style.scale;
    // With baseline 100 and scale 2 the top is 84, so glyph row 7 fills rows 98 and 99 and
    // descenders start at row 100.
    const int top = baseline - (kGlyphBaseline + 1) * s;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kEscape && i + 2 < line.size() && line[i + 1] == U'c') {
            const int code = escape_colour(line[i + 2]);
            // A negative code keeps the current colour, yet the escape's three characters are
            // still skipped.
            if (code >= 0) colour = code;
            i += 2;
            continue;
        }
        const Glyph& g = glyph(line[i]);
        const dc6::Rgb rgb = text_colour(colour);
        for (int r = 0; r < kGlyphRows; ++r)
            for (int c = 0; c < kGlyphWidth; ++c)
                if (g.rows[r] & (1u << (kGlyphWidth - 1 - c))) fill_rect(image, x + c * s, top + r * s, s, s, rgb);
        x += kGlyphAdvance * s;
    }
    return colour;
}

}  // namespace scenario
