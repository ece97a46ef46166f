// A scenario that cannot be played is refused before anything starts, with one line that names the
// scenario file and the field.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "scenario_runs.h"

namespace {

// Runs a table of faulty scenarios through one parameterised test, a row per test case. A row's
// name travels with it: it goes to RunScenario, comes back as the "<name>.json" expected in the
// output, and ends the test's name. The other strings give the JSON to play and the two pieces of
// text the refusal has to contain. Rows share no state, so their order is free.
struct BadScenario {
    const char* name;
    const char* scenario;
    // A path from the scenario's root, with list indices from 0; text that does not parse has no
    // path, and its row expects "the scenario" here.
    const char* field;    // the line names this field ...
    // Matched as a substring, so a row need only quote the telling part of the message.
    const char* problem;  // ... and says this
};

// References count from 0 as well: no_such_item has one item, number 0, so hovering over 1 is
// already past the end. Where a fault sits deep, the rest of the row is filled in to reach it, as
// hit_amount declares unit 7 so that only "fire" is wrong.
const BadScenario kBad[] = {
    {"unknown_field", R"({"player": {"stats": {"6": 256}, "life": 5}})", "player.life", "unknown field"},
    {"unknown_top_field", R"({"screen": [800, 600]})", "screen", "unknown field"},
    {"wrong_type", R"({"frames": [{"tick": "soon"}]})", "frames[0].tick", "expected a whole number"},
    {"fraction", R"({"player": {"stats": {"6": 2.5}}})", "player.stats.6", "expected a whole number"},
    {"out_of_range", R"({"game": {"screen": [800, 0]}})", "game.screen[1]", "out of range"},
    {"bad_version", R"({"game": {"version": "1.13c"}})", "game.version", "four numbers"},
    {"bad_plugin", R"({"game": {"plugin": "Velmora2"}})", "game.plugin",
     "expected \"Velmora\", \"VelmoraDormant\" or \"VelmoraStash\""},
    {"stash_and_player", R"({"player": {}, "stash": {}})", "stash", "leave \"player\" out"},
    {"stash_name_path", R"({"stash": {"character": "..\\Ann"}})", "stash.character", "2 to 15 letters"},
    {"stash_cell", R"({"stash": {"pages": [[], [{"column": 6}]]}})", "stash.pages[1][0].column", "out of range"},
    {"mouse_point", R"({"frames": [{"tick": 0, "do": [{"mouse": 5}]}]})", "frames[0].do[0].mouse", "[x, y]"},
    {"unknown_sprite", R"({"missing_sprites": ["Globe"]})", "missing_sprites[0]", "unknown sprite"},
    {"unknown_site", R"({"unexpected_bytes": [{"site": "d2client.nowhere"}]})", "unexpected_bytes[0].site", "unknown site"},
    {"no_such_item", R"({"items": [{"types": [13]}], "frames": [{"tick": 0, "do": [{"hover": 1}]}]})",
     "frames[0].do[0].hover", "does not exist"},
    {"unknown_action", R"({"frames": [{"tick": 0, "do": ["draw_everything"]}]})", "frames[0].do[0]", "unknown action"},
    {"not_json", R"({"frames": [)", "the scenario", "not valid JSON"},
    {"launcher_not_bool", R"({"game": {"launcher": "yes"}})", "game.launcher", "expected true or false"},
    {"launcher_renderers", R"({"game": {"launcher": true, "renderers": ["D2Gdi"]}})", "game.renderers",
     "the launcher loads it before Game.exe runs"},
    {"too_many_clients", R"({"game": {"clients": 17}})", "game.clients", "out of range"},
    {"hit_amount", R"({"units": [{"type": 1, "id": 7}], "frames": [{"tick": 0, "do": [{"hit": {"unit": 7, "fire": "hot"}}]}]})",
     "frames[0].do[0].hit.fire", "expected a whole number"},
    {"long_code", R"({"item_classes": [{"class": 605, "code": "r05s!"}]})", "item_classes[0].code", "1 to 4 letters"},
    {"spell_past_table", R"({"item_classes": [{"class": 605, "code": "r05", "spell": 32}]})", "item_classes[0].spell",
     "out of range"},
    {"no_such_used_item", R"({"frames": [{"tick": 0, "do": [{"use": 0}]}]})", "frames[0].do[0].use", "does not exist"},
    {"no_such_room", R"({"player": {"room": 1}, "rooms": [{"level": 2, "tiles": [1, 1, 4, 4]}]})", "player.room",
     "does not exist"},
    {"room_tiles", R"({"rooms": [{"level": 2, "tiles": [1, 1, 4]}]})", "rooms[0].tiles", "expected a list"},
};

// Empty, as the rows need no set-up; TEST_P takes its parameter type from here.
class Errors : public ::testing::TestWithParam<BadScenario> {};

TEST_P(Errors, OneLineNamesTheFileAndTheFieldAndNothingStarts)
{
    const BadScenario& b = GetParam();
    // Passing a text plays that scenario, where std::nullopt would play the built-in one.
    const ScenarioRun run = RunScenario(b.name, std::string(b.scenario));
    EXPECT_EQ(run.exitCode, 1) << run.output;

    // The closing line break goes first, so that any '\n' still found means a second line.
    std::string line = run.output;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    EXPECT_EQ(line.find('\n'), std::string::npos) << "more than one line:\n" << run.output;
    // The closing ": " pins the whole path: without it, "stash" would also match
    // "stash.character". For stash_cell the text is "stash_cell.json: stash.pages[1][0].column: ".
    EXPECT_NE(line.find(std::string(b.name) + ".json: " + b.field + ": "), std::string::npos) << line;
    EXPECT_NE(line.find(b.problem), std::string::npos) << line;

    // Nothing was made: no output folder, no game started.
    EXPECT_EQ(GetFileAttributesA(run.outDir.c_str()), INVALID_FILE_ATTRIBUTES) << run.outDir << " exists";
}

// GoogleTest needs these suffixes unique and made of letters, digits and underscores, which binds
// the names in kBad.
INSTANTIATE_TEST_SUITE_P(Scenario, Errors, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadScenario>& info) { return std::string(info.param.name); });

}  // namespace
