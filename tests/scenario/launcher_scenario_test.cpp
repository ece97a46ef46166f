// scenarios/launcher.json: the default scenario started through velmora-launch.exe. The plug-in loaded
// before Game.exe's code runs changes the same sites and every frame prints and draws as in the default
// scenario.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

// Keeps the first two characters of each site's new value, so a difference further along in the
// value does not make two runs unequal. A later change to the same site replaces the earlier one.
std::map<std::string, std::string> Changes(const ScenarioRun& run)
{
    std::map<std::string, std::string> changes;
    for (const json& c : run.events("change")) changes[c.value("site", "")] = c.value("new", "").substr(0, 2);
    return changes;
}

// Each comparison adds 0 or 1 to the count.
std::size_t Calls(const ScenarioRun& run, const std::string& routine)
{
    std::size_t n = 0;
    for (const json& c : run.events("call")) n += c.value("routine", "") == routine;
    return n;
}

}  // namespace

TEST(LauncherScenario, PlaysLikeTheDefaultScenarioWithThePluginLoadedByTheLauncher)
{
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/scenarios/launcher.json", std::ios::binary);
    const std::string scenario((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(scenario.empty());
    // The two runs need different names, because RunScenario empties the folder belonging to a
    // name before it starts.
    const ScenarioRun launched = RunScenario("launcher", scenario);
    const ScenarioRun plain = RunScenario("launcher_reference", std::nullopt);
    ASSERT_EQ(launched.exitCode, 0) << launched.output;
    ASSERT_EQ(plain.exitCode, 0) << plain.output;

    EXPECT_EQ(Changes(launched), Changes(plain));
    // Two runs without changes would also compare equal, so the count is pinned too.
    EXPECT_EQ(Changes(launched).size(), 14u);
    EXPECT_EQ(PrintsByFrame(launched), PrintsByFrame(plain));
    EXPECT_EQ(Calls(launched, "D2Gfx::D2DrawVerticalCropImage"), Calls(plain, "D2Gfx::D2DrawVerticalCropImage"));
    EXPECT_GT(Calls(launched, "D2Gfx::D2DrawVerticalCropImage"), 0u);
    // Taking back() of an empty list is undefined, hence the assertion first; -999 keeps an event
    // without a code from passing as 0.
    ASSERT_FALSE(launched.events("exit").empty());
    EXPECT_EQ(launched.events("exit").back().value("code", -999), 0);
    EXPECT_TRUE(launched.events("box").empty());
}
