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
#include "patch/site_tables.h"
#include "variant_installers.h"

namespace gamecheck {

struct SiteInstaller {
    std::string_view name;
    SiteTable table;
    bool live;  // called by the start-up sequence; the dormant ones are built but never called
};

inline constexpr SiteInstaller SiteInstallers[] = {
    {"InstallInterfaceHooks", sites::InterfaceHookSites, true},
    {"InstallOrbs", sites::OrbSites, true},
    {"InstallItemRestrictionText", sites::ItemRestrictionTextSites, true},
    {"InstallMultiPageStash", sites::StashInterfaceSites, false},  // its stash window step
    {"InstallValueFloorPatch", sites::ValueFloorSites, false},
    {"InstallAnimatedImage", sites::AnimatedImageSites, false},
    {"InstallDamageCapture", sites::DamageCaptureSites, false},
    {"InstallCustomPackets", sites::CustomPacketSites, false},
    {"InstallMultiPageStash", sites::PlayerDataLoadSites, false},
    {"InstallMultiPageStash", sites::PlayerDataSaveSites, false},
    {"ApplyGameRulePatches", sites::GameRuleSites, false},
    {"ApplyClientBytePatches", sites::ClientByteSites, false},
    {"InstallItemTypeRules", sites::ItemTypeRuleSites, false},
    {"InstallItemUseHandlers", sites::ItemUseHandlerSites, false},
    {"InstallLaunchInfo", sites::LaunchInfoSites, false},
    // The stash's game hooks: InstallMultiPageStash runs InstallStashDataHooks and InstallCarryOneHooks,
    // so their sites count when the variant chooses it.
    {"InstallMultiPageStash", sites::StashDataSites, false},
    {"InstallMultiPageStash", sites::CarryOneSites, false},
};

// Which plug-in file the check is for: Velmora.dll runs the live installers only, the stash edition
// VelmoraStash.dll also its stash installers (StashEditionInstallers), and VelmoraDormant.dll the dormant
// installers its build chose (VariantInstallers); their sites then count like live ones.
enum class PluginBuild : std::uint8_t { Default, Stash, Variant };

// Every plug-in file the checker knows, in the order it lists them.
inline constexpr PluginBuild PluginBuilds[] = {PluginBuild::Default, PluginBuild::Stash, PluginBuild::Variant};

std::string_view PluginFileName(PluginBuild build);
// The dormant installers the file's start-up runs after the live ones.
std::span<const std::string_view> DormantInstallersOf(PluginBuild build);
// True when the file's start-up runs the installer (when any of the files' does).
bool RunsAtStartup(const SiteInstaller& installer, PluginBuild build);
bool RunsAtStartup(const SiteInstaller& installer, std::span<const PluginBuild> builds);
bool RunsAtStartup(std::string_view installer, PluginBuild build);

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
    SiteVerdict verdict = SiteVerdict::NotReadable;
    std::string expected;  // as the "Memory Warning" box would print it: C3, FFFFDFF7
    std::string found;
    std::string note;      // where a call leads, which import a slot holds, what a verdict means
};

// One change; previous is the change before it in its table (or null), which tells whether a field
// follows a changed opcode byte or belongs to a call that is only redirected.
SiteResult CheckSiteChange(const SiteChange& change, const SiteChange* previous, const ModuleFiles& files);

// Every change of every installer, in table order; `live` where the build's start-up runs the installer.
std::vector<SiteResult> CheckAllSites(const ModuleFiles& files, std::span<const PluginBuild> builds);
std::vector<SiteResult> CheckAllSites(const ModuleFiles& files, PluginBuild build = PluginBuild::Default);

// True for a live site the plug-in would stop at.
bool IsDifference(const SiteResult& result);

// "D2Client+0x29295"
std::string SiteName(SiteModule module, std::uint32_t offset);
std::string ModuleOffsetName(GameModule module, std::uint32_t offset);

}  // namespace gamecheck
