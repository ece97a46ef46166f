/*
 * Converts pictures between RGBA pixels and palette indices, keeping each pixel at its position.
 * Both directions start from a blank result of the same size and fill in only the visible pixels,
 * so skipped ones keep the blank's value. Partial alpha does not survive: a pixel becomes either
 * transparent or fully opaque.
 */
#include "rgba_image.h"

#include <unordered_map>

namespace dc6 {

Image blank_image(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba{});
    return image;
}

Frame to_frame(const Image& image, const Palette& palette)
{
    Frame frame = blank_frame(image.width, image.height);
    // Pictures repeat few colours; matching each one once keeps large sheets quick.
    std::unordered_map<std::uint32_t, std::uint8_t> matched;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgba& p = image.pixels[i];
        if (p.a < kOpaqueAlpha) continue;
        // Alpha stays out of the key, so pixels that differ only in alpha share one match; r=1,
        // g=2, b=3 gives 0x010203.
        const std::uint32_t key = static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b;
        auto [it, added] = matched.try_emplace(key, 0);
        if (added) it->second = nearest_index(palette, {p.r, p.g, p.b});
        frame.pixels[i] = it->second;
    }
    return frame;
}

Image to_image(const Frame& frame, const Palette& palette)
{
    Image image = blank_image(frame.width, frame.height);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint8_t index = frame.pixels[i];
        if (index == kTransparentIndex) continue;
        const Rgb& c = palette[index];
        image.pixels[i] = {c.r, c.g, c.b, 255};
    }
    return image;
}

}  // namespace dc6
