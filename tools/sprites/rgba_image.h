// True-colour pictures and their conversion to and from DC6 frames through a palette.
#pragma once

#include <cstdint>
#include <vector>

#include "dc6.h"
#include "palette.h"

namespace dc6 {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Row-major, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A picture of the given size, fully transparent.
Image blank_image(int width, int height);

// Pixels with alpha below this are transparent; the rest are matched to the palette as opaque.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

// Nearest palette colour for every visible pixel (never index 0); transparent pixels get index 0.
Frame to_frame(const Image& image, const Palette& palette);

// The palette colour of every pixel, alpha 255; the transparent index becomes alpha 0 black.
Image to_image(const Frame& frame, const Palette& palette);

}  // namespace dc6
