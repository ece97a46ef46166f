#pragma once
// The plug-in's sprite files, as static assets constructed (not loaded) when the library is loaded.
#include <array>

#include "draw/cell_asset.h"

extern CellAsset StashButtonsAsset;   // the stash page buttons
extern CellAsset ManaOrbAsset;        // 68-frame mana globe
extern CellAsset OrbPanelAsset;       // control-panel piece behind a globe
extern CellAsset OrbOverlapAsset;     // piece drawn over the globe's panel piece
extern CellAsset LifeOrbAsset;        // 68-frame life globe
extern CellAsset PoisonLifeOrbAsset;  // 68-frame life globe while poisoned

// Whether the interface hooks load StashButtonsAsset (with ActiveMultiPageStash on): set by the stash's
// installer, so a library without the stash never needs the buttons' sprite file.
extern bool StashButtonsInUse;

// The orb assets as one group, in the order they are loaded and released.
extern const std::array<CellAsset*, 5> OrbAssets;
