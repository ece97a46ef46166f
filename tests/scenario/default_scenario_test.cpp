// The built-in default scenario end to end: a poisoned character at 40 % life and 70 % mana, its level
// texts and the hover text of a charm in inventory row 2, over four frames 256 ms apart. Its trace must
// hold the road of one event (the code changes of the three control-panel calls and the four removed
// globe draws, then per frame the game's frame routine, the life globe with the poison animation and
// the mana globe), and its pictures must show both globes, moving, and the warning line.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files.h"
#include "png_io.h"
#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kGlobeSide = 80;  // the project's globe frames
const std::uint32_t kTicks[] = {1024, 1280, 1536, 1792};

// One call in a few words, the draw descriptor by its sprite's file name and frame.
std::string Describe(const json& call)
{
    std::string out = call.value("routine", "") + "(";
    const json& args = call["args"];
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        if (args[i].is_object()) {
            const std::string path = args[i].value("sprite", "?");
            out += path.substr(path.find_last_of('\\') + 1) + " #" + args[i]["frame"].dump();
        } else if (i == 0 && call.value("routine", "").rfind("D2Common::D2GetUnitStat", 0) == 0) {
            out += "player";
        } else if (i == 0 && call.value("routine", "") == "D2Common::D2GetUnitState") {
            out += "player";
        } else {
            out += args[i].dump();
        }
    }
    out += ")";
    if (call.contains("result")) out += " = " + call["result"].dump();
    return out;
}

// The calls of each frame's control panel, from the game's frame routine to the panel routine's return.
std::vector<std::vector<std::string>> ControlPanelCalls(const ScenarioRun& run)
{
    std::vector<std::vector<std::string>> frames;
    bool inPanel = false;
    for (const json& e : run.trace) {
        const std::string kind = e.value("event", "");
        if (kind == "frame") {
            frames.emplace_back();
            inPanel = false;
        } else if (kind == "end") {
            break;
        } else if (kind == "check" && e.value("site", "") == "d2client.control_panel") {
            inPanel = false;  // the stand-in's check as the control-panel routine returns
        } else if (kind == "call" && !frames.empty()) {
            if (e.value("routine", "") == "D2Client::ptDrawClient6FAD7290") inPanel = true;
            if (inPanel) frames.back().push_back(Describe(e));
        }
    }
    return frames;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += "  " + l + "\n";
    return text;
}

struct Region {
    int left, top, width, height;
};

// Pixels of the region whose colour is mostly of one channel: 0 red, 1 green, 2 blue.
int PixelsOf(const dc6::Image& image, Region r, int channel)
{
    int n = 0;
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) {
            const dc6::Rgba& p = image.at(x, y);
            const int c[3] = {p.r, p.g, p.b};
            if (c[channel] > 80 && c[channel] > 2 * c[(channel + 1) % 3] && c[channel] > 2 * c[(channel + 2) % 3]) ++n;
        }
    return n;
}

bool SamePixels(const dc6::Image& a, const dc6::Image& b, Region r)
{
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x)
            if (!(a.at(x, y) == b.at(x, y))) return false;
    return true;
}

TEST(DefaultScenario, TraceHoldsTheRoadOfOneEventAndThePicturesShowBothGlobesMovingAndTheWarning)
{
    const ScenarioRun run = RunScenario("default", std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.trace.empty()) << run.output;

    // The summary tells what the start-up did before the sites it changed.
    EXPECT_NE(run.output.find("  bound D2Client at 0x"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  opened the code section of D2Client.dll at 0x"), std::string::npos) << run.output;

    // The start-up changes of the road: the damage-drawing and globe calls lead into the plug-in, the
    // globe draws become "add esp, 24" and two no-operation bytes.
    std::map<std::string, json> changes;
    for (const json& c : run.events("change")) changes[c.value("site", "")] = c;
    const std::map<std::string, std::pair<std::string, std::string>> road = {
        {"d2client.draw_damage_call", {"0x29294", "E8 F7 DF FF FF"}},
        {"d2client.life_globe_call", {"0x29299", "E8 32 E9 FF FF"}},
        {"d2client.mana_globe_call", {"0x2929E", "E8 ED E7 FF FF"}},
        {"d2client.globe_draw_1", {"0x27340", "E8 51 5D FE FF"}},
        {"d2client.globe_draw_2", {"0x273EE", "E8 A3 5C FE FF"}},
        {"d2client.globe_draw_3", {"0x27459", "E8 38 5C FE FF"}},
        {"d2client.globe_draw_4", {"0x27536", "E8 5B 5B FE FF"}},
    };
    for (const auto& [site, where] : road) {
        ASSERT_EQ(changes.count(site), 1u) << site << " is not among the trace's code changes";
        const json& c = changes[site];
        EXPECT_EQ(c.value("module", ""), "D2Client.dll") << site;
        EXPECT_EQ(c.value("offset", ""), where.first) << site;
        EXPECT_EQ(c.value("old", ""), where.second) << site;
        const std::string now = c.value("new", "");
        if (site.rfind("d2client.globe_draw_", 0) == 0) {
            EXPECT_EQ(now, "83 C4 18 90 90") << site;
        } else {
            EXPECT_EQ(now.substr(0, 2), "E8") << site << " is no longer a call: " << now;
        }
    }

    // Every frame draws the road: the game's frame routine, then the life globe with the poison
    // animation at tick / 64 mod 68, cropped to 40 %, then the mana globe at 70 %.
    const std::vector<std::vector<std::string>> frames = ControlPanelCalls(run);
    ASSERT_EQ(frames.size(), 4u);
    const std::string H = std::to_string(kHeight), manaX = std::to_string(kWidth - 111);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::string frame = std::to_string(kTicks[f] / 64 % 68);
        const std::vector<std::string> expected = {
            "D2Client::ptDrawClient6FAD7290()",
            "D2Common::D2GetUnitStat(player, 6, 0) = 40960",
            "D2Common::D2GetUnitStat(player, 7, 0) = 102400",
            "D2Gfx::D2DrawImage(800ctrlpnl7 #0, 32, " + H + ", 4294967295, 5, 0)",
            "D2Gfx::D2DrawImage(overlap #0, 32, " + std::to_string(kHeight - 10) + ", 4294967295, 5, 0)",
            "D2Common::D2GetUnitState(player, 2) = 1",
            "D2Gfx::D2DrawVerticalCropImage(LifeOrbPoi #" + frame + ", 32, " + std::to_string(kHeight - 16) + ", 0, 40, 5)",
            "D2Common::D2GetUnitStat(player, 8, 0) = 35840",
            "D2Common::D2GetUnitStat(player, 9, 0) = 51200",
            "D2Gfx::D2DrawImage(800ctrlpnl7 #5, " + manaX + ", " + H + ", 4294967295, 5, 0)",
            "D2Gfx::D2DrawImage(overlap #1, " + manaX + ", " + std::to_string(kHeight - 13) + ", 4294967295, 5, 0)",
            "D2Gfx::D2DrawVerticalCropImage(ManaOrb #" + frame + ", " + manaX + ", " + std::to_string(kHeight - 16) + ", 0, 70, 5)",
        };
        EXPECT_TRUE(frames[f] == expected) << "frame " << f << " drew:\n" << Lines(frames[f]) << "expected:\n" << Lines(expected);
    }
    // The frame routine is called from the plug-in's hook, and the game's own globe routines never run.
    for (const json& call : run.events("call")) {
        const std::string routine = call.value("routine", "");
        if (routine == "D2Client::ptDrawClient6FAD7290") {
            EXPECT_EQ(call.value("caller", ""), "plug-in");
        }
        EXPECT_NE(routine, "D2Client+0x27BD0");
        EXPECT_NE(routine, "D2Client+0x27A90");
    }

    // The charm's hover text got the warning in the game's colour 1, in every frame.
    const std::vector<json> hovers = run.events("hover_text");
    ASSERT_EQ(hovers.size(), 4u);
    for (const json& h : hovers)
        EXPECT_NE(h.value("text", "").find("\xC3\xBF" "c1Este item no funciona en este lugar\n"), std::string::npos)
            << h.value("text", "");
    EXPECT_TRUE(run.events("box").empty());
    ASSERT_FALSE(run.events("exit").empty());
    EXPECT_EQ(run.trace.back().value("event", ""), "exit");
    EXPECT_EQ(run.trace.back().value("code", -1), 0);

    // The pictures: the poisoned life globe is green in its lower 40 %, the mana globe blue in its
    // lower 70 %, the liquid moves from frame to frame, and the warning line is there in red.
    const Region life{32, kHeight - 16 - kGlobeSide, kGlobeSide, kGlobeSide};
    const Region mana{kWidth - 111, kHeight - 16 - kGlobeSide, kGlobeSide, kGlobeSide};
    const Region lifeLiquid{life.left, life.top + life.height * 60 / 100, life.width, life.height * 40 / 100};
    const Region manaLiquid{mana.left, mana.top + mana.height * 30 / 100, mana.width, mana.height * 70 / 100};
    const Region aboveGlobes{0, 0, kWidth, kHeight - 100};  // clear of the globes' own red gem
    std::vector<dc6::Image> pictures;
    for (std::size_t f = 0; f < 4; ++f) {
        pictures.push_back(sprites::decode_png(sprites::read_file(run.picture(f))));
        const dc6::Image& p = pictures.back();
        ASSERT_EQ(p.width, kWidth);
        ASSERT_EQ(p.height, kHeight);
        EXPECT_GT(PixelsOf(p, lifeLiquid, 1), lifeLiquid.width * lifeLiquid.height / 4) << "frame " << f;
        EXPECT_GT(PixelsOf(p, manaLiquid, 2), manaLiquid.width * manaLiquid.height / 4) << "frame " << f;
        EXPECT_GT(PixelsOf(p, aboveGlobes, 0), 300) << "frame " << f << ": no red warning line";
    }
    for (std::size_t f = 1; f < 4; ++f) {
        EXPECT_FALSE(SamePixels(pictures[f - 1], pictures[f], life)) << "the life globe did not move in frame " << f;
        EXPECT_FALSE(SamePixels(pictures[f - 1], pictures[f], mana)) << "the mana globe did not move in frame " << f;
    }
}

}  // namespace
