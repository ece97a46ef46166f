// The shipped scenario scenarios/globe-texts.json: VelmoraDormant.dll in the game, the life globe's value
// texts with the belt counts over two frames, and their pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "png_io.h"
#include "process.h"
#include "scenario_runs.h"

namespace {

using json = nlohmann::ordered_json;

// Pixels of the region that are mostly red, and that are light in all three channels.
std::pair<int, int> RedAndWhite(const dc6::Image& image, int left, int top, int width, int height)
{
    int red = 0, white = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const dc6::Rgba& p = image.at(x, y);
            red += p.r > 200 && p.g < 120 && p.b < 120;
            white += p.r > 150 && p.g > 150 && p.b > 150;
        }
    return {red, white};
}

TEST(GlobeTextsScenario, TheVariantDrawsLifeTextsAndBeltCountsAndThePicturesShowThem)
{
    const ScenarioRun run = RunScenario("globe_texts", ReadFileText(VELMORA_SOURCE_DIR "/scenarios/globe-texts.json"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.events("scenario").empty()) << run.output;
    EXPECT_EQ(run.events("scenario")[0].value("plugin", ""), "VelmoraDormant.dll");

    bool lifeText = false;
    for (const json& c : run.events("change"))
        if (c.value("site", "") == "d2client.life_text") {
            lifeText = true;
            EXPECT_EQ(c.value("old", ""), "B9 45 10 00 00");
            EXPECT_EQ(c.value("new", "").substr(0, 2), "E8");
        }
    EXPECT_TRUE(lifeText) << "the variant applies LifeTextRecord";

    // 250 of 500 life, then 100; the belt holds 2, 0, 4 and 1 items by column (the inventory's potion is
    // not counted). The mana globe keeps the game's own text: its record has no installer.
    const std::vector<Printed> counts = {
        {"2", 432, 600, 0, 8}, {"0", 463, 600, 1, 8}, {"4", 494, 600, 0, 8}, {"1", 525, 600, 0, 8}};
    std::vector<Printed> first = {{"250", 42, 597, 4, 0}, {"50%", 23, 575, 4, 0}};
    std::vector<Printed> second = {{"100", 42, 597, 4, 0}, {"20%", 23, 575, 4, 0}};
    first.insert(first.end(), counts.begin(), counts.end());
    second.insert(second.end(), counts.begin(), counts.end());
    EXPECT_EQ(PrintsByFrame(run), (std::vector<std::vector<Printed>>{first, second}));

    // The picture: the empty column's count in red, the others in white, the value in gold beside the globe.
    const dc6::Image picture = sprites::decode_png(sprites::read_file(run.picture(0)));
    ASSERT_EQ(picture.width, 800);
    auto [emptyRed, emptyWhite] = RedAndWhite(picture, 463, 590, 8, 10);
    EXPECT_GT(emptyRed, 0);
    EXPECT_EQ(emptyWhite, 0);
    auto [twoRed, twoWhite] = RedAndWhite(picture, 432, 590, 8, 10);
    EXPECT_EQ(twoRed, 0);
    EXPECT_GT(twoWhite, 0);
}

}  // namespace
