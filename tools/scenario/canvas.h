// Drawing into a picture: sprite frames through a palette, rectangles and the project's font.
#pragma once

#include <string>

#include "dc6.h"
#include "palette.h"
#include "rgba_image.h"

namespace scenario {

// An opaque picture of one colour.
dc6::Image filled_image(int width, int height, dc6::Rgb colour);

// Blends one colour over the pixel (alpha 0 to 255); outside the picture nothing happens.
void blend(dc6::Image& image, int x, int y, dc6::Rgb colour, int alpha = 255);
void fill_rect(dc6::Image& image, int x, int y, int width, int height, dc6::Rgb colour, int alpha = 255);
void outline_rect(dc6::Image& image, int x, int y, int width, int height, dc6::Rgb colour);

// Draws rows [first_row, frame.height) of a frame with its left edge at x and its lowest row just above
// row `bottom`; transparent pixels stay as they are.
void draw_frame(dc6::Image& image, const dc6::Frame& frame, const dc6::Palette& palette, int x, int bottom,
                int first_row = 0);

// Text with the game's colour escapes (U+00FF, 'c', a digit) changing the colour mid-line.
struct TextStyle {
    int colour = 0;  // the game's text colour code
    int scale = 1;   // each font pixel becomes scale x scale pixels
};
// Width in pixels of one line, escapes not counted.
int text_width(const std::u32string& line, int scale);
// Draws one line with its base line just above row `baseline`; returns the colour code in force at its
// end, so that a following line can go on in it.
int draw_text(dc6::Image& image, int x, int baseline, const std::u32string& line, TextStyle style);

}  // namespace scenario
