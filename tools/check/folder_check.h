#pragma once
// The whole check of a game folder, read from disk and never run: Game.exe's version, every module and
// binding, every site of every installer, and the patch records. The result is plain data; report_text.h
// turns it into the table the program prints.
#include <filesystem>
#include <string>
#include <vector>

#include "binding_rows.h"
#include "game_modules.h"
#include "plugin_files.h"
#include "record_rows.h"
#include "site_check.h"

namespace gamecheck {

struct VersionCheck {
    bool present = false;  // Game.exe is in the folder
    std::string error;     // it could not be read as a PE file
    std::string version;   // "1.0.13.60"; empty when it has no version resource
    int index = -1;        // the plug-in's version index: 0 1.13c, 1 1.13d, -1 unsupported
};

struct ModuleCheck {
    GameModule module{};
    std::string file;   // the file's name as the folder has it; empty when missing
    std::string error;  // why it could not be read
    int ordinals = 0;   // bindings by ordinal and how many the module exports
    int ordinalsFound = 0;
    int offsets = 0;    // bindings by offset and how many lie inside the module's image
    int offsetsInside = 0;
    std::string version;      // the module's file version; empty when it has none
    std::string gameVersion;  // Game.exe's, which every module of one installation shares
};

struct PluginFileCheck {
    PluginBuild build = PluginBuild::Default;
    std::string file;   // the file's name as the folder has it; empty when missing
    std::string error;  // why Game.exe could not load it
    bool checked = false;  // its start-up is what the sites and sprites below are checked for
    bool required = false; // named with --plugin: missing, it is a difference
};

struct SpriteCheck {
    const SpriteFile* sprite = nullptr;
    bool needed = false;   // a checked file's start-up loads it
    bool present = false;  // a loose file of the folder
};

enum class BindingState : std::uint8_t {
    Found,          // the ordinal is exported, the offset lies inside the image
    NotFound,
    ModuleMissing,  // the module is missing or unreadable
};

struct BindingCheck {
    const GameBinding* row = nullptr;
    BindingState state = BindingState::ModuleMissing;
    std::string where;  // the section an offset lies in and its first bytes in code; a forwarded export
};

struct RecordCheck {
    const GameRecord* row = nullptr;
    std::string found;  // the bytes at the site of the game's version, for reference; empty when not readable
};

struct FolderReport {
    std::filesystem::path folder;
    PluginBuild build = PluginBuild::Default;  // the plug-in file checked for (the first, when several)
    std::vector<PluginBuild> builds;            // every plug-in file checked for
    std::string folderError;  // not empty: the folder could not be read, nothing else was checked
    VersionCheck version;
    std::vector<ModuleCheck> modules;
    std::vector<BindingCheck> bindings;
    std::vector<SiteResult> sites;
    std::vector<RecordCheck> records;
    std::vector<PluginFileCheck> plugins;  // every plug-in file the checker knows, in PluginBuilds order
    std::vector<SpriteCheck> sprites;      // every sprite file of the plug-in
};

// The check for one plug-in file, named on the command line (--plugin): missing, it is a difference.
FolderReport CheckGameFolder(const std::filesystem::path& folder, PluginBuild build = PluginBuild::Default);
// The check for every plug-in file the folder holds (none: a difference, and checked for Velmora.dll).
FolderReport CheckGameFolderForItsPlugins(const std::filesystem::path& folder);

// The version index the plug-in gives a file version text: 0, 1 or -1.
int GameVersionIndex(const std::string& version);

// What stops the plug-in or leaves it without what its live features use: an unsupported Game.exe, a
// missing or unreadable module that is always bound, a given or public binding not found, a live site
// that differs. Unverified bindings and dormant sites are reported but not counted.
bool IsDifference(const VersionCheck& check);
bool IsDifference(const ModuleCheck& check);
bool IsDifference(const BindingCheck& check);
// A module whose file version is not Game.exe's: a mixed installation (a 1.13d Game.exe beside 1.13c
// modules gets 1.13d patch records written into 1.13c code).
bool IsMixedVersion(const ModuleCheck& check);
bool IsDifference(const PluginFileCheck& check);
bool IsDifference(const SpriteCheck& check);
// No plug-in file at all, when none was named.
bool LacksAnyPlugin(const FolderReport& report);
int CountDifferences(const FolderReport& report);

// 0 all good, 1 something differs, 2 the folder could not be read.
int ExitCodeOf(const FolderReport& report);

}  // namespace gamecheck
