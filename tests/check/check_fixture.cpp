#include "check_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "game_modules.h"
#include "pe_exports.h"
#include "pe_image.h"
#include "pe_version.h"
#include "plugin_files.h"

using namespace gamecheck;

namespace {

// Copies of the Windows and the native test programs run side by side: each keeps its own.
#ifdef _WIN32
constexpr char BuildName[] = "win";
#else
constexpr char BuildName[] = "native";
#endif

std::uint32_t FileOffset(const std::filesystem::path& file, std::uint32_t rva, std::uint32_t size)
{
    const PeImage image = ReadPeFile(file);
    const std::optional<std::uint32_t> offset = FileOffsetOf(image, rva, size);
    if (!offset)
        throw std::runtime_error(file.string() + ": RVA " + Hex(rva) + " is not in the file");
    return *offset;
}

}  // namespace

std::filesystem::path StandInFolder()
{
    const std::filesystem::path folder = std::filesystem::current_path();
    // Checked before CopyGameFolder derives its target from the working directory, so a run in the
    // wrong place throws before remove_all deletes anything.
    if (!std::filesystem::exists(folder / "Game.exe") || !std::filesystem::exists(folder / "D2Client.dll"))
        throw std::runtime_error("the tests run in the stand-in game folder, not in " + folder.string());
    return folder;
}

std::filesystem::path CopyGameFolder(const std::string& name, const std::vector<std::string>& without)
{
    const std::filesystem::path source = StandInFolder();
    const std::filesystem::path folder = source.parent_path() / "test-games" / ("check-" + std::string(BuildName) + "-" + name);
    // An earlier run's folder must go first: copy_file fails on an existing file, and files named
    // in `without` would still be there.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The game's files, every plug-in file and the sprite set, as a player's folder holds them.
    std::vector<std::string> files = {"Game.exe", "GameNoVersion.exe"};
    for (const GameModuleInfo& info : GameModules)
        files.emplace_back(info.file);
    for (PluginBuild build : PluginBuilds)
        files.emplace_back(PluginFileName(build));
    for (const SpriteFile& sprite : SpriteFiles)
        files.emplace_back(sprite.path);
    for (std::string file : files) {
        // Compared before the separators change, so `without` must spell sprite paths with
        // backslashes, as SpriteFiles does; a name that matches nothing has no effect.
        if (std::find(without.begin(), without.end(), file) != without.end())
            continue;
        std::replace(file.begin(), file.end(), '\\', '/');
        std::filesystem::create_directories((folder / file).parent_path());
        std::filesystem::copy_file(source / file, folder / file);
    }
    return folder;
}

void WriteAt(const std::filesystem::path& file, std::uint32_t rva, const std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t offset = FileOffset(file, rva, static_cast<std::uint32_t>(bytes.size()));
    // Opening with in and out keeps the rest of the file; out alone would empty it.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteDwordAt(const std::filesystem::path& file, std::uint32_t rva, std::uint32_t value)
{
    // Lowest byte first, as PE files store numbers: 0x40000000 becomes 00 00 00 40.
    WriteAt(file, rva, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

std::uint32_t DwordAt(const std::filesystem::path& file, std::uint32_t rva)
{
    const std::optional<std::uint32_t> value = ReadDwordAt(ReadPeFile(file), rva);
    if (!value)
        throw std::runtime_error(file.string() + ": RVA " + Hex(rva) + " is not in the file");
    return *value;
}

void RemoveExport(const std::filesystem::path& file, std::uint32_t ordinal)
{
    const PeImage image = ReadPeFile(file);
    const std::uint32_t directory = image.directory(PeExportDirectory).rva;
    const std::uint32_t base = RequireDword(image, directory + 16, "the export base");
    const std::uint32_t addresses = RequireDword(image, directory + 28, "the export address table");
    // Entries are four bytes each, indexed from the base: with base 10000, ordinal 10005 is at
    // addresses + 20. The ordinal must not be below the base, or the unsigned subtraction wraps.
    WriteDwordAt(file, addresses + 4 * (ordinal - base), 0);
}

void SetFixedFileVersion(const std::filesystem::path& file, const std::string& version)
{
    unsigned v[4] = {};
    if (std::sscanf(version.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) != 4)
        throw std::runtime_error("not a version: " + version);
    const std::optional<std::uint32_t> fixed = FindFixedFileInfo(ReadPeFile(file));
    if (!fixed)
        throw std::runtime_error(file.string() + " has no fixed file information");
    WriteDwordAt(file, *fixed + 8, (v[0] << 16) | v[1]);
    WriteDwordAt(file, *fixed + 12, (v[2] << 16) | v[3]);
}

void Truncate(const std::filesystem::path& file, std::uintmax_t size)
{
    // A size beyond the current length would extend the file instead of cutting it.
    std::filesystem::resize_file(file, size);
}
