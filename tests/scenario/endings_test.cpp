// Scenarios in which the plug-in ends the game: the trace ends with the box it showed and the exit code,
// as the game's process ended.
#include <gtest/gtest.h>

#include <string>

#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

// Plays one-frame scenarios that must stop early and compares how their traces finish. Each table
// row pairs a scenario with the box text, the box title and the game's exit code, and the
// parameterised test runs it through RunScenario. A separate test replays the first row to find
// which sprite load returned 0.
struct Ending {
    const char* name;
    const char* scenario;
    const char* box_text;
    const char* box_title;
    int exit_code;
};

// The missing-sprite row must stay first, because the last test takes its scenario as kEndings[0].
const Ending kEndings[] = {
    {"missing_sprite",
     R"({"player": {"stats": {"6": 25600, "7": 25600, "8": 25600, "9": 25600}, "states": {"2": true}},
         "missing_sprites": ["LifeOrbPoi"],
         "frames": [{"tick": 64, "do": ["load_interface", "draw_control_panel"]}]})",
     "CellFile asset failed to load.", "Diablo II Error", 0},
    {"unsupported_version",
     R"({"game": {"version": "1.0.13.65"},
         "frames": [{"tick": 64, "do": ["load_interface", "draw_control_panel"]}]})",
     "Game version not detected or is unsupported!", "Failed to Detect Game Version", 0},
};

class Endings : public ::testing::TestWithParam<Ending> {};

TEST_P(Endings, TraceEndsWithTheBoxAndTheExitCode)
{
    const Ending& e = GetParam();
    const ScenarioRun run = RunScenario(e.name, std::string(e.scenario));
    // This is the scenario program's own exit code; e.exit_code is the game's and is compared with
    // the trace's last event.
    ASSERT_EQ(run.exitCode, 0) << "the program itself failed:\n" << run.output;
    ASSERT_GE(run.trace.size(), 2u) << run.output;

    const std::vector<json> boxes = run.events("box");
    ASSERT_FALSE(boxes.empty()) << run.output;
    EXPECT_EQ(boxes.back().value("text", ""), e.box_text);
    EXPECT_EQ(boxes.back().value("title", ""), e.box_title);

    const json& last = run.trace.back();
    EXPECT_EQ(last.value("event", ""), "exit");
    // The fallbacks -1 and true are values these two checks reject, so an exit event lacking
    // either field fails.
    EXPECT_EQ(last.value("code", -1), e.exit_code);
    EXPECT_FALSE(last.value("completed", true)) << "the game played every frame although the plug-in ended it";
    // Nothing of the frame was drawn after the box.
    bool afterBox = false;
    // Events without a routine give an empty string, which cannot contain "Draw", so only named
    // routines can fail here.
    for (const json& ev : run.trace) {
        if (ev.value("event", "") == "box") afterBox = true;
        const std::string routine = ev.value("routine", "");
        if (afterBox) {
            EXPECT_EQ(routine.find("Draw"), std::string::npos) << routine << " after the box";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenario, Endings, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(Endings, TheMissingSpriteIsTheOneThatFailedToLoad)
{
    const ScenarioRun run = RunScenario("missing_sprite_load", std::string(kEndings[0].scenario));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int failed = 0;
    // A call recorded without a result counts as 1, so only an explicit 0 is taken as a failed
    // load.
    for (const json& call : run.events("call"))
        if (call.value("routine", "") == "D2Win::D2LoadCellFile" && call.value("result", 1u) == 0) {
            ++failed;
            EXPECT_EQ(call["args"][0].get<std::string>(), "Sources\\WR_PATH\\Orb\\LifeOrbPoi");
        }
    EXPECT_EQ(failed, 1);
}

}  // namespace
