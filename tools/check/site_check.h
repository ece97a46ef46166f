#pragma once
// Every change of the plug-in's site tables checked against the module files: what the installer expects
// at the site, what the file holds there, and the verdict, exactly as the patch cursor would judge it
// when the installer runs (the module loads at another address, but a relative field and an import
// slot's content do not depend on it).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game_files.h"
#include "dormant/client_byte_sites.h"
#include "dormant/item_type_rule_sites.h"
#include "dormant/item_use_handler_sites.h"
#include "dormant/launch_info_sites.h"
#include "dormant/rule_sites.h"
#include "features/animated_image_sites.h"
#include "features/custom_packet_sites.h"
#include "features/damage_capture_sites.h"
#include "features/item_restriction_sites.h"
#include "features/orb_sites.h"
#include "features/value_floor_sites.h"
#include "features/interface_hook_sites.h"
#include "patch/site_change.h"
#include "stash/carry_one_sites.h"
#include "stash/player_data_sites.h"
#include "stash/stash_data_sites.h"
#include "stash/stash_interface_sites.h"
#include "variant_installers.h"

namespace gamecheck {

struct SiteInstaller {
    std::string_view name;
    SiteTable table;
    bool live;  // called by the start-up sequence; the dormant ones are built but never called
};

inline constexpr SiteInstaller SiteInstallers[] = {
    {"InstallInterfaceHooks", interface_hook_sites::Table, true},
    {"InstallOrbs", orb_sites::Table, true},
    {"InstallItemRestrictionText", item_restriction_sites::Table, true},
    {"InstallMultiPageStash", stash_interface_sites::Table, false},  // its stash window step
    {"InstallValueFloorPatch", value_floor_sites::Table, false},
    {"InstallAnimatedImage", animated_image_sites::Table, false},
    {"InstallDamageCapture", damage_capture_sites::Table, false},
    {"InstallCustomPackets", custom_packet_sites::Table, false},
    {"InstallMultiPageStash", player_data_sites::LoadTable, false},
    {"InstallMultiPageStash", player_data_sites::SaveTable, false},
    {"ApplyGameRulePatches", rule_sites::Table, false},
    {"ApplyClientBytePatches", client_byte_sites::Table, false},
    {"InstallItemTypeRules", item_type_rule_sites::Table, false},
    {"InstallItemUseHandlers", item_use_handler_sites::Table, false},
    {"InstallLaunchInfo", launch_info_sites::Table, false},
    // The stash's game hooks: InstallMultiPageStash runs InstallStashDataHooks and InstallCarryOneHooks,
    // so their sites count when the variant chooses it.
    {"InstallMultiPageStash", stash_data_sites::Table, false},
    {"InstallMultiPageStash", carry_one_sites::Table, false},
};

// Which plug-in file the check is for: Velmora.dll runs the live installers only, VelmoraDormant.dll also
// the dormant installers its build chose (VariantInstallers), whose sites then count like live ones.
enum class PluginBuild : std::uint8_t { Default, Variant };

std::string_view PluginFileName(PluginBuild build);
// True when the file's start-up runs the installer.
bool RunsAtStartup(const SiteInstaller& installer, PluginBuild build);

enum class SiteVerdict : std::uint8_t {
    Expected,          // the game's bytes: the installer changes them
    AlreadyChanged,    // the plug-in's new byte or value: the installer leaves it
    CallLeadsOutside,  // the opcode is the call or jump but the field leads out of the module
    Differs,           // anything else: the installer stops the game with "Memory Warning"
    NotReadable,       // the module is missing or unreadable, or the site is not in its file
    NotChecked,        // an unchecked write: the installer overwrites whatever is there
};

struct SiteResult {
    std::string_view installer;
    bool live = false;
    SiteChange change{};
    std::string_view target;   // the change's plug-in routine, by name
    std::string_view routine;  // the bound game routine an import call must reach ("D2Gfx::D2FillArea")
    SiteVerdict verdict = SiteVerdict::NotReadable;
    std::string expected;  // as the "Memory Warning" box would print it: C3, FFFFDFF7
    std::string found;
    std::string note;      // where a call leads, which import a slot holds, what a verdict means
};

// The table's change at index; the change before it in its table tells whether a field follows a changed
// opcode byte or belongs to a call that is only redirected.
SiteResult CheckSiteChange(const SiteTable& table, std::size_t index, const ModuleFiles& files);

// Every change of every installer, in table order; `live` where the build's start-up runs the installer.
std::vector<SiteResult> CheckAllSites(const ModuleFiles& files, PluginBuild build = PluginBuild::Default);

// True for a live site the plug-in would stop at.
bool IsDifference(const SiteResult& result);

// "D2Client+0x29295"
std::string SiteName(SiteModule module, std::uint32_t offset);
std::string ModuleOffsetName(GameModule module, std::uint32_t offset);

}  // namespace gamecheck
