/*
 * Verifies that a built game is complete and assembles from it a folder suited to one scenario.
 * The check throws at the first absent file and writes nothing; the assembly then empties or
 * creates the target, marks it, and copies in the executable, modules, plug-in and sprites the
 * scenario asks for. File-system failures are collected in error codes and turned into RunError
 * with the path concerned.
 */
#include "game_folder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "exe_version.h"
#include "game_tables.h"
#include "run_errors.h"

namespace scenario {
namespace fs = std::filesystem;
namespace {

// Left in every folder this program makes, so that it never empties a folder it did not make.
constexpr const char* kOwnMarker = ".velmora-scenario";
constexpr const char* kBuiltVersion = "1.0.13.60";  // the file version the build gives Game.exe

// Gives the same relative place under either root, so one call names the source and another the
// target. The game path "Sources\WR_PATH\StashBtns" becomes root/Sources/WR_PATH/StashBtns.dc6.
fs::path sprite_file(const fs::path& root, const SpriteFile& sprite)
{
    std::string relative = std::string(sprite.game_path) + ".dc6";
    for (char& c : relative)
        if (c == '\\') c = '/';
    return root / fs::path(relative);
}

void copy_into(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // The copy sets ec anew, so a parent folder that could not be made is reported as the failed
    // copy.
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw RunError("cannot copy " + from.generic_string() + " to " + to.generic_string() + ": " + ec.message());
}

}  // namespace

void check_built_game(const fs::path& built)
{
    std::vector<fs::path> need = {built / "Game.exe", built / "GameNoVersion.exe", built / "standin.dll",
                                  built / "Velmora.dll", built / "VelmoraDormant.dll"};
    for (const char* m : module_files()) need.push_back(built / m);
    for (const SpriteFile& s : sprite_files()) need.push_back(sprite_file(built, s));
    for (const fs::path& p : need) {
        std::error_code ec;
        if (!fs::is_regular_file(p, ec))
            throw RunError("the built game lacks " + p.generic_string() + " (build everything first, or give --game)");
    }
}

void make_game_folder(const fs::path& built, const fs::path& folder, const Scenario& s)
{
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec)) throw RunError(folder.generic_string() + " exists and is not a folder");
        // An unmarked folder is accepted only when empty, since there is nothing in it to lose.
        const bool ours = fs::exists(folder / kOwnMarker, ec);
        const bool empty = fs::is_empty(folder, ec);
        if (!ours && !empty)
            throw RunError(folder.generic_string() + " exists and was not made by velmora-scenario; choose another --out");
        // This removes the folder itself along with its marker, which is why both are made again
        // below.
        fs::remove_all(folder, ec);
        if (ec) throw RunError("cannot empty " + folder.generic_string() + ": " + ec.message());
    }
    fs::create_directories(folder, ec);
    if (ec) throw RunError("cannot create " + folder.generic_string() + ": " + ec.message());
    // The marker is written before the copies, so a folder left half filled by a failed copy can
    // still be emptied by the next run.
    std::ofstream(folder / kOwnMarker) << "made by velmora-scenario; emptied at its next run\n";

    copy_into(built / (s.version ? "Game.exe" : "GameNoVersion.exe"), folder / "Game.exe");
    // The version is rewritten in the copy, never in the built game, and only when it differs from
    // the one the build gave. A scenario without a version uses GameNoVersion.exe and skips this
    // step.
    if (s.version && *s.version != kBuiltVersion && !set_file_version(folder / "Game.exe", *s.version))
        throw RunError("cannot give " + (folder / "Game.exe").generic_string() + " the file version " + *s.version);
    for (const char* m : module_files()) copy_into(built / m, folder / m);
    copy_into(built / "standin.dll", folder / "standin.dll");
    copy_into(built / s.plugin, folder / s.plugin);
    if (s.launcher) copy_into(built / "velmora-launch.exe", folder / "velmora-launch.exe");
    // The stash character's save files: the game's own and the plug-in's extended one.
    if (s.stash) {
        fs::create_directories(folder / "Save", ec);
        if (ec) throw RunError("cannot create " + (folder / "Save").generic_string() + ": " + ec.message());
    }
    // A sprite listed as missing is simply not copied; the folder was emptied before, so no
    // earlier copy can remain.
    for (const SpriteFile& sprite : sprite_files()) {
        bool missing = false;
        for (const std::string& name : s.missing_sprites) missing = missing || name == sprite.name;
        if (!missing) copy_into(sprite_file(built, sprite), sprite_file(folder, sprite));
    }
}

bool set_file_version(const fs::path& exe, const std::string& version)
{
    return SetExeFileVersion(exe.string(), version);
}

}  // namespace scenario
