/*
 * Paints the globe, panel and cradle sprites by formula, one pixel at a time. Each frame function
 * starts from a blank image, measures a pixel's distance from the globe centre to decide which
 * material it belongs to, works out a light value from the shared light direction, and lets lit
 * turn that and a base colour into the stored pixel. Pixels outside the shapes stay as blank_image
 * made them. The exported functions only choose colours, variants and frame order, and nothing is
 * kept between calls.
 */
#include "orb_art.h"

#include <algorithm>
#include <cmath>

#include "paint.h"

namespace sprites {
namespace {

// Light falls from the upper left and toward the viewer, as on the game's own panel.
constexpr double kLightX = -0.45, kLightY = -0.55, kLightZ = 0.70;

constexpr dc6::Rgb kGlass{34, 32, 48};
constexpr dc6::Rgb kBronze{150, 105, 55};
constexpr dc6::Rgb kStone{96, 86, 72};
constexpr dc6::Rgb kGold{225, 175, 60};

dc6::Rgb liquid_colour(Liquid liquid)
{
    switch (liquid) {
    case Liquid::life: return {210, 24, 18};
    case Liquid::poison: return {50, 190, 40};
    case Liquid::mana: return {36, 64, 225};
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// Uses floor rather than truncation, so negative input also lands in 0..1: -0.25 gives 0.75.
double frac(double v) { return v - std::floor(v); }

// Time enters only through phase and t, and always in whole multiples, so index kGlobeFrames would
// paint the same picture as index 0. A fractional multiple would make the loop jump.
dc6::Image globe_frame(dc6::Rgb colour, int index)
{
    dc6::Image image = dc6::blank_image(kGlobeSize, kGlobeSize);
    const double t = static_cast<double>(index) / kGlobeFrames;
    const double phase = 2 * kPi * t;
    const double centre = kGlobeSize / 2.0;
    const double radius = kLiquidRadius;
    for (int y = 0; y < kGlobeSize; ++y) {
        for (int x = 0; x < kGlobeSize; ++x) {
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            const double r = std::hypot(dx, dy);
            if (r > radius) continue;
            // The surface waves a little below the top of the glass; phases are whole turns per loop.
            const double surface = centre - radius + 6 + 2.2 * std::sin(2 * kPi * x / 30.0 + phase) +
                                   1.2 * std::sin(2 * kPi * x / 14.0 - 2 * phase);
            // y grows downward, so a positive depth is below the surface. The resting surface is
            // at 40 - 36 + 6 = 10, and the two waves move it by at most 3.4 either way.
            const double depth = y + 0.5 - surface;
            if (depth < 0) continue;

            const double nx = dx / radius, ny = dy / radius;
            // Height of a unit half-sphere facing the viewer. At the edge, rounding can push the
            // difference just below zero, and max keeps the root from becoming NaN.
            const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            double light = 0.35 + 0.75 * std::max(0.0, kLightX * nx + kLightY * ny + kLightZ * nz);
            // A product of two sines stays within -1..1, so the swirl changes the light by at most
            // a fifth.
            const double swirl = std::sin(0.19 * dx + 1.8 * std::sin(0.12 * dy + phase) + phase) *
                                 std::sin(0.15 * dy - 1.3 * std::cos(0.10 * dx - phase) + 2 * phase);
            light *= 1 + 0.2 * swirl;
            if (r > radius - 3) light *= 0.75;
            if (depth < 1.5) light = std::max(light, 1.35);  // foam line along the surface

            // Six bubbles at fixed columns within 18 pixels of the centre. Even ones rise once per
            // loop and odd ones twice; b * 0.21 staggers their starts. Bubble 1 has bx = 22 + 36 *
            // 0.47 = 38.92 and, in frame 0, rise 0.21, so by = 72 - 0.21 * 62 = 58.98.
            for (int b = 0; b < 6; ++b) {
                const double bx = centre - 18 + 36 * frac(b * 0.37 + 0.1);
                const double rise = frac(t * (1 + b % 2) + b * 0.21);
                const double by = centre + radius - 4 - rise * (2 * radius - 10);
                const double d = std::hypot(x + 0.5 - bx, y + 0.5 - by);
                // The ring from 0.8 to 1.8 is brighter than the middle, which makes a bubble look
                // hollow. Bubbles vanish 2 pixels before the surface.
                if (by > surface + 2 && d < 1.8) light += d > 0.8 ? 0.55 : 0.25;
            }

            const double spot = std::hypot(dx + 13, dy + 15) / 8;  // the glass's reflection
            // Taking the maximum means the reflection can brighten a pixel but not darken foam or
            // bubbles that are already lighter.
            if (spot < 1) light = std::max(light, 1 + 0.85 * (1 - spot) * (1 - spot));
            image.at(x, y) = lit(colour, light);
        }
    }
    return image;
}

void paint_stone(dc6::Image& image, int x, int y, std::uint32_t variant)
{
    // Bricks 10 rows high, joints shifted every other row, counted from the bottom line.
    const int from_bottom = image.height - 1 - y;
    const int row = from_bottom / 10;
    // The tenth line of every course is a joint, and upright joints repeat every 26 pixels. For
    // variant 0 they fall at x = 0, 26, 52 and 78 in the bottom course and at 13, 39 and 65 in the
    // next. The line just under a joint gets extra light as the brick's upper edge.
    const bool mortar = from_bottom % 10 == 9 || (x + row * 13 + static_cast<int>(variant) * 7) % 26 == 0;
    const double light = mortar ? 0.35 : 0.72 + 0.22 * grain(x, y, variant) + (from_bottom % 10 == 8 ? 0.12 : 0.0);
    image.at(x, y) = lit(kStone, light);
}

// Three zones by distance from the centre: glass, rim, then stone. Stone is painted only from the
// centre line down, so the corners above it stay blank.
dc6::Image socket_frame()
{
    dc6::Image image = dc6::blank_image(kPanelWidth, kPanelHeight);
    const double cx = kPanelWidth / 2.0;
    const double cy = kPanelHeight - 56.0;  // the globe centre, 56 above the bottom line
    const double rim = kGlobeSize / 2.0;
    for (int y = 0; y < kPanelHeight; ++y) {
        for (int x = 0; x < kPanelWidth; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            const double nx = dx / rim, ny = dy / rim;
            if (r < kLiquidRadius) {
                const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
                // The signs of x and y are flipped compared with the liquid because this is the
                // inside of a bowl: its lower right faces the light. Dividing by rim, not the
                // liquid radius, keeps nz above 0.43 here.
                const double light = 0.45 + 0.5 * std::max(0.0, -kLightX * nx - kLightY * ny + kLightZ * nz);
                image.at(x, y) = lit(kGlass, light + 0.1 * grain(x, y, 3));
            } else if (r < rim) {
                // Lit on the side facing the light, a dark line where the glass meets the rim.
                const double facing = (kLightX * nx + kLightY * ny) / std::hypot(kLightX, kLightY) / (r / rim);
                double light = 0.75 + 0.45 * facing;
                if (r < kLiquidRadius + 1 || r > rim - 0.8) light *= 0.55;
                image.at(x, y) = lit(kBronze, light);
            } else if (dy >= 0) {
                paint_stone(image, x, y, 0);
            }
        }
    }
    return image;
}

dc6::Image stone_frame(std::uint32_t variant)
{
    dc6::Image image = dc6::blank_image(kPanelWidth, kPanelHeight);
    // Four whole courses of 10 rows; everything above stays blank.
    for (int y = kPanelHeight - 40; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) paint_stone(image, x, y, variant);
    return image;
}

// centre_y is in image coordinates and lies above the image, so only the ring's lowest arc shows.
// For life it is 28 - 46 = -18, which puts the gem, in the middle of the ring's width, at -18 +
// 40.5 = 22.5.
dc6::Image cradle_frame(double centre_y, dc6::Rgb gem)
{
    dc6::Image image = dc6::blank_image(kOverlapWidth, kOverlapHeight);
    const double cx = kOverlapWidth / 2.0;
    constexpr double kInner = 38, kOuter = 43;
    const double gem_y = centre_y + (kInner + kOuter) / 2;
    for (int y = 0; y < kOverlapHeight; ++y) {
        for (int x = 0; x < kOverlapWidth; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - centre_y;
            const double r = std::hypot(dx, dy);
            const double gx = x + 0.5 - cx, gy = y + 0.5 - gem_y;
            // The sum of both distances gives a diamond shape. It is tested before the ring so
            // that the gem covers the gold.
            if (std::abs(gx) + std::abs(gy) <= 5.5) {
                const double light = (gx + gy < -3) ? 1.5 : 0.6 + 0.5 * (1 - (std::abs(gx) + std::abs(gy)) / 5.5);
                image.at(x, y) = lit(gem, light);
            } else if (r >= kInner && r < kOuter) {
                const double facing = (kLightX * dx + kLightY * dy) / std::hypot(kLightX, kLightY) / r;
                double light = 0.8 + 0.35 * facing;
                if (r < kInner + 1 || r >= kOuter - 1) light *= 0.6;
                image.at(x, y) = lit(kGold, light);
            }
        }
    }
    return image;
}

}  // namespace

std::vector<dc6::Image> globe_frames(Liquid liquid)
{
    std::vector<dc6::Image> frames;
    for (int i = 0; i < kGlobeFrames; ++i) frames.push_back(globe_frame(liquid_colour(liquid), i));
    return frames;
}

std::vector<dc6::Image> panel_frames()
{
    const dc6::Image socket = socket_frame();
    std::vector<dc6::Image> frames{socket};
    // Starts at 1 because the socket's own stone uses variant 0. The order of the pushes fixes the
    // frame numbers, with the mirrored socket landing on 5.
    for (std::uint32_t variant = 1; variant <= 4; ++variant) frames.push_back(stone_frame(variant));
    frames.push_back(mirrored(socket));
    return frames;
}

std::vector<dc6::Image> overlap_frames()
{
    // The globe centre lies 56 above the screen's bottom; the pieces' bottom lines 10 and 13 above it.
    return {cradle_frame(kOverlapHeight - (56.0 - 10), {220, 30, 30}),
            cradle_frame(kOverlapHeight - (56.0 - 13), {50, 80, 235})};
}

}  // namespace sprites
