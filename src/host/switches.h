#pragma once
// Build-time feature switches: initialised globals that nothing changes at run time. The rule-patch
// group switches stay with the rule patches themselves.
#include <cstdint>

extern std::uint8_t ShowDamageNumbers;       // DrawDamageNumbers in DrawDamageHook; InstallDamageCapture
extern std::int32_t ShowAnimatedOrbs;        // InstallOrbs; orb sprites of the interface hooks
extern std::int32_t ActiveMultiPageStash;    // InstallMultiPageStash; the stash-button sprite of the
                                             // interface hooks once the stash is installed
extern std::int32_t ShowItemRestrictions;    // AppendItemRestrictionText
extern std::uint8_t AnimatedImageActive;     // InstallAnimatedImage
extern std::int32_t ItemTypeRulesActive;     // InstallItemTypeRules
extern std::int32_t ItemUseHandlersActive;   // InstallItemUseHandlers
extern std::int32_t ValueFloorPatchActive;   // InstallValueFloorPatch
