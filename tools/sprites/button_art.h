// The stash page buttons.
#pragma once

#include <vector>

#include "rgba_image.h"

namespace sprites {

// Twelve 32x32 frames in released/pressed pairs. The stash window uses 0/1 previous page, 2/3 next
// page, 8/9 previous index (ten pages back) and 10/11 next index; 4 to 7 are spare plain buttons.
inline constexpr int kStashButtonFrames = 12;
inline constexpr int kStashButtonSize = 32;

std::vector<dc6::Image> stash_button_frames();

}  // namespace sprites
