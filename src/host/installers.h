#pragma once
// Every feature installer of the library. Each takes no arguments and returns nothing.

// Live: called at process attach, in this order, after the code sections are opened.
void InstallInterfaceHooks();       // damage-drawing hook, interface load and release hooks, fill-area hook
void InstallOrbs();                 // the globe changes (ShowAnimatedOrbs)
void ApplyStartupRecords();         // LevelTextRecord, then ValueTextRecord
void InstallItemRestrictionText();  // the two item hover-text hooks

// Dormant: built complete, called by nothing.
void InstallMultiPageStash();   // ActiveMultiPageStash
void ApplyGameRulePatches();    // one switch per group
void ApplyClientBytePatches();
void InstallItemTypeRules();    // ItemTypeRulesActive
void InstallItemUseHandlers();  // ItemUseHandlersActive
void InstallValueFloorPatch();  // ValueFloorPatchActive
void InstallCustomPackets();
void InstallDamageCapture();    // ShowDamageNumbers
void InstallLifeTextRecord();
void InstallLaunchInfo();
void InstallAnimatedImage();    // AnimatedImageActive
