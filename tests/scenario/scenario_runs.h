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
