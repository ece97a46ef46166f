// The built-in default scenario: the text of scenarios/default.json, compiled in, so that the program
// plays it without any file.
#pragma once

namespace scenario {

const char* default_scenario_text();
inline constexpr const char* kDefaultScenarioSource = "the built-in default scenario (scenarios/default.json)";

}  // namespace scenario
