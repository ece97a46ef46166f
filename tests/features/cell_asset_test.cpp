// The plug-in's sprite files: loaded, drawn and released through the stand-in game's routines.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "child.h"
#include "draw/sprite_assets.h"
#include "features_fixture.h"
#include "features/interface_hooks.h"
#include "standin.h"

namespace {

constexpr char TestPath[] = "Sources\\WR_PATH\\Test\\Sprite";

using CellAssetTest = FeaturesTest;

// Recorded arguments and results are 32-bit words, so a pointer is narrowed the same way before it
// is compared; nothing is lost where pointers are 32 bits wide.
std::uint32_t Address(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

TEST_F(CellAssetTest, LoadsOnceAndReleasesToTheGame)
{
    CellAsset asset(TestPath);
    EXPECT_FALSE(asset.IsLoaded());
    asset.Load();
    asset.Load();
    ASSERT_TRUE(asset.IsLoaded());

    auto loads = CallsTo("D2Win::D2LoadCellFile");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text(0), TestPath);
    EXPECT_EQ(loads[0].arg(1), 0u);
    EXPECT_EQ(loads[0].result, Address(asset.GetCellFile()));

    // Kept before the release, since the asset no longer counts as loaded afterwards and both free
    // calls are checked against this address.
    const std::uint32_t cellFile = Address(asset.GetCellFile());
    Forget();
    asset.Release();
    EXPECT_FALSE(asset.IsLoaded());
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The order matters: this routine is handed the cell file itself, so it must run while that
    // memory is still allocated; only then may the block go back to Fog.
    EXPECT_EQ(calls[0].routine, "D2Cmp::VD2FreeImage");
    EXPECT_EQ(calls[0].arg(0), cellFile);
    EXPECT_EQ(calls[1].routine, "Fog::D2FogMemDeAlloc");
    EXPECT_EQ(calls[1].arg(0), cellFile);
    EXPECT_EQ(calls[1].text(1), "D2DrawCell");
    EXPECT_EQ(calls[1].arg(2), 45u);
    EXPECT_EQ(calls[1].arg(3), 0u);

    Forget();
    // A released asset can be loaded again, and that takes a new call to the game; Forget has
    // already dropped the first load from the record.
    asset.Load();
    EXPECT_TRUE(asset.IsLoaded());
    EXPECT_EQ(CallsTo("D2Win::D2LoadCellFile").size(), 1u);
}

TEST_F(CellAssetTest, ReleaseOfAnUnloadedAssetCallsNothing)
{
    CellAsset asset(TestPath);
    asset.Release();
    asset.Release();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CellAssetTest, DestroyingALoadedAssetGivesItsFileBack)
{
    std::uint32_t cellFile = 0;
    {
        CellAsset asset(TestPath);
        asset.Load();
        cellFile = Address(asset.GetCellFile());
        // Emptied just before the scope closes, so the frees found below can come only from the
        // destructor.
        Forget();
    }
    auto frees = CallsTo("D2Cmp::VD2FreeImage");
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].arg(0), cellFile);
    EXPECT_EQ(CallsTo("Fog::D2FogMemDeAlloc").size(), 1u);
}

TEST_F(CellAssetTest, DescriptorHoldsOnlyTheFrameAndTheCellFile)
{
    CellAsset asset(TestPath);
    // Fetched once and read again after Load and SetFrame, so the descriptor has to stay at one
    // address and be updated in place.
    const sDrawImageInfo* descriptor = asset.Descriptor();
    sDrawImageInfo zero{};
    EXPECT_EQ(std::memcmp(descriptor, &zero, sizeof zero), 0);

    asset.Load();
    asset.SetFrame(17);
    sDrawImageInfo expected{};
    expected.frame = 17;
    expected.cellFile = asset.GetCellFile();
    EXPECT_EQ(std::memcmp(descriptor, &expected, sizeof expected), 0);
}

TEST_F(CellAssetTest, DrawsHandTheDescriptorAndTheArgumentsOn)
{
    CellAsset asset(TestPath);
    asset.Load();
    Forget();

    asset.SetFrame(3);
    asset.Draw(10, 20, 0xFFFFFFFF, 5, nullptr);
    // Both draws pass the same descriptor, which holds frame 4 by the time the record is read. The
    // values in seen date from each call, which is how the first can still show 3.
    asset.SetFrame(4);
    asset.DrawVerticalCrop(-7, 30, 2, 55, 5);

    auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].routine, "D2Gfx::D2DrawImage");
    EXPECT_EQ(calls[0].arg(0), Address(asset.Descriptor()));
    EXPECT_EQ(calls[0].arg(1), 10u);
    EXPECT_EQ(calls[0].arg(2), 20u);
    EXPECT_EQ(calls[0].arg(3), 0xFFFFFFFFu);
    EXPECT_EQ(calls[0].arg(4), 5u);
    EXPECT_EQ(calls[0].arg(5), 0u);
    ASSERT_EQ(calls[0].seen.size(), 2u);
    EXPECT_EQ(calls[0].seen[0].value, 3u);
    EXPECT_EQ(calls[0].seen[1].value, Address(asset.GetCellFile()));

    EXPECT_EQ(calls[1].routine, "D2Gfx::D2DrawVerticalCropImage");
    EXPECT_EQ(calls[1].arg(0), Address(asset.Descriptor()));
    // Arguments are recorded unsigned: -7 is held as 0xFFFFFFF9 and has to be cast back.
    EXPECT_EQ(static_cast<int>(calls[1].arg(1)), -7);
    EXPECT_EQ(calls[1].arg(2), 30u);
    EXPECT_EQ(calls[1].arg(3), 2u);
    EXPECT_EQ(calls[1].arg(4), 55u);
    EXPECT_EQ(calls[1].arg(5), 5u);
    ASSERT_EQ(calls[1].seen.size(), 2u);
    EXPECT_EQ(calls[1].seen[0].value, 4u);
}

// A descriptor without a cell file would send the game's draw routines after a null file.
TEST_F(CellAssetTest, AnUnloadedAssetIsNotDrawn)
{
    CellAsset asset(TestPath);
    asset.Draw(10, 20, 0xFFFFFFFF, 5, nullptr);
    asset.DrawVerticalCrop(10, 20, 0, 50, 5);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CellAssetTest, StaticAssetsHaveTheirPaths)
{
    const struct {
        const CellAsset* asset;
        const char* path;
    } cases[] = {
        {&StashButtonsAsset, "Sources\\WR_PATH\\StashBtns"},
        {&ManaOrbAsset, "Sources\\WR_PATH\\Orb\\ManaOrb"},
        {&OrbPanelAsset, "Sources\\WR_PATH\\Orb\\800ctrlpnl7"},
        {&OrbOverlapAsset, "Sources\\WR_PATH\\Orb\\overlap"},
        {&LifeOrbAsset, "Sources\\WR_PATH\\Orb\\LifeOrb"},
        {&PoisonLifeOrbAsset, "Sources\\WR_PATH\\Orb\\LifeOrbPoi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.asset->Path(), c.path);
        EXPECT_FALSE(c.asset->IsLoaded()) << c.path;
    }
    const CellAsset* group[] = {&OrbPanelAsset, &OrbOverlapAsset, &ManaOrbAsset, &LifeOrbAsset, &PoisonLifeOrbAsset};
    // The sizes must agree before the loop runs, because it indexes group by the size of
    // OrbAssets. The order counts, and the stash buttons are not part of this set.
    ASSERT_EQ(OrbAssets.size(), std::size(group));
    for (std::size_t i = 0; i < OrbAssets.size(); ++i)
        EXPECT_EQ(OrbAssets[i], group[i]) << i;
}

// The loader's two failure answers end the game after the error box, with exit code 0. The failed
// answer is no cell file: the release at exit (the assets' destructors) hands it to no free routine.
TEST_F(CellAssetTest, ASpriteThatFailsToLoadEndsTheGame)
{
    const struct {
        const char* name;
        int result;
    } cases[] = {{"null", STANDIN_CELL_NULL}, {"one", STANDIN_CELL_ONE}};
    for (const auto& c : cases) {
        ChildResult child = RunChild(c.name, [&] {
            standin_set_cellfile_result("Orb\\LifeOrb", c.result);
            LoadInterfaceAssets();
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(child.exitCode, 0);
        // Static destructors run in the C runtime's exit, so without it the check on the free
        // routines below would prove nothing.
        EXPECT_TRUE(child.exitHandlersRan) << "the process ended without the C runtime's exit";
        ASSERT_EQ(child.boxes.size(), 1u);
        EXPECT_EQ(child.boxes[0].text, "CellFile asset failed to load.");
        EXPECT_EQ(child.boxes[0].title, "Diablo II Error");
        EXPECT_EQ(child.boxes[0].flags, static_cast<unsigned>(MB_ICONERROR));
        // The load stopped at the failing sprite: the ones after it were never asked for.
        auto loads = child.callsTo("D2Win::D2LoadCellFile");
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads.back().text(0), "Sources\\WR_PATH\\Orb\\LifeOrb");
        // Sprites loaded before the failing one may be freed at exit, so calls are allowed; an
        // argument above 1 rules out both failed answers, 0 and 1.
        for (const char* routine : {"D2Cmp::VD2FreeImage", "Fog::D2FogMemDeAlloc"})
            for (const RecordedCall& call : child.callsTo(routine))
                EXPECT_GT(call.arg(0), 1u) << routine << " was handed the failed answer";
        for (const Verdict& verdict : child.verdicts)
            EXPECT_TRUE(verdict.ok) << verdict.check << ": " << verdict.detail;
    }
}

}  // namespace
