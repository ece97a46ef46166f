/*
 * Defines the sprite assets and the orb group, which only points at the statics above and owns
 * none of them; StashButtonsAsset stays outside it, behind its own flag.
 */
#include "draw/sprite_assets.h"

// In the order of their construction.
CellAsset StashButtonsAsset("Sources\\WR_PATH\\StashBtns");
CellAsset ManaOrbAsset("Sources\\WR_PATH\\Orb\\ManaOrb");
CellAsset OrbPanelAsset("Sources\\WR_PATH\\Orb\\800ctrlpnl7");
CellAsset OrbOverlapAsset("Sources\\WR_PATH\\Orb\\overlap");
CellAsset LifeOrbAsset("Sources\\WR_PATH\\Orb\\LifeOrb");
CellAsset PoisonLifeOrbAsset("Sources\\WR_PATH\\Orb\\LifeOrbPoi");

const std::array<CellAsset*, 5> OrbAssets = {
    &OrbPanelAsset, &OrbOverlapAsset, &ManaOrbAsset, &LifeOrbAsset, &PoisonLifeOrbAsset,
};

bool StashButtonsInUse = false;
