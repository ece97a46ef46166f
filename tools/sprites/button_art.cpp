/*
 * Paints the stash buttons pixel by pixel, with no picture file behind them. Each pixel is classed
 * as outline, bevel or face, and a glyph made of triangles or a small square is laid over the
 * face. stash_button_frames draws each glyph released and then pressed, so the order of its glyph
 * list fixes the frame numbers.
 */
#include "button_art.h"

#include "paint.h"

namespace sprites {
namespace {

constexpr dc6::Rgb kFace{120, 86, 52};
constexpr dc6::Rgb kEdge{24, 18, 12};
constexpr dc6::Rgb kGlyph{230, 180, 60};

enum class Glyph { previous, next, none, previous_many, next_many };

// One arrow pointing left or right whose tip is at x `tip`, 10 pixels long.
bool in_arrow(int x, int y, double tip, bool left)
{
    // The back edge lies ten columns behind the tip: a left arrow with its tip at 10 ends at 20.
    const double back = left ? tip + 10 : tip - 10;
    return in_triangle(x, y, tip, 16, back, 7, back, 25);
}

bool in_glyph(Glyph glyph, int x, int y)
{
    switch (glyph) {
    case Glyph::previous: return in_arrow(x, y, 10, true);
    case Glyph::next: return in_arrow(x, y, 22, false);
    // The two arrows span 6 to 16 and 15 to 25, so they touch and read as one double arrow.
    case Glyph::previous_many: return in_arrow(x, y, 6, true) || in_arrow(x, y, 15, true);
    case Glyph::next_many: return in_arrow(x, y, 26, false) || in_arrow(x, y, 17, false);
    case Glyph::none: return (x >= 14 && x <= 17 && y >= 14 && y <= 17);
    }
    return false;
}

dc6::Image button(Glyph glyph, bool pressed)
{
    constexpr int s = kStashButtonSize;
    dc6::Image image = dc6::blank_image(s, s);
    const int shift = pressed ? 1 : 0;  // a pressed button's face sinks by a pixel
    for (int y = 0; y < s; ++y) {
        for (int x = 0; x < s; ++x) {
            if (x == 0 || y == 0 || x == s - 1 || y == s - 1) {
                image.at(x, y) = lit(kEdge, 1.0);
                continue;
            }
            // The diagonal x + y = 31 divides the two corners the bevels share: (1, 29) is upper
            // left and (1, 30) lower right.
            const bool upper_left = (x < 3 || y < 3) && x + y < s - 1;
            const bool lower_right = (x > s - 4 || y > s - 4) && !upper_left;
            double light = (pressed ? 0.7 : 0.85) + 0.15 * grain(x, y, 11);
            // Swapping the bright and dark bevels makes the pressed button look sunk.
            if (upper_left) light = pressed ? 0.45 : 1.3;
            if (lower_right) light = pressed ? 1.15 : 0.45;
            image.at(x, y) = lit(kFace, light);
            // Subtracting the shift moves the glyph one pixel right and down; the bevel stays.
            if (!upper_left && !lower_right && in_glyph(glyph, x - shift, y - shift))
                image.at(x, y) = lit(kGlyph, pressed ? 0.85 : 1.0);
        }
    }
    return image;
}

}  // namespace

std::vector<dc6::Image> stash_button_frames()
{
    // Entry i becomes frames 2i and 2i + 1, so previous_many, at index 4, gives 8 and 9.
    constexpr Glyph kGlyphs[] = {Glyph::previous, Glyph::next,          Glyph::none,
                                 Glyph::none,     Glyph::previous_many, Glyph::next_many};
    std::vector<dc6::Image> frames;
    for (Glyph glyph : kGlyphs) {
        frames.push_back(button(glyph, false));
        frames.push_back(button(glyph, true));
    }
    return frames;
}

}  // namespace sprites
