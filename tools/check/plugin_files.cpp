/*
 * Decides which sprite files a given plug-in build loads, finds such a file below the game folder,
 * and tells whether a file can be the plug-in library. A relative path is walked one part at a
 * time, each part matched against the real directory entries, so the result carries the spelling
 * on disk. Failures come back as an empty optional or a text.
 */
#include "plugin_files.h"

#include <exception>
#include <system_error>

#include "game_files.h"
#include "pe_image.h"

namespace gamecheck {

bool LoadsSprite(const SpriteFile& sprite, PluginBuild build)
{
    return sprite.neededBy.empty() || RunsAtStartup(sprite.neededBy, build);
}

namespace {

// The entry of that name in the folder, a file or a folder, whatever its case.
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder, std::string_view name)
{
    const std::string wanted = LowerCase(name);
    std::error_code error;
    // The error_code overloads don't throw: a folder that can't be opened or read further ends the
    // loop, and the name counts as not found.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        try {
            if (LowerCase(it->path().filename().string()) == wanted)
                return it->path();
        } catch (const std::exception&) {
            continue;  // a name the narrow character set cannot hold is none of the plug-in's
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindRelativeFile(const std::filesystem::path& folder, std::string_view path)
{
    std::filesystem::path at = folder;
    while (!path.empty()) {
        const std::size_t cut = path.find('\\');
        // For "Sources\WR_PATH\StashBtns.dc6" the parts are "Sources", "WR_PATH" and
        // "StashBtns.dc6"; at the last one cut is npos, so substr takes all that is left.
        const std::optional<std::filesystem::path> found = FindEntry(at, path.substr(0, cut));
        if (!found)
            return std::nullopt;
        at = *found;
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(at, error))
        return std::nullopt;
    return at;
}

std::string PluginFileProblem(const std::filesystem::path& file)
{
    try {
        const PeImage image = ReadPeFile(file);
        if (image.machine != PeMachineI386)
            return "not a 32-bit (i386) file";
        if ((image.characteristics & PeCharacteristicDll) == 0)
            return "not a library (DLL)";
        return {};
    } catch (const PeFormatError& e) {
        return std::string("not a Windows library: ") + e.what();
    }
}

}  // namespace gamecheck
