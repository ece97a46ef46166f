/*
 * Stateless pixel helpers for shading, noise, triangle tests and mirroring; results depend on the
 * arguments alone.
 */
#include "paint.h"

#include <algorithm>

namespace sprites {

dc6::Rgba lit(dc6::Rgb base, double light)
{
    const auto channel = [light](std::uint8_t c) {
        // Channel 200 at light 1.5 gives 200 + 55 * 0.5 = 227.5, and the added half rounds it to
        // 228.
        const double v = light <= 1.0 ? c * std::max(light, 0.0) : c + (255.0 - c) * std::min(light - 1.0, 1.0);
        return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
    };
    return {channel(base.r), channel(base.g), channel(base.b), 255};
}

double grain(int x, int y, std::uint32_t variant)
{
    // Unsigned arithmetic wraps by definition, so large or negative coordinates still hash the
    // same everywhere.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      variant * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Dividing 16 bits by 65535 makes both 0 and 1 reachable.
    return (h & 0xFFFF) / 65535.0;
}

bool in_triangle(int x, int y, double ax, double ay, double bx, double by, double cx, double cy)
{
    const double px = x + 0.5, py = y + 0.5;
    const auto side = [&](double x1, double y1, double x2, double y2) {
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2);
    };
    const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    // Equal signs on all three sides mean inside, whichever way round the corners are given. A
    // zero counts for neither sign, so points on an edge are inside.
    return !(negative && positive);
}

dc6::Image mirrored(const dc6::Image& image)
{
    dc6::Image out = dc6::blank_image(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.at(image.width - 1 - x, y) = image.at(x, y);
    return out;
}

}  // namespace sprites
