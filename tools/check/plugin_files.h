#pragma once
// What the plug-in brings into the game folder besides the game's own files: its library (one of the
// editions, chosen by the file a player installs) and the sprite files that file's start-up loads at the
// game's first interface build. The sprite paths are the plug-in's own (src/draw/sprite_assets.cpp),
// with the extension the game's loader adds; tests/check compares them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "site_check.h"

namespace gamecheck {

struct SpriteFile {
    std::string_view path;       // relative to the game folder, as the loader reads it with -direct
    std::string_view neededBy;   // the installer whose presence makes the start-up load it; "" for every file
};

inline constexpr SpriteFile SpriteFiles[] = {
    {"Sources\\WR_PATH\\StashBtns.dc6", "InstallMultiPageStash"},
    {"Sources\\WR_PATH\\Orb\\ManaOrb.dc6", ""},
    {"Sources\\WR_PATH\\Orb\\800ctrlpnl7.dc6", ""},
    {"Sources\\WR_PATH\\Orb\\overlap.dc6", ""},
    {"Sources\\WR_PATH\\Orb\\LifeOrb.dc6", ""},
    {"Sources\\WR_PATH\\Orb\\LifeOrbPoi.dc6", ""},
};

// True when the file's start-up loads the sprite.
bool LoadsSprite(const SpriteFile& sprite, PluginBuild build);

// The file at a backslash-separated path below the folder, each part found whatever its case.
std::optional<std::filesystem::path> FindRelativeFile(const std::filesystem::path& folder, std::string_view path);

// Why the file cannot be the plug-in Game.exe loads (not a 32-bit Windows DLL); empty when it can.
std::string PluginFileProblem(const std::filesystem::path& file);

}  // namespace gamecheck
