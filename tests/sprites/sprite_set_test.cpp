// The generated sprite set: the files, frame counts and sizes the plug-in draws from, and the palette rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dc6.h"
#include "palette.h"
#include "sprite_set.h"
#include "sprites_fixture.h"

namespace {

struct Expected {
    const char* path;
    std::size_t frames;
    int width;
    int height;
};

// Frame counts the plug-in needs: 68 per globe, panel frames 0 and 5, overlap frames 0 and 1, and the
// stash button frames up to 11.
constexpr Expected kSet[] = {
    {"Sources/WR_PATH/StashBtns.dc6", 12, 32, 32},
    {"Sources/WR_PATH/Orb/ManaOrb.dc6", 68, 80, 80},
    {"Sources/WR_PATH/Orb/800ctrlpnl7.dc6", 6, 80, 100},
    {"Sources/WR_PATH/Orb/overlap.dc6", 2, 80, 28},
    {"Sources/WR_PATH/Orb/LifeOrb.dc6", 68, 80, 80},
    {"Sources/WR_PATH/Orb/LifeOrbPoi.dc6", 68, 80, 80},
};

dc6::CellFile Decoded(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    EXPECT_FALSE(bytes.empty()) << path.string();
    return dc6::decode(bytes);
}

void ExpectTheSet(const std::filesystem::path& folder)
{
    for (const Expected& e : kSet) {
        SCOPED_TRACE(e.path);
        const dc6::CellFile file = Decoded(folder / e.path);
        EXPECT_EQ(file.directions, 1);
        ASSERT_EQ(file.frames.size(), e.frames);
        for (const dc6::Frame& f : file.frames) {
            EXPECT_EQ(f.width, e.width);
            EXPECT_EQ(f.height, e.height);
        }
    }
}

// The mean colour of a frame's visible pixels, as its strongest channel: 0 red, 1 green, 2 blue.
int StrongestChannel(const dc6::Frame& f, const dc6::Palette& p)
{
    long sum[3] = {};
    for (std::uint8_t i : f.pixels)
        if (i != dc6::kTransparentIndex) {
            sum[0] += p[i].r;
            sum[1] += p[i].g;
            sum[2] += p[i].b;
        }
    return sum[1] > sum[0] && sum[1] > sum[2] ? 1 : sum[2] > sum[0] ? 2 : 0;
}

}  // namespace

// The files the stand-in game loads: drawn by the build into the game folder.
TEST(SpriteSet, TheBuildPutTheSetInTheGameFolder) { ExpectTheSet(GameFolder()); }

TEST(SpriteSet, GlobesAreRoundAnimatedAndColouredByKind)
{
    const auto dir = ScratchFolder();
    sprites::write_sprite_set(dir, dc6::project_palette());
    ExpectTheSet(dir);

    struct Globe {
        const char* path;
        int channel;
    };
    for (const Globe& g : {Globe{"Sources/WR_PATH/Orb/LifeOrb.dc6", 0}, Globe{"Sources/WR_PATH/Orb/LifeOrbPoi.dc6", 1},
                           Globe{"Sources/WR_PATH/Orb/ManaOrb.dc6", 2}}) {
        SCOPED_TRACE(g.path);
        const dc6::CellFile file = Decoded(dir / g.path);
        ASSERT_EQ(file.frames.size(), 68u);
        for (std::size_t i = 0; i < file.frames.size(); ++i) {
            const dc6::Frame& f = file.frames[i];
            EXPECT_NE(f.at(40, 40), dc6::kTransparentIndex) << "centre, frame " << i;
            EXPECT_NE(f.at(40, 75), dc6::kTransparentIndex) << "bottom, frame " << i;
            EXPECT_EQ(f.at(2, 2), dc6::kTransparentIndex) << "corner, frame " << i;
            EXPECT_EQ(f.at(77, 77), dc6::kTransparentIndex) << "corner, frame " << i;
            EXPECT_EQ(StrongestChannel(f, dc6::project_palette()), g.channel) << "frame " << i;
            EXPECT_NE(f.pixels, file.frames[(i + 1) % 68].pixels) << "frame " << i << " does not move";
        }
    }

    const dc6::CellFile panel = Decoded(dir / "Sources/WR_PATH/Orb/800ctrlpnl7.dc6");
    const dc6::CellFile overlap = Decoded(dir / "Sources/WR_PATH/Orb/overlap.dc6");
    for (const dc6::Frame* f : {&panel.frames[0], &panel.frames[5], &overlap.frames[0], &overlap.frames[1]})
        EXPECT_GT(std::count_if(f->pixels.begin(), f->pixels.end(), [](std::uint8_t i) { return i != 0; }), 200);
    const dc6::CellFile buttons = Decoded(dir / "Sources/WR_PATH/StashBtns.dc6");
    for (int pair : {0, 2, 8, 10}) EXPECT_NE(buttons.frames[pair].pixels, buttons.frames[pair + 1].pixels) << pair;
}

// The player's palette file: in the game's blue-first order by default, red-first on request (the two
// files differ, so the order is honoured when both match the project's own set); a file of the wrong
// size writes nothing.
TEST(SpriteSet, ToolMatchesToAPaletteFile)
{
    const auto dir = ScratchFolder();
    const dc6::Palette& own = dc6::project_palette();
    std::vector<std::uint8_t> bgr, rgb;
    for (const dc6::Rgb& c : own) {
        bgr.insert(bgr.end(), {c.b, c.g, c.r});
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    WriteBytes(dir / "pal.dat", bgr);
    WriteBytes(dir / "own.act", rgb);
    WriteBytes(dir / "short.dat", std::vector<std::uint8_t>(767));

    ProcessResult r = RunTool("velmora-sprites", {"--out", "default"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = RunTool("velmora-sprites", {"--palette", "pal.dat", "--out", "bgr"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = RunTool("velmora-sprites", {"--palette", "own.act", "--palette-order", "rgb", "--out", "rgb"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const Expected& e : kSet) {
        const auto own_set = ReadBytes(dir / "default" / e.path);
        EXPECT_EQ(ReadBytes(dir / "bgr" / e.path), own_set) << e.path;
        EXPECT_EQ(ReadBytes(dir / "rgb" / e.path), own_set) << e.path;
    }

    r = RunTool("velmora-sprites", {"--palette", "short.dat", "--out", "none"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("short.dat: palette: 767 bytes"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    r = RunTool("velmora-sprites", {"--palette"}, dir);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    r = RunTool("velmora-sprites", {"extra"}, dir);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    r = RunTool("velmora-sprites", {"--help"}, dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("Sources/WR_PATH/Orb/LifeOrbPoi.dc6"), std::string::npos) << r.output;
}
