// The plug-in's six sprite files: what they hold and where they go under the game's folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "palette.h"
#include "rgba_image.h"

namespace sprites {

struct SpriteArt {
    std::string path;  // under the game's folder, '/'-separated, with the ".dc6" the game's loader adds
    std::vector<dc6::Image> frames;
};

// In the order the plug-in constructs its assets: stash buttons, mana, panel, overlap, life, poison.
std::vector<SpriteArt> sprite_art();

struct WrittenSprite {
    std::filesystem::path path;
    std::size_t frames = 0;
    std::size_t bytes = 0;
};

// Matches every sprite to the palette, encodes all six, and only then writes them under `folder`, so
// a failure before writing leaves nothing behind. Throws InputError for a file that cannot be written.
std::vector<WrittenSprite> write_sprite_set(const std::filesystem::path& folder, const dc6::Palette& palette);

}  // namespace sprites
