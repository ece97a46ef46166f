// The short account of a run on the terminal: what the plug-in changed, what it drew, how the game
// ended and where the trace and the pictures are.
#pragma once

#include <string>
#include <vector>

#include "trace.h"

namespace scenario {

struct Outputs {
    std::string trace;                  // path of the trace as shown to the user
    std::vector<std::string> pictures;  // paths of the pictures written
    std::vector<std::string> startup;   // Game.exe's start-up report: "bound ..." and "code ..." lines
};

// The "bound ..." and "code ..." lines of what Game.exe printed.
std::vector<std::string> startup_lines(const std::string& game_output);

std::string summary(const std::vector<Event>& trace, const Outputs& outputs);

}  // namespace scenario
