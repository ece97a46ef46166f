#pragma once
// The game's files in a folder, found by name whatever their case (Windows ignores it, the folder may
// come from anywhere), and each module read as a PE image with its exports and imports.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_modules.h"
#include "pe_exports.h"
#include "pe_image.h"
#include "pe_imports.h"

namespace gamecheck {

struct ModuleFile {
    GameModule module{};
    std::filesystem::path path;    // empty when the folder has no such file
    std::string error;             // why a file that is there could not be read
    std::optional<PeImage> image;  // when it could
    PeExports exports;
    PeImports imports;

    bool present() const { return !path.empty(); }
    bool readable() const { return image.has_value(); }
};

// The file of that name in the folder, compared without regard to case; none when there is none.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, std::string_view name);

// Reads one module of the folder; a missing or malformed file is recorded, never thrown.
ModuleFile ReadModuleFile(const std::filesystem::path& folder, GameModule module);

// Every module of GameModules, indexed by GameModule.
using ModuleFiles = std::vector<ModuleFile>;
ModuleFiles ReadModuleFiles(const std::filesystem::path& folder);

// Lower case of an ASCII text, for comparing file names.
std::string LowerCase(std::string_view text);

}  // namespace gamecheck
