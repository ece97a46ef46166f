// The failures velmora-scenario tells apart by exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace scenario {

// A scenario that cannot be played: unreadable, not JSON, an unknown field, a wrong type or a bad value.
// what() is the whole line: the file, the field and what is wrong. Nothing has started yet.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The game could not be prepared or run, or the results could not be written.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;        // played; the trace and pictures are written
inline constexpr int kExitScenario = 1;  // bad scenario or other bad input; nothing was started
inline constexpr int kExitUsage = 2;     // wrong command line
inline constexpr int kExitRun = 3;       // the game folder, the game or the output failed

}  // namespace scenario
