// The one place that compiles stb's implementation.
#include "png_io.h"

#include <cstring>
#include <string>

#include "tool_errors.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace sprites {
namespace {

// The stb writer hands over the encoded PNG through this callback; `context` is the vector
// encode_png passes in, and appending keeps the bytes in order however many calls stb makes.
void append_bytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

dc6::Image decode_png(std::span<const std::uint8_t> bytes)
{
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw InputError("PNG: file too large");
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!data) throw InputError(std::string("PNG: cannot decode: ") + stbi_failure_reason());
    dc6::Image image = dc6::blank_image(width, height);
    // A 3x2 picture copies 6 * 4 = 24 bytes.
    std::memcpy(image.pixels.data(), data, image.pixels.size() * 4);
    stbi_image_free(data);
    return image;
}

std::vector<std::uint8_t> encode_png(const dc6::Image& image)
{
    // Both functions treat the pixels as raw bytes, so padding in Rgba would shift every colour.
    static_assert(sizeof(dc6::Rgba) == 4);
    std::vector<std::uint8_t> out;
    if (image.width < 1 || image.height < 1) throw InputError("PNG: cannot write an empty picture");
    // The last argument is the distance between rows in bytes: 40 for a width of 10.
    if (!stbi_write_png_to_func(append_bytes, &out, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4))
        throw InputError("PNG: encoding failed");
    return out;
}

}  // namespace sprites
