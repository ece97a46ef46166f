// The game's text colours, as D2PrintString's colour argument and the U+00FF 'c' escapes name them.
#pragma once

#include "palette.h"

namespace scenario {

// 0 white, 1 red, 2 green, 3 blue, 4 gold, 5 grey, 6 black, 7 tan, 8 orange, 9 yellow, 10 dark green,
// 11 purple, 12 bright green; anything else is drawn white.
dc6::Rgb text_colour(int code);

// The colour code an escape's third character stands for ('0' + code); -1 when it is none.
int escape_colour(char32_t c);

}  // namespace scenario
