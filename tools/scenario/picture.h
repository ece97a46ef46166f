// The pictures of a run, drawn from its trace alone: each frame's sprite draws, printed texts and item
// hover texts, where the game would put them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"
#include "rgba_image.h"
#include "trace.h"

namespace scenario {

struct Picture {
    std::size_t frame = 0;  // the scenario's frame index
    std::uint32_t tick = 0;
    std::size_t draws = 0;  // drawing events in the frame
    dc6::Image image;
};

// One picture per frame with at least one drawing event, in order (only the last one when `last_only`).
// Sprites are read from the game folder the trace names and coloured with `palette`. Problems that
// spoil one draw (a sprite file that cannot be read, a frame it does not have) go to `warnings`.
std::vector<Picture> draw_pictures(const std::vector<Event>& trace, const dc6::Palette& palette, bool last_only,
                                   std::vector<std::string>& warnings);

// Where the renderer puts the inventory grid on a screen (the game's 29-pixel cells, ten columns, the
// grid's lowest row 169 pixels above the bottom, growing upward for taller grids).
struct InventoryGrid {
    int left = 0, top = 0, columns = 10, rows = 4, cell = 29;
};
InventoryGrid inventory_grid(int screen_width, int screen_height, int rows);

}  // namespace scenario
