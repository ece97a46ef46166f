// The shipped scenarios of the item-use handlers with the variant: scenarios/rune-stacking.json (runes
// into and out of stacks, the chat line, each stack's quantity in the trace) and scenarios/portal-item.json
// (a portal book to another act refused, one to level 3 opening the portal and its partner).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files.h"
#include "png_io.h"
#include "process.h"
#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

// The events of each frame, by kind.
std::vector<std::vector<json>> ByFrame(const ScenarioRun& run, const std::string& kind)
{
    std::vector<std::vector<json>> frames;
    for (const json& e : run.trace) {
        if (e.value("event", "") == "frame") frames.emplace_back();
        else if (!frames.empty() && e.value("event", "") == kind) frames.back().push_back(e);
    }
    return frames;
}

// What the player holds after each use: "code xN" in chain order (N for stacks only).
std::vector<std::vector<std::string>> Holdings(const ScenarioRun& run)
{
    std::vector<std::vector<std::string>> holdings;
    for (const std::vector<json>& frame : ByFrame(run, "inventory_item")) {
        holdings.emplace_back();
        for (const json& item : frame) {
            std::string code = item.value("code", "");
            if (!code.empty() && code.back() == 's') code += " x" + std::to_string(item.value("quantity", 0));
            holdings.back().push_back(code);
        }
    }
    return holdings;
}

TEST(ItemUseScenarios, RunesGoIntoTheirStacksAndComeOut)
{
    const ScenarioRun run = RunScenario("rune_stacking", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/rune-stacking.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Four uses; the client's player data (its character made from the server's word) is made once.
    std::map<std::string, int> sites;
    for (const json& check : run.events("check")) {
        ++sites[check.value("site", "")];
        EXPECT_TRUE(check.value("ok", false)) << check.dump();
    }
    EXPECT_EQ(sites, (std::map<std::string, int>{{"d2game.item_use", 4}, {"d2common.new_player_data", 1}}));
    const std::vector<std::vector<std::string>> expected = {
        {"r05s x5", "r12s x1", "r09 "},                 // the rune went into the stack of 4
        {"r05s x4", "r12s x1", "r09 ", "r05 "},         // one came out again
        {"r05s x4", "r09 ", "r05 ", "r12 "},            // the last rune of a stack: the stack is spent
        {"r05s x4", "r05 ", "r12 ", "r09s x1"},         // no stack of r09: one is started
    };
    EXPECT_EQ(Holdings(run), expected);
    std::vector<std::vector<std::string>> chat;
    for (const std::vector<json>& frame : ByFrame(run, "call")) {
        chat.emplace_back();
        for (const json& call : frame)
            if (call.value("routine", "") == "D2Client::D2PrintGameString")
                chat.back().push_back(call["args"][0].get<std::string>() + " / " + call["args"][1].dump());
    }
    EXPECT_EQ(chat, (std::vector<std::vector<std::string>>{
                        {"Agregando al stack / 2"},
                        {},
                        {},
                        {"No se encontr\u00F3 ning\u00FAn elemento apilable; se est\u00E1 creando un nuevo stack. / 1"}}));
    // The new quantity goes to the local client.
    bool toClient = false;
    for (const json& call : run.events("call"))
        if (call.value("routine", "") == "D2Game::VD2UpdateClientItemStat")
            toClient = toClient || call["args"][0].get<std::uint32_t>() != 0;
    EXPECT_TRUE(toClient);
    const dc6::Image picture = sprites::decode_png(sprites::read_file(run.picture(0)));
    EXPECT_EQ(picture.width, 800);
}

TEST(ItemUseScenarios, APortalBookOpensAPortalAndItsPartner)
{
    const ScenarioRun run = RunScenario("portal_item", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/portal-item.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::vector<json>> placed = ByFrame(run, "placed_unit");
    ASSERT_EQ(placed.size(), 2u);
    ASSERT_EQ(placed[0].size(), 1u) << "another act: no portal";
    EXPECT_EQ(placed[0][0].value("type", -1), 0);
    ASSERT_EQ(placed[1].size(), 3u);
    const json& portal = placed[1][1];
    const json& partner = placed[1][2];
    EXPECT_EQ(portal.value("class", 0), 60);
    EXPECT_EQ(portal.value("level", 0), 2);
    EXPECT_EQ(portal.value("destination", 0), 3);
    EXPECT_EQ(portal.value("x", 0), 512) << "the free spot beside the player";
    EXPECT_EQ(partner.value("class", 0), 60);
    EXPECT_EQ(partner.value("level", 0), 3);
    EXPECT_EQ(partner.value("destination", 0), 2);
    const std::vector<std::vector<json>> calls = ByFrame(run, "call");
    auto count = [&](std::size_t frame, const std::string& routine) {
        std::size_t n = 0;
        for (const json& c : calls[frame]) n += c.value("routine", "") == routine;
        return n;
    };
    EXPECT_EQ(count(0, "D2Game::VD2CreateUnit"), 0u);
    EXPECT_EQ(count(1, "D2Game::VD2CreateUnit"), 1u);
    EXPECT_EQ(count(1, "D2Game::D2CreateLinkedPortalInLevel"), 1u);
    EXPECT_EQ(count(1, "D2Common::D2UpdateRoomFlags"), 2u);
    // Blue portal rings in the second picture only.
    auto blue = [](const dc6::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const dc6::Rgba& p = image.at(x, y);
                n += p.b > 200 && p.r < 120 && p.g > 100 && p.g < 180;
            }
        return n;
    };
    EXPECT_EQ(blue(sprites::decode_png(sprites::read_file(run.picture(0)))), 0);
    EXPECT_GT(blue(sprites::decode_png(sprites::read_file(run.picture(1)))), 20);
}

}  // namespace
