#pragma once
// Every feature installer of the library. Each takes no arguments and returns nothing.

using Installer = void (*)();

// Live: called at process attach, in this order, after the code sections are opened.
void InstallInterfaceHooks();       // damage-drawing hook, interface load and release hooks, fill-area hook
void InstallOrbs();                 // the globe changes (ShowAnimatedOrbs)
void ApplyStartupRecords();         // LevelTextRecord, then ValueTextRecord
void InstallItemRestrictionText();  // the two item hover-text hooks

// Dormant: built complete; Velmora.dll calls none of them, VelmoraDormant.dll those chosen at build time
// (VELMORA_MODULES), after the live ones and in this order.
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
