// PNG pictures in memory, through stb.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "rgba_image.h"

namespace sprites {

// Any PNG stb reads (grey, palette, RGB, with or without alpha) as RGBA. Throws InputError.
dc6::Image decode_png(std::span<const std::uint8_t> bytes);

// An RGBA PNG. Throws InputError if stb cannot encode it.
std::vector<std::uint8_t> encode_png(const dc6::Image& image);

}  // namespace sprites
