// What the runner knows of the game folder: the plug-in's sprite files, the sites it changes, the modules.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace scenario {

struct SpriteFile {
    const char* name;       // "LifeOrbPoi", as a scenario names it
    const char* game_path;  // "Sources\\WR_PATH\\Orb\\LifeOrbPoi", as the plug-in asks the game's loader
};

// The plug-in's six sprite files; each is the game path plus ".dc6" under the game folder.
std::span<const SpriteFile> sprite_files();
const SpriteFile* find_sprite(const std::string& name);

struct Site {
    const char* name;    // the stand-in's name, "d2client.life_globe_call"
    const char* module;  // "D2Client.dll"
    std::uint32_t offset;
    std::uint32_t size;
};

// The fourteen sites the plug-in's start-up changes.
std::span<const Site> sites();
const Site* find_site(const std::string& name);

// The stand-in game's module files, Game.exe's start modules first, then the video modules.
std::span<const char* const> module_files();
// The module file name as the game folder holds it, matched without regard to case; null when none.
const char* find_module(const std::string& name);

}  // namespace scenario
