// The scenario in Game.exe's command language (standin/README.md): the world first, then the code-change
// report right after start-up, then each frame between marks.
#pragma once

#include <string>
#include <vector>

#include "scenario.h"

namespace scenario {

// One command with its words: {"--set", "stat", "6", "40960"}.
using GameCommand = std::vector<std::string>;

// Marks written into the records: "frame-0", "frame-1", ..., then "end" once every frame has been played.
std::string frame_mark(std::size_t index);
inline constexpr const char* kEndMark = "end";

std::vector<GameCommand> game_commands(const Scenario& s);

// A text as the stand-in's `--set hover` reads it, in ASCII only: \n, \\ and \uXXXX for everything else
// that is not printable ASCII, so no code page between the runner and Game.exe can change it.
std::string hover_argument(const std::string& utf8);

}  // namespace scenario
