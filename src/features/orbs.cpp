/*
 * Draws the life and mana globes in layers: panel, overlap, then an animated globe cropped to the
 * fill percentage. InstallOrbs leads the game's calls to the two draw routines, which read the
 * player's stats and the system tick on each call and so carry no state from one draw to the next.
 * Installing, loading and releasing each test ShowAnimatedOrbs; the draw routines themselves do
 * not.
 */
#include "features/orbs.h"

#include <algorithm>
#include <cstdint>

#include "draw/sprite_assets.h"
#include "host/modules.h"
#include "host/switches.h"
#include "features/orb_sites.h"
#include "patch/site_changes.h"

namespace {

constexpr DWORD StatLife = 6, StatMaxLife = 7, StatMana = 8, StatMaxMana = 9;
constexpr DWORD StatePoisoned = 2;
constexpr DWORD OrbFrames = 68;
constexpr DWORD FrameMilliseconds = 64;

constexpr DWORD PieceColour = 0xFFFFFFFF;
constexpr DWORD PieceMode = 5;
constexpr int GlobeMode = 5;

constexpr int LifeOrbX = 32;
constexpr int ManaOrbRightMargin = 111;

int Stat(UnitAny* unit, DWORD stat)
{
    return static_cast<int>(D2Common::D2GetUnitStat(unit, stat, 0));
}

// value * 100 / maximum, at most 100. Worked out in 64 bits: the mana side multiplies the game's raw
// 1/256 units, which would overflow 32 bits for maxima above 83886 points.
int FillPercent(int value, int maximum)
{
    // The maximum must not be zero, and both callers return early when it is. Only the upper end
    // is limited: 150 of 100 gives 100, but a negative value stays negative.
    std::int64_t percent = std::int64_t{value} * 100 / maximum;
    return static_cast<int>(std::min<std::int64_t>(percent, 100));
}

}  // namespace

DWORD OrbAnimationFrame(DWORD tick)
{
    // Tick 4352 (68 * 64) gives frame 0 again, so one round lasts about 4.35 seconds.
    return tick / FrameMilliseconds % OrbFrames;
}

void InstallOrbs()
{
    if (!ShowAnimatedOrbs)
        return;
    // Expanded from the same list as the Target enumeration, so each address stands at its
    // enumerator's index.
    const DWORD targets[] = {ORB_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(orb_sites::Changes, targets);
}

void LoadOrbAssets()
{
    if (!ShowAnimatedOrbs)
        return;
    for (CellAsset* asset : OrbAssets)
        asset->Load();
}

void ReleaseOrbAssets()
{
    if (!ShowAnimatedOrbs)
        return;
    for (CellAsset* asset : OrbAssets)
        asset->Release();
}

extern "C" void DrawLifeOrb()
{
    UnitAny* player = *D2Client::ptPlayerClient;
    if (player == nullptr)
        return;
    // Whole life points: a maximum below one point draws nothing.
    int life = Stat(player, StatLife) / 256;
    int maxLife = Stat(player, StatMaxLife) / 256;
    if (maxLife == 0)
        return;
    int percent = FillPercent(life, maxLife);
    int height = static_cast<int>(D2Client::ptScreenSize->y);

    OrbPanelAsset.SetFrame(0);
    OrbPanelAsset.Draw(LifeOrbX, height, PieceColour, PieceMode, nullptr);
    OrbOverlapAsset.SetFrame(0);
    OrbOverlapAsset.Draw(LifeOrbX, height - 10, PieceColour, PieceMode, nullptr);

    // Poison swaps only the sprite; the frame still comes from the tick, so the animation does not
    // restart.
    CellAsset& globe = D2Common::D2GetUnitState(player, StatePoisoned) ? PoisonLifeOrbAsset : LifeOrbAsset;
    globe.SetFrame(OrbAnimationFrame(GetTickCount()));
    globe.DrawVerticalCrop(LifeOrbX, height - 16, 0, percent, GlobeMode);
}

extern "C" void DrawManaOrb()
{
    UnitAny* player = *D2Client::ptPlayerClient;
    if (player == nullptr)
        return;
    // The game's 1/256 units, not whole points: any nonzero maximum draws.
    int mana = Stat(player, StatMana);
    int maxMana = Stat(player, StatMaxMana);
    if (maxMana == 0)
        return;
    int percent = FillPercent(mana, maxMana);
    // Measured from the right edge: a screen 800 wide gives x = 689.
    int x = static_cast<int>(D2Client::ptScreenSize->x) - ManaOrbRightMargin;
    int height = static_cast<int>(D2Client::ptScreenSize->y);

    OrbPanelAsset.SetFrame(5);
    OrbPanelAsset.Draw(x, height, PieceColour, PieceMode, nullptr);
    OrbOverlapAsset.SetFrame(1);
    OrbOverlapAsset.Draw(x, height - 13, PieceColour, PieceMode, nullptr);

    ManaOrbAsset.SetFrame(OrbAnimationFrame(GetTickCount()));
    ManaOrbAsset.DrawVerticalCrop(x, height - 16, 0, percent, GlobeMode);
}
