// The road of one event, end to end: Game.exe starts with the real Velmora.dll, the plug-in starts up,
// the game builds its interface (the plug-in's sprites load) and draws one frame of the control panel
// while the character is poisoned. What the stand-in recorded must be the frame as the plug-in draws it:
// the game's own frame routine, the damage pass, the life globe with the poison animation, the mana
// globe, and none of the game's own globe draws.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_folder.h"
#include "process.h"

namespace {

// The sprite files the plug-in loads, as the build draws them into the stand-in game folder.
const char* const kSpriteFiles[] = {
    "Sources\\WR_PATH\\StashBtns.dc6",       "Sources\\WR_PATH\\Orb\\ManaOrb.dc6",
    "Sources\\WR_PATH\\Orb\\800ctrlpnl7.dc6", "Sources\\WR_PATH\\Orb\\overlap.dc6",
    "Sources\\WR_PATH\\Orb\\LifeOrb.dc6",     "Sources\\WR_PATH\\Orb\\LifeOrbPoi.dc6",
};

constexpr std::uint32_t kWidth = 800, kHeight = 600;
// 1.5 and about 2.9 points: whole points give 50 % on the life side, the finer units 51 % on the mana side.
constexpr std::uint32_t kValue = 384, kMaximum = 742;
constexpr std::uint32_t kPoisoned = 2;
constexpr std::uint32_t kTick = 1003601;
constexpr std::uint32_t kFrame = kTick / 64 % 68;  // 41: both globes show it
// The control panel passes this ecx into the game's frame routine.
constexpr std::uint32_t kPanelEcx = 0xC4C4C4C4;

// A game folder with the sprite files beside the modules, where the game's cell-file loader looks.
std::string GameFolderWithSprites(const std::string& name, bool plugin)
{
    GameFolderOptions options;
    options.plugin = plugin;
    std::string folder = MakeGameFolder(name, options);
    for (const char* file : kSpriteFiles) {
        std::string to = folder + "\\" + file;
        MakeDirectories(DirectoryOf(to));
        EXPECT_TRUE(CopyFileA((GameBuildDir() + "\\" + file).c_str(), to.c_str(), FALSE))
            << "the build's sprite file " << file;
    }
    return folder;
}

std::vector<std::string> PoisonedFrameCommands()
{
    auto number = [](std::uint32_t v) { return std::to_string(v); };
    return {"--set", "screen", number(kWidth), number(kHeight),
            "--set", "stat", "6", number(kValue),
            "--set", "stat", "7", number(kMaximum),
            "--set", "stat", "8", number(kValue),
            "--set", "stat", "9", number(kMaximum),
            "--set", "state", number(kPoisoned), "1",
            "--set", "tick", number(kTick),
            "--run", "load_interface",
            "--run", "draw_control_panel"};
}

// Where Game.exe says it loaded the plug-in; 0 when it did not.
std::uint32_t PluginBase(const GameRun& run)
{
    std::size_t at = run.output.find("plugin Velmora.dll loaded at 0x");
    if (at == std::string::npos) return 0;
    return static_cast<std::uint32_t>(std::strtoul(run.output.c_str() + at + 31, nullptr, 16));
}

// One recorded call in a few words, with the sprites named by the file they were loaded from and the
// player named as such, so that a wrong frame reads as a short list of differences.
class Describer {
public:
    explicit Describer(const GameRun& run)
    {
        for (const RecordedCall& load : run.callsTo("D2Win::D2LoadCellFile")) sprites[load.result] = load.text(0);
    }

    std::uint32_t player = 0;

    std::string operator()(const RecordedCall& call) const
    {
        std::ostringstream out;
        out << call.routine << "(";
        if (call.routine == "D2Gfx::D2DrawImage" || call.routine == "D2Gfx::D2DrawVerticalCropImage") {
            // The descriptor is named by the sprite and frame it held when drawn.
            std::uint32_t frame = call.seen.size() > 0 ? call.seen[0].value : 0xFFFFFFFF;
            std::uint32_t cell = call.seen.size() > 1 ? call.seen[1].value : 0;
            auto sprite = sprites.find(cell);
            out << (sprite == sprites.end() ? "not a plug-in sprite" : sprite->second) << " frame " << frame;
            for (std::size_t i = 1; i < call.args.size(); ++i) out << ", " << static_cast<int>(call.arg(i));
        } else {
            for (std::size_t i = 0; i < call.args.size(); ++i) {
                if (i) out << ", ";
                if (call.args[i].kind != CallArg::Number) out << "text";
                else if (player && call.arg(i) == player) out << "player";
                else out << static_cast<int>(call.arg(i));
            }
        }
        out << ")";
        if (call.hasResult) out << " = " << static_cast<int>(call.result);
        return out.str();
    }

private:
    std::map<std::uint32_t, std::string> sprites;
};

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines) text += "  " + l + "\n";
    return text;
}

TEST(RoadOfOneEvent, APoisonedFrameOfTheControlPanelDrawsThePluginsGlobesInOrder)
{
    GameRun run = RunGame(GameFolderWithSprites("road_poisoned_frame", true), PoisonedFrameCommands());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().title << ": " << run.boxes.front().text;
    ASSERT_TRUE(run.printed("ran draw_control_panel: 0")) << run.output;

    // The interface load gave the plug-in its five globe sprites (Velmora.dll has no stash, so no buttons).
    std::vector<RecordedCall> loads = run.callsTo("D2Win::D2LoadCellFile");
    ASSERT_EQ(loads.size(), 5u);
    for (const RecordedCall& load : loads)
        EXPECT_TRUE(load.result != 0 && load.result != 1) << load.text(0) << " did not load";

    // The frame: from the game's own frame routine up to the sprites' release when the game ends.
    std::size_t begin = 0, end = run.calls.size();
    while (begin < run.calls.size() && run.calls[begin].routine != "D2Client::ptDrawClient6FAD7290") ++begin;
    ASSERT_LT(begin, run.calls.size()) << "the game's frame routine (D2Client+0x27290) never ran";
    for (std::size_t i = begin; i < run.calls.size(); ++i)
        if (run.calls[i].routine == "D2Cmp::VD2FreeImage") {
            end = i;
            break;
        }

    // Reached through DrawDamageHook, with the control panel's ecx passed through.
    const RecordedCall& frameRoutine = run.calls[begin];
    std::uint32_t plugin = PluginBase(run);
    ASSERT_NE(plugin, 0u) << run.output;
    EXPECT_GE(frameRoutine.returnAddress, plugin) << "D2Client+0x27290 was not called from the plug-in";
    EXPECT_LT(frameRoutine.returnAddress, plugin + 0x1000000u) << "D2Client+0x27290 was not called from the plug-in";
    EXPECT_EQ(frameRoutine.ecx, kPanelEcx);

    Describer describe(run);
    for (std::size_t i = begin; i < end; ++i)
        if (run.calls[i].routine == "D2Common::D2GetUnitState") describe.player = run.calls[i].arg(0);
    ASSERT_NE(describe.player, 0u) << "the poisoned state was never asked";

    std::vector<std::string> frame;
    for (std::size_t i = begin; i < end; ++i) frame.push_back(describe(run.calls[i]));

    const std::string H = std::to_string(kHeight), frameNo = std::to_string(kFrame);
    const std::string manaX = std::to_string(kWidth - 111);
    const std::vector<std::string> expected = {
        "D2Client::ptDrawClient6FAD7290()",
        // The damage pass: the live list is empty, so it draws nothing.
        // The life globe, in whole points: 1 of 2.
        "D2Common::D2GetUnitStat(player, 6, 0) = 384",
        "D2Common::D2GetUnitStat(player, 7, 0) = 742",
        "D2Gfx::D2DrawImage(Sources\\WR_PATH\\Orb\\800ctrlpnl7 frame 0, 32, " + H + ", -1, 5, 0)",
        "D2Gfx::D2DrawImage(Sources\\WR_PATH\\Orb\\overlap frame 0, 32, " + std::to_string(kHeight - 10) + ", -1, 5, 0)",
        "D2Common::D2GetUnitState(player, 2) = 1",
        "D2Gfx::D2DrawVerticalCropImage(Sources\\WR_PATH\\Orb\\LifeOrbPoi frame " + frameNo + ", 32, " +
            std::to_string(kHeight - 16) + ", 0, 50, 5)",
        // The mana globe, in the game's finer units.
        "D2Common::D2GetUnitStat(player, 8, 0) = 384",
        "D2Common::D2GetUnitStat(player, 9, 0) = 742",
        "D2Gfx::D2DrawImage(Sources\\WR_PATH\\Orb\\800ctrlpnl7 frame 5, " + manaX + ", " + H + ", -1, 5, 0)",
        "D2Gfx::D2DrawImage(Sources\\WR_PATH\\Orb\\overlap frame 1, " + manaX + ", " + std::to_string(kHeight - 13) +
            ", -1, 5, 0)",
        "D2Gfx::D2DrawVerticalCropImage(Sources\\WR_PATH\\Orb\\ManaOrb frame " + frameNo + ", " + manaX + ", " +
            std::to_string(kHeight - 16) + ", 0, 51, 5)",
    };
    EXPECT_TRUE(frame == expected) << "seen:\n" << Lines(frame) << "expected:\n" << Lines(expected);

    // None of the game's four globe draws (D2Client+0xD096 from +0x27340, +0x273EE, +0x27459, +0x27536)
    // and neither of its own globe routines happened anywhere in the run.
    for (const RecordedCall& draw : run.callsTo("D2Gfx::D2DrawImage"))
        EXPECT_NE(describe(draw).find("Sources\\WR_PATH\\Orb\\"), std::string::npos)
            << "the game drew its own sprite: " << describe(draw);
    EXPECT_TRUE(run.callsTo("D2Client+0x27BD0").empty());
    EXPECT_TRUE(run.callsTo("D2Client+0x27A90").empty());

    // After every changed site the game found what it still uses as it would have without the plug-in.
    std::vector<std::string> checked;
    for (const Verdict& v : run.verdicts) {
        EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        checked.push_back(v.check);
    }
    const std::vector<std::string> sites = {"d2client.load_interface", "d2client.globe_draw_1",
                                            "d2client.globe_draw_2",   "d2client.globe_draw_3",
                                            "d2client.globe_draw_4",   "d2client.control_panel"};
    EXPECT_EQ(checked, sites);
}

// The same frame without the plug-in: the stand-in records the game's own globe draws and globe routines
// when they happen, so their absence above means the plug-in removed them.
TEST(RoadOfOneEvent, WithoutThePluginTheGameDrawsItsOwnGlobes)
{
    GameRun run = RunGame(GameFolderWithSprites("road_poisoned_frame_no_plugin", false), PoisonedFrameCommands());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.printed("ran draw_control_panel: 0")) << run.output;

    std::vector<std::string> frame;
    bool in = false;
    for (const RecordedCall& call : run.calls) {
        in = in || call.routine == "D2Client::ptDrawClient6FAD7290";
        if (!in) continue;
        std::string line = call.routine;
        if (call.routine == "D2Gfx::D2DrawImage") line += " at " + std::to_string(call.arg(1)) + ", " + std::to_string(call.arg(2));
        frame.push_back(line);
    }
    const std::vector<std::string> expected = {
        "D2Client::ptDrawClient6FAD7290",  "D2Gfx::D2DrawImage at 28, 553",  "D2Gfx::D2DrawImage at 117, 553",
        "D2Gfx::D2DrawImage at 605, 553", "D2Gfx::D2DrawImage at 694, 553", "D2Client+0x27BD0",
        "D2Client+0x27A90",
    };
    EXPECT_TRUE(frame == expected) << "seen:\n" << Lines(frame);
    EXPECT_TRUE(run.callsTo("D2Win::D2LoadCellFile").empty());
}

}  // namespace
