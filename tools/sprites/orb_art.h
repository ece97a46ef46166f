// The globe sprites: the liquid animations, the panel pieces behind them and the overlap pieces.
#pragma once

#include <vector>

#include "rgba_image.h"

namespace sprites {

// Sizes for an 800x600 control panel. The plug-in draws the panel piece, the overlap piece and the
// liquid at one left edge (x 32 for life, width - 111 for mana), with bottom lines at the screen's
// bottom, 10 (life) or 13 (mana) and 16 pixels above it: so all pieces share one width, and the globe
// centre sits 56 pixels above the screen's bottom in every piece.
inline constexpr int kGlobeFrames = 68;  // the animation loop: frame = tick / 64 mod 68
inline constexpr int kGlobeSize = 80;
inline constexpr int kLiquidRadius = 36;  // inside the panel's rim, which spans radius 36..40
inline constexpr int kPanelFrames = 6;    // frame 0 is drawn under the life globe, 5 under the mana globe
inline constexpr int kPanelWidth = kGlobeSize;
inline constexpr int kPanelHeight = 100;
inline constexpr int kOverlapFrames = 2;  // frame 0 life side, 1 mana side
inline constexpr int kOverlapWidth = kGlobeSize;
inline constexpr int kOverlapHeight = 28;

enum class Liquid { life, poison, mana };

// 68 frames of a round globe of liquid whose surface waves and whose swirls and bubbles move; the
// loop closes (frame 67 leads smoothly into frame 0). The plug-in crops each frame from the top.
std::vector<dc6::Image> globe_frames(Liquid liquid);

// Frames 0 and 5: the empty globe's socket (dark glass in a bronze rim on a stone base), the mana one
// mirrored; frames 1 to 4: plain stone pieces of the panel, which the plug-in does not draw.
std::vector<dc6::Image> panel_frames();

// A gold cradle under each globe with a gem, red (frame 0) or blue (frame 1).
std::vector<dc6::Image> overlap_frames();

}  // namespace sprites
