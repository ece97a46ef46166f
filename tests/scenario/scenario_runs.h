#pragma once
// velmora-scenario run as a user runs it, on the built stand-in game, with its trace read back.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ScenarioRun {
    int exitCode = -999;
    std::string output;  // what the program printed (stdout and stderr)
    std::string outDir;  // its output folder
    std::vector<nlohmann::ordered_json> trace;

    std::vector<nlohmann::ordered_json> events(const std::string& kind) const;
    std::string picture(std::size_t frame) const;  // path of frame-N.png
};

// Writes `scenarioJson` (none: the built-in default) to a fresh folder of its own under the build tree
// and runs the program there with --out and --game.
ScenarioRun RunScenario(const std::string& name, const std::optional<std::string>& scenarioJson,
                        const std::vector<std::string>& extraArgs = {});

// One text the game printed (D2Win::D2PrintString): text, position, colour, and the font set then (-1
// when the trace names none).
struct Printed {
    std::string text;
    int x, y, colour, font;
    bool operator==(const Printed&) const = default;
};

// The texts each frame printed, in order.
std::vector<std::vector<Printed>> PrintsByFrame(const ScenarioRun& run);
