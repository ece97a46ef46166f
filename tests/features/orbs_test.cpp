// The animated globes, drawn by the two handlers the game's globe calls lead to.
#include <gtest/gtest.h>

#include "draw/sprite_assets.h"
#include "features/orbs.h"
#include "features_fixture.h"
#include "host/switches.h"
#include "features/interface_hooks.h"
#include "standin.h"

namespace {

// Recorded call arguments are compared as 32-bit words, so a pointer is narrowed to that width
// before it is matched against one.
std::uint32_t Address(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// One draw as the stand-in saw it: which asset, where, and with which frame.
struct Draw {
    const CellAsset* asset;
    int x, y;
    std::uint32_t frame;
    bool cropped;
    int percent;  // cropped draws only
};

class OrbsTest : public FeaturesTest {
protected:
    // Loading the sprites makes calls of its own. Forgetting them leaves a test's record to start
    // with what the test itself does.
    void SetUp() override
    {
        FeaturesTest::SetUp();
        LoadInterfaceAssets();
        Forget();
    }

    // Turns the descriptor word of a draw back into the asset that owns it. An address outside
    // these five gives nullptr, so a wrong sprite fails the test's asset comparison.
    static const CellAsset* AssetOf(std::uint32_t descriptor)
    {
        const CellAsset* all[] = {&OrbPanelAsset, &OrbOverlapAsset, &ManaOrbAsset, &LifeOrbAsset, &PoisonLifeOrbAsset};
        for (const CellAsset* asset : all)
            if (Address(asset->Descriptor()) == descriptor)
                return asset;
        return nullptr;
    }

    // Keeps the two draw routines' calls in call order, which the tests index into: panel,
    // overlap, then globe. The fixed arguments are checked here as well, so a test that calls this
    // also covers them.
    static std::vector<Draw> Drawn()
    {
        std::vector<Draw> draws;
        for (const RecordedCall& call : Calls()) {
            bool cropped = call.routine == "D2Gfx::D2DrawVerticalCropImage";
            if (!cropped && call.routine != "D2Gfx::D2DrawImage")
                continue;
            // The first three arguments mean the same in both routines. Argument 4 is the
            // percentage in a cropped draw but the mode in a plain one, hence the 0 for plain
            // pieces.
            draws.push_back({AssetOf(call.arg(0)), static_cast<int>(call.arg(1)), static_cast<int>(call.arg(2)),
                             call.seen.empty() ? 0xFFFFFFFF : call.seen[0].value, cropped,
                             cropped ? static_cast<int>(call.arg(4)) : 0});
            // Colour word, mode and palette of the pieces; start value and mode of the globes.
            if (cropped) {
                EXPECT_EQ(call.arg(3), 0u);
                EXPECT_EQ(call.arg(5), 5u);
            } else {
                EXPECT_EQ(call.arg(3), 0xFFFFFFFFu);
                EXPECT_EQ(call.arg(4), 5u);
                EXPECT_EQ(call.arg(5), 0u);
            }
        }
        return draws;
    }
};

TEST_F(OrbsTest, PoisonedLifeGlobeDrawsPanelOverlapAndPoisonAnimation)
{
    // 30 of 60 points gives the 50 percent expected below.
    UnitAny* player = AddPlayer(256 * 30, 256 * 60);
    standin_set_state(player, 2, 1);
    // A frame lasts 64 ticks, so tick 330 falls in frame 5; the extra 10 shows that the remainder
    // is dropped.
    standin_set_tick(64 * 5 + 10);
    DrawLifeOrb();

    auto draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].asset, &OrbPanelAsset);
    EXPECT_EQ(draws[0].x, 32);
    EXPECT_EQ(draws[0].y, 600);
    EXPECT_EQ(draws[0].frame, 0u);
    EXPECT_EQ(draws[1].asset, &OrbOverlapAsset);
    EXPECT_EQ(draws[1].x, 32);
    EXPECT_EQ(draws[1].y, 590);
    EXPECT_EQ(draws[1].frame, 0u);
    EXPECT_EQ(draws[2].asset, &PoisonLifeOrbAsset);
    EXPECT_TRUE(draws[2].cropped);
    EXPECT_EQ(draws[2].x, 32);
    EXPECT_EQ(draws[2].y, 584);
    EXPECT_EQ(draws[2].frame, 5u);
    EXPECT_EQ(draws[2].percent, 50);
}

TEST_F(OrbsTest, UnpoisonedLifeGlobeDrawsTheLifeAnimation)
{
    AddPlayer();
    DrawLifeOrb();
    auto draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].asset, &LifeOrbAsset);
}

TEST_F(OrbsTest, ManaGlobeDrawsItsPiecesRightOfTheScreen)
{
    UnitAny* player = AddPlayer();
    standin_set_state(player, 2, 1);  // poison changes nothing on the mana side
    // 67 is the last frame before the animation wraps to 0.
    standin_set_tick(64 * 67);
    DrawManaOrb();

    auto draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].asset, &OrbPanelAsset);
    // The mana pieces start 111 pixels left of the right edge: 800 - 111 = 689.
    EXPECT_EQ(draws[0].x, 689);
    EXPECT_EQ(draws[0].y, 600);
    EXPECT_EQ(draws[0].frame, 5u);
    EXPECT_EQ(draws[1].asset, &OrbOverlapAsset);
    EXPECT_EQ(draws[1].x, 689);
    EXPECT_EQ(draws[1].y, 587);
    EXPECT_EQ(draws[1].frame, 1u);
    EXPECT_EQ(draws[2].asset, &ManaOrbAsset);
    EXPECT_EQ(draws[2].x, 689);
    EXPECT_EQ(draws[2].y, 584);
    EXPECT_EQ(draws[2].frame, 67u);
    EXPECT_EQ(draws[2].percent, 50);
}

TEST_F(OrbsTest, GlobePlacesFollowTheScreenWidthOnTheManaSideOnly)
{
    const struct {
        std::uint32_t width, height;
        // The width less 111: 1024 - 111 = 913.
        int manaX;
    } cases[] = {{800, 600, 689}, {1024, 768, 913}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        standin_set_screen(c.width, c.height);
        AddPlayer();
        Forget();
        DrawLifeOrb();
        DrawManaOrb();
        auto draws = Drawn();
        ASSERT_EQ(draws.size(), 6u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(draws[i].x, 32);
            EXPECT_EQ(draws[i + 3].x, c.manaX);
        }
        // The life panel sits at the screen's height and the mana globe 16 above it, so heights
        // move with the screen on both sides.
        EXPECT_EQ(draws[0].y, static_cast<int>(c.height));
        EXPECT_EQ(draws[5].y, static_cast<int>(c.height) - 16);
    }
}

// Life compares whole points, mana the game's 1/256 units; both stop at 100.
TEST_F(OrbsTest, FillPercentages)
{
    // In the first case life is cut to whole points before dividing: 384 / 256 = 1 and 742 / 256 =
    // 2, so 50 percent. Mana divides the raw values: 38400 / 742 = 51. The third case would be 120
    // percent without the cap.
    const struct {
        std::int32_t value, maximum;
        int lifePercent, manaPercent;
    } cases[] = {
        {384, 742, 50, 51},
        {256 * 50, 256 * 100, 50, 50},
        {256 * 120, 256 * 100, 100, 100},
        {0, 256 * 100, 0, 0},
        {256 * 100, 256 * 100, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.maximum);
        AddPlayer(c.value, c.maximum, c.value, c.maximum);
        Forget();
        DrawLifeOrb();
        DrawManaOrb();
        auto draws = Drawn();
        ASSERT_EQ(draws.size(), 6u);
        EXPECT_EQ(draws[2].percent, c.lifePercent);
        EXPECT_EQ(draws[5].percent, c.manaPercent);
    }
}

TEST_F(OrbsTest, AMaximumBelowOnePointHidesTheLifeGlobeOnly)
{
    // 255 / 256 is 0 whole points, so life has no maximum to divide by and even its panel and
    // overlap stay away. Mana still works from the raw values: 100 * 100 / 255 = 39.
    AddPlayer(100, 255, 100, 255);
    DrawLifeOrb();
    EXPECT_TRUE(Drawn().empty());
    DrawManaOrb();
    auto draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].percent, 39);
}

TEST_F(OrbsTest, AMaximumOfZeroOrNoPlayerDrawsNothing)
{
    // No player has been added yet, so both handlers must return without reading any stats.
    DrawLifeOrb();
    DrawManaOrb();
    EXPECT_TRUE(Drawn().empty());

    AddPlayer(0, 0, 0, 0);
    DrawLifeOrb();
    DrawManaOrb();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(OrbsTest, AnimationFrameFollowsTheClock)
{
    // The frame is tick / 64 modulo 68, so a full turn takes 4352 ticks. The last case needs
    // unsigned arithmetic: 0xFFFFFFFF / 64 = 67108863, which leaves frame 3.
    const struct {
        std::uint32_t tick, frame;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {127, 1}, {4351, 67}, {4352, 0}, {0xFFFFFFFF, 67108863u % 68}};
    AddPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(OrbAnimationFrame(c.tick), c.frame);
        standin_set_tick(c.tick);
        Forget();
        DrawLifeOrb();
        DrawManaOrb();
        auto draws = Drawn();
        ASSERT_EQ(draws.size(), 6u);
        EXPECT_EQ(draws[2].frame, c.frame);
        EXPECT_EQ(draws[5].frame, c.frame);
    }
}

// A library whose stash is installed (the stash edition): the stash buttons first, then the orbs.
TEST_F(OrbsTest, InterfaceLoadAndReleaseTakeTheStashButtonsThenTheOrbs)
{
    // SetUp has already loaded the orbs, and a loaded sprite is not loaded again, so they are
    // released first to make the next load visible.
    ReleaseInterfaceAssets();
    StashButtonsInUse = true;
    Forget();

    LoadInterfaceAssets();
    std::vector<std::string> paths;
    for (const RecordedCall& call : CallsTo("D2Win::D2LoadCellFile"))
        paths.push_back(call.text(0));
    const std::vector<std::string> expected = {
        "Sources\\WR_PATH\\StashBtns",   "Sources\\WR_PATH\\Orb\\800ctrlpnl7", "Sources\\WR_PATH\\Orb\\overlap",
        "Sources\\WR_PATH\\Orb\\ManaOrb", "Sources\\WR_PATH\\Orb\\LifeOrb",     "Sources\\WR_PATH\\Orb\\LifeOrbPoi",
    };
    // Compares the order as well as the names.
    EXPECT_EQ(paths, expected);

    // A second load at the next interface build loads nothing more.
    Forget();
    LoadInterfaceAssets();
    EXPECT_TRUE(CallsTo("D2Win::D2LoadCellFile").empty());

    Forget();
    ReleaseInterfaceAssets();
    // One free for each of the six files loaded above.
    EXPECT_EQ(CallsTo("D2Cmp::VD2FreeImage").size(), 6u);
}

// Velmora.dll installs no stash: the switch is on, yet the buttons' sprite file is never asked for, so a
// game folder without it plays.
TEST_F(OrbsTest, WithoutTheStashInstalledOnlyTheOrbsComeAndGo)
{
    ReleaseInterfaceAssets();
    Forget();
    // The two preconditions differ on purpose: the stash switch is on while the in-use flag is
    // off, so the missing load below shows that the flag decides.
    ASSERT_FALSE(StashButtonsInUse);
    ASSERT_EQ(ActiveMultiPageStash, 1);

    LoadInterfaceAssets();
    for (const RecordedCall& call : CallsTo("D2Win::D2LoadCellFile"))
        EXPECT_NE(call.text(0), "Sources\\WR_PATH\\StashBtns");
    EXPECT_EQ(CallsTo("D2Win::D2LoadCellFile").size(), 5u);
    EXPECT_FALSE(StashButtonsAsset.IsLoaded());
}

TEST_F(OrbsTest, WithTheOrbsOffOnlyTheStashButtonsComeAndGo)
{
    ReleaseInterfaceAssets();
    Forget();
    // Switched off only after the release, so the orbs from SetUp are gone and the counts below
    // belong to the stash buttons alone.
    ShowAnimatedOrbs = 0;
    StashButtonsInUse = true;

    LoadInterfaceAssets();
    auto loads = CallsTo("D2Win::D2LoadCellFile");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text(0), "Sources\\WR_PATH\\StashBtns");
    EXPECT_FALSE(LifeOrbAsset.IsLoaded());

    Forget();
    ReleaseInterfaceAssets();
    EXPECT_EQ(CallsTo("D2Cmp::VD2FreeImage").size(), 1u);
    EXPECT_FALSE(StashButtonsAsset.IsLoaded());
}

}  // namespace
