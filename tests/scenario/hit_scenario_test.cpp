// A hit on a monster as a scenario: the server's damage routine runs in the frame of the hit, and the
// trace shows it with the messages it caused. With the default plug-in, whose damage capture is dormant,
// no message goes out and no number is drawn.
#include <gtest/gtest.h>

#include <string>

#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

const char* const kHitScenario = R"({
  "game": {"clients": 3},
  "player": {"stats": {"6": 102400, "7": 102400, "8": 51200, "9": 51200}, "position": [5000, 5000]},
  "units": [{"type": 1, "class": 19, "id": 7, "position": [5003, 5000]}],
  "frames": [
    {"tick": 1000, "do": ["load_interface", "draw_control_panel", {"hit": {"unit": 7, "physical": 256, "fire": 6400}}]},
    {"tick": 1100, "do": ["draw_control_panel"]},
    {"tick": 1200, "do": ["draw_control_panel", "release_interface"]}
  ]})";

TEST(HitScenario, WithTheDefaultPluginTheHitRunsOnTheServerAndDrawsNoNumber)
{
    const ScenarioRun run = RunScenario("hit_default", std::string(kHitScenario));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.events("scenario").size(), 1u);
    EXPECT_EQ(run.events("scenario")[0]["clients"], 3);

    const std::vector<json> frames = run.events("frame");
    ASSERT_EQ(frames.size(), 3u);
    const json& hit = frames[0]["do"][2]["hit"];
    EXPECT_EQ(hit["unit"], 7);
    EXPECT_EQ(hit["fire"], 6400);
    EXPECT_EQ(hit["total"], 6656) << "the amounts' sum";

    int damageRoutine = 0;
    for (const json& call : run.events("call"))
        damageRoutine += call.value("routine", "") == "D2Game::VD2ApplyDamage";
    EXPECT_EQ(damageRoutine, 1);
    for (const json& check : run.events("check"))
        EXPECT_TRUE(check.value("ok", false)) << check.dump();
    EXPECT_TRUE(run.events("message").empty()) << "the capture is dormant in Velmora.dll";
    for (const json& call : run.events("call"))
        EXPECT_NE(call.value("routine", ""), "D2Win::D2PrintString") << call.dump();
    const json& exit = run.trace.back();
    EXPECT_EQ(exit.value("event", ""), "exit");
    EXPECT_EQ(exit["code"], 0);
}

TEST(HitScenario, AHitMustNameAKnownUnit)
{
    const ScenarioRun run = RunScenario(
        "hit_unknown_unit", std::string(R"({"frames": [{"tick": 0, "do": [{"hit": {"unit": 9, "fire": 5}}]}]})"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("frames[0].do[0].hit.unit: no unit of \"units\" has the id 9"), std::string::npos)
        << run.output;
}

}  // namespace
