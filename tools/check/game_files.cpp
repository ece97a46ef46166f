/*
 * Finds files in a folder by comparing lower-case names and loads the modules into ModuleFile
 * entries. ReadModuleFiles calls ReadModuleFile for each entry of GameModules, which locates the
 * file with FindFile and parses it. A missing file leaves the path empty and a malformed one sets
 * the error; both still take their place in the list, so indexing by module holds.
 */
#include "game_files.h"

#include <exception>
#include <system_error>

namespace gamecheck {

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::optional<std::filesystem::path> FindFile(const std::filesystem::path& folder, std::string_view name)
{
    const std::string wanted = LowerCase(name);
    std::error_code error;
    // An error while opening or advancing ends the loop, so a folder that cannot be listed gives
    // the same empty result as a missing file.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry;
        try {
            entry = it->path().filename().string();
        } catch (const std::exception&) {
            continue;  // a name the narrow character set cannot hold is none of the game's
        }
        std::error_code kind;
        if (LowerCase(entry) == wanted && it->is_regular_file(kind))
            return it->path();
    }
    return std::nullopt;
}

ModuleFile ReadModuleFile(const std::filesystem::path& folder, GameModule module)
{
    ModuleFile file;
    file.module = module;
    const std::optional<std::filesystem::path> path = FindFile(folder, InfoOf(module).file);
    if (!path)
        return file;
    file.path = *path;
    try {
        PeImage image = ReadPeFile(*path);
        file.exports = ReadExports(image);
        file.imports = ReadImports(image);
        // Stored last, so readable() is true only when exports and imports were parsed as well.
        file.image = std::move(image);
    } catch (const PeFormatError& e) {
        file.error = e.what();
        file.exports = {};
        file.imports = {};
    }
    return file;
}

ModuleFiles ReadModuleFiles(const std::filesystem::path& folder)
{
    ModuleFiles files;
    for (const GameModuleInfo& info : GameModules)
        files.push_back(ReadModuleFile(folder, info.module));
    return files;
}

}  // namespace gamecheck
