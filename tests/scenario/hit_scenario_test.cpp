// A hit on a monster as a scenario: the server's damage routine runs in the frame of the hit, and the
// trace shows it with the messages it caused. The shipped scenarios/monster-hit.json, with the variant
// that runs the damage capture, draws the number above the monster from the next frame on; with the
// default plug-in, whose damage capture is dormant, no message goes out and no number is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files.h"
#include "png_io.h"
#include "process.h"
#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

// Pixels of the region that are the pictures' red (the game's text colour 1).
int RedPixels(const dc6::Image& image, int left, int top, int width, int height)
{
    int red = 0;
    for (int y = std::max(top, 0); y < top + height && y < image.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < image.width; ++x) {
            const dc6::Rgba& p = image.at(x, y);
            red += p.r > 200 && p.g < 120 && p.b < 120;
        }
    return red;
}

TEST(HitScenario, TheVariantDrawsTheHitAboveTheMonsterFromTheNextFrameOnRising)
{
    const ScenarioRun run = RunScenario("monster_hit", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/monster-hit.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.events("scenario").empty()) << run.output;
    EXPECT_EQ(run.events("scenario")[0].value("plugin", ""), "VelmoraDormant.dll");
    for (const json& check : run.events("check"))
        EXPECT_TRUE(check.value("ok", false)) << check.dump();

    // Three reports in the frame of the hit, identical but for the recipient's word.
    std::vector<std::string> outcomes;
    for (const json& m : run.events("message")) {
        EXPECT_EQ(m.value("direction", ""), "to_client");
        outcomes.push_back(m.value("outcome", ""));
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"queued", "remote client", "remote client"}));

    const std::vector<std::vector<Printed>> prints = PrintsByFrame(run);
    ASSERT_EQ(prints.size(), 4u);
    EXPECT_TRUE(prints[0].empty()) << "the report waits for the client's next frame";
    for (std::size_t f = 1; f < 4; ++f) {
        ASSERT_EQ(prints[f].size(), 1u) << f;
        EXPECT_EQ(prints[f][0].text, "26");
        EXPECT_EQ(prints[f][0].colour, 1) << "fire";
        EXPECT_EQ(prints[f][0].x, prints[1][0].x);
        EXPECT_EQ(prints[f][0].y, prints[1][0].y - 10 * static_cast<int>(f - 1)) << "rising";
    }
    EXPECT_NE(prints[1][0].x, 390) << "above the monster, three map units off the player";

    // The picture of the first frame with the number shows it in red where it was printed, and the frame of
    // the hit shows no red there.
    const dc6::Image withNumber = sprites::decode_png(sprites::read_file(run.picture(1)));
    const dc6::Image beforeIt = sprites::decode_png(sprites::read_file(run.picture(0)));
    const Printed& p = prints[1][0];
    EXPECT_GT(RedPixels(withNumber, p.x, p.y - 20, 40, 20), 20);
    EXPECT_EQ(RedPixels(beforeIt, p.x, p.y - 20, 40, 20), 0);
}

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
