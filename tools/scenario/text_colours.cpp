#include "text_colours.h"

namespace scenario {
namespace {

// Near the game's own shades, chosen by eye for a dark background.
constexpr dc6::Rgb kColours[] = {
    {232, 232, 232},  // 0 white
    {255, 80, 80},    // 1 red
    {24, 232, 24},    // 2 green
    {112, 112, 255},  // 3 blue
    {199, 179, 119},  // 4 gold
    {112, 112, 112},  // 5 grey
    {16, 16, 16},     // 6 black
    {208, 194, 140},  // 7 tan
    {255, 168, 0},    // 8 orange
    {255, 255, 100},  // 9 yellow
    {0, 140, 0},      // 10 dark green
    {174, 64, 255},   // 11 purple
    {80, 255, 120},   // 12 bright green
};

}  // namespace

dc6::Rgb text_colour(int code)
{
    if (code < 0 || code >= static_cast<int>(sizeof kColours / sizeof kColours[0])) return kColours[0];
    return kColours[code];
}

int escape_colour(char32_t c)
{
    if (c < U'0' || c > U'0' + 12) return -1;
    return static_cast<int>(c - U'0');
}

}  // namespace scenario
