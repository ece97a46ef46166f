// Sprite sheets: many frames in one picture, in a grid of equal cells.
#pragma once

#include <vector>

#include "rgba_image.h"

namespace sprites {

// Frames left to right, then top to bottom, `columns` per row (0: all in one row). Every cell has the
// size of the largest frame (at least 1x1); a smaller frame sits at its cell's lower left corner, as the
// game places a frame by its left edge and bottom line.
dc6::Image join_sheet(const std::vector<dc6::Image>& frames, int columns);

// The reverse for frames of one size: `count` cells, `columns` per row (0: all in one row), in the
// same order. Throws InputError when the sheet does not divide into such cells.
std::vector<dc6::Image> split_sheet(const dc6::Image& sheet, int count, int columns);

}  // namespace sprites
