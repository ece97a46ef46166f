// Small painting helpers shared by the generated sprites.
#pragma once

#include <cstdint>

#include "rgba_image.h"

namespace sprites {

inline constexpr double kPi = 3.14159265358979323846;

// light 0..1 darkens the base colour toward black; above 1 it lightens toward white (2 = white).
dc6::Rgba lit(dc6::Rgb base, double light);

// Deterministic noise in 0..1 for a pixel, so the art is the same on every run.
double grain(int x, int y, std::uint32_t variant);

// Whether the pixel centre (x + 0.5, y + 0.5) lies inside the triangle (a, b, c).
bool in_triangle(int x, int y, double ax, double ay, double bx, double by, double cx, double cy);

// A copy mirrored left to right.
dc6::Image mirrored(const dc6::Image& image);

}  // namespace sprites
