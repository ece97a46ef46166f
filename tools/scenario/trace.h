// The trace of a run (docs/trace.md): one JSON object a line, one line per event, in the order things
// happened. It is built from the stand-in's records and the scenario, written to a file, and the pictures
// are drawn from it as read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_game.h"
#include "scenario.h"

namespace scenario {

using Event = nlohmann::ordered_json;

// The scenario as the trace's first event states it.
Event scenario_event(const Scenario& s, const std::filesystem::path& game_folder);

std::vector<Event> build_trace(const Scenario& s, const std::filesystem::path& game_folder, const GameResult& run);

// Writes the events, one a line, as UTF-8. Throws RunError.
void write_trace(const std::filesystem::path& path, const std::vector<Event>& events);
// Reads a trace back; throws RunError naming the line that is not an event.
std::vector<Event> read_trace(const std::filesystem::path& path);

}  // namespace scenario
