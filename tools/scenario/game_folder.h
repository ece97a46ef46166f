// The game folder a scenario runs in: a fresh copy of the built stand-in game with the scenario's Game.exe
// version and sprite files.
#pragma once

#include <filesystem>
#include <string>

#include "scenario.h"

namespace scenario {

// The built stand-in game: Game.exe, GameNoVersion.exe, the modules, standin.dll, Velmora.dll and the
// sprite set under Sources/WR_PATH. Throws RunError naming what is missing.
void check_built_game(const std::filesystem::path& built);

// Empties (only if this program made it) or creates `folder` and fills it from `built` for the scenario.
// Throws RunError.
void make_game_folder(const std::filesystem::path& built, const std::filesystem::path& folder, const Scenario& s);

// Sets the fixed file version of an executable (and its FileVersion text when that is as long).
// False when the file has no version block or the text is not four numbers.
bool set_file_version(const std::filesystem::path& exe, const std::string& version);

}  // namespace scenario
