/*
 * Gathers what a game folder holds into one FolderReport and then counts what differs in it. Both
 * public checks first look for the plug-in files, decide which builds matter and pass them to
 * CheckFolderFor, which fills the report step by step: version, bindings, modules, sites, records,
 * sprites. The IsDifference overloads judge the finished parts, CountDifferences adds them up, and
 * ExitCodeOf turns the sum into the program's answer.
 */
#include "folder_check.h"

#include <algorithm>
#include <system_error>

#include "game_files.h"
#include "pe_version.h"

namespace gamecheck {

namespace {

constexpr char GameExecutable[] = "Game.exe";
constexpr std::uint32_t CodePreviewSize = 6;

// The folder must exist and be listable; the text says why not.
std::string FolderProblem(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    // Tested before the error code, which may be set for a missing path too and would give the
    // vaguer text.
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such folder";
    if (error)
        return "cannot read it: " + error.message();
    if (status.type() != std::filesystem::file_type::directory)
        return "not a folder";
    // Constructing the iterator opens the folder, so one that exists but may not be listed is
    // found here, as an error code and not an exception.
    std::filesystem::directory_iterator listing(folder, error);
    if (error)
        return "cannot list it: " + error.message();
    return {};
}

// A missing Game.exe returns the defaults. One that is not a valid PE file keeps the error text
// and an empty version, which GameVersionIndex maps to -1.
VersionCheck CheckVersion(const std::filesystem::path& folder)
{
    VersionCheck check;
    const std::optional<std::filesystem::path> path = FindFile(folder, GameExecutable);
    if (!path)
        return check;
    check.present = true;
    try {
        const PeImage image = ReadPeFile(*path);
        if (const std::optional<FileVersion> version = ReadFileVersion(image))
            check.version = version->text();
    } catch (const PeFormatError& e) {
        check.error = e.what();
    }
    check.index = GameVersionIndex(check.version);
    return check;
}

// The state stays ModuleMissing when the file can't be read. A PeFormatError raised while reading
// the image is left to CheckFolderFor, which turns it into a NotFound row.
BindingCheck CheckBinding(const GameBinding& row, const ModuleFile& file)
{
    BindingCheck check;
    check.row = &row;
    if (!file.readable())
        return check;
    const PeImage& image = *file.image;
    if (row.kind == ByOrdinal) {
        const std::optional<std::uint32_t> rva = ExportedAt(file.exports, row.value);
        check.state = rva ? BindingState::Found : BindingState::NotFound;
        const PeDataDirectory directory = file.exports.directory;
        // An export whose address lies inside the export directory is a forwarder: it points to a
        // text, not to code. With the directory at 0x5000 and size 0x200, 0x5100 is a forwarder
        // and 0x5200 is not. The lower bound is tested first so that the unsigned subtraction
        // can't wrap.
        if (rva && *rva >= directory.rva && *rva - directory.rva < directory.size)
            check.where = "forwarded to " + RequireText(image, *rva, "a forwarder");
        else if (rva)
            check.where = "at " + ModuleOffsetName(row.module, *rva);
        return check;
    }
    // Found means only that the offset is inside the image: with a size of 0x10000, 0xFFFF passes
    // and 0x10000 does not. What lies there is described in the text but not judged.
    check.state = row.value < image.sizeOfImage ? BindingState::Found : BindingState::NotFound;
    if (const PeSection* section = SectionOf(image, row.value)) {
        check.where = "in " + (section->name.empty() ? std::string("a section without name") : section->name);
        if (section->executable()) {
            if (const std::optional<std::vector<std::uint8_t>> bytes = ReadBytesAt(image, row.value, CodePreviewSize))
                check.where += ", code " + HexBytes(*bytes);
        }
    } else if (check.state == BindingState::Found) {
        check.where = row.value < image.sizeOfHeaders ? "in the headers" : "between sections";
    }
    return check;
}

// Counts one module's rows out of the bindings already checked, so it must run after all of them
// are in the report.
ModuleCheck Summarise(const ModuleFile& file, const std::vector<BindingCheck>& bindings, const std::string& gameVersion)
{
    ModuleCheck check;
    check.module = file.module;
    if (file.present())
        check.file = file.path.filename().string();
    check.error = file.error;
    check.gameVersion = gameVersion;
    if (file.readable()) {
        if (const std::optional<FileVersion> version = ReadFileVersion(*file.image))
            check.version = version->text();
    }
    // Rows of a missing module still add to the totals: five ordinals of it give 0 found of 5.
    for (const BindingCheck& binding : bindings) {
        if (binding.row->module != file.module)
            continue;
        const bool found = binding.state == BindingState::Found;
        if (binding.row->kind == ByOrdinal) {
            ++check.ordinals;
            check.ordinalsFound += found ? 1 : 0;
        } else {
            ++check.offsets;
            check.offsetsInside += found ? 1 : 0;
        }
    }
    return check;
}

// The bytes at the record's site for the game's version (the 1.13c site when the version is not known).
RecordCheck CheckRecord(const GameRecord& row, const ModuleFile& file, int versionIndex)
{
    RecordCheck check;
    check.row = &row;
    const std::int32_t site = versionIndex == 1 ? row.offset113d : row.offset113c;
    // A negative offset leaves the bytes empty. Without the test, -1 would become 0xFFFFFFFF in
    // the cast below.
    if (file.readable() && site >= 0) {
        const auto offset = static_cast<std::uint32_t>(site);
        if (const std::optional<std::vector<std::uint8_t>> bytes = ReadBytesAt(*file.image, offset, row.size))
            check.found = HexBytes(*bytes);
    }
    return check;
}

// Gives one entry for each build, found or not, in PluginBuilds order. The checked and required
// flags stay false here; the two public checks set them by their own rules.
std::vector<PluginFileCheck> FindPluginFiles(const std::filesystem::path& folder)
{
    std::vector<PluginFileCheck> checks;
    for (PluginBuild build : PluginBuilds) {
        PluginFileCheck check;
        check.build = build;
        if (const std::optional<std::filesystem::path> path = FindFile(folder, PluginFileName(build))) {
            check.file = path->filename().string();
            check.error = PluginFileProblem(*path);
        }
        checks.push_back(check);
    }
    return checks;
}

std::vector<SpriteCheck> CheckSprites(const std::filesystem::path& folder, const std::vector<PluginBuild>& builds)
{
    std::vector<SpriteCheck> checks;
    for (const SpriteFile& sprite : SpriteFiles) {
        SpriteCheck check;
        check.sprite = &sprite;
        // A sprite is needed as soon as one of the builds loads it.
        for (PluginBuild build : builds)
            check.needed = check.needed || LoadsSprite(sprite, build);
        check.present = FindRelativeFile(folder, sprite.path).has_value();
        checks.push_back(check);
    }
    return checks;
}

// The builds must not be empty, since the first one becomes the report's build. Rows are kept as
// pointers into the constant tables, so they stay valid when the report is copied or returned.
FolderReport CheckFolderFor(const std::filesystem::path& folder, std::vector<PluginBuild> builds,
                            std::vector<PluginFileCheck> plugins)
{
    FolderReport report;
    report.folder = folder;
    report.build = builds.front();
    report.builds = builds;
    report.plugins = std::move(plugins);
    // The plug-in entries are stored before this, so a report that ends early still carries them.
    report.folderError = FolderProblem(folder);
    if (!report.folderError.empty())
        return report;

    report.version = CheckVersion(folder);
    const ModuleFiles files = ReadModuleFiles(folder);
    const bool anyModule =
        std::any_of(files.begin(), files.end(), [](const ModuleFile& file) { return file.present(); });
    // Either one is enough to go on: a folder with modules but no Game.exe is checked, and the
    // missing version counts as a difference.
    if (!report.version.present && !anyModule) {
        report.folderError = "it holds neither Game.exe nor any of the game's modules: is it the Diablo II folder?";
        return report;
    }

    for (const GameBinding& row : GameBindings) {
        // Caught for each row, so that one damaged export costs that row alone and the remaining
        // bindings are still checked.
        try {
            report.bindings.push_back(CheckBinding(row, files[static_cast<std::size_t>(row.module)]));
        } catch (const PeFormatError& e) {
            BindingCheck check;
            check.row = &row;
            check.state = BindingState::NotFound;
            check.where = e.what();
            report.bindings.push_back(check);
        }
    }
    // Comes after the bindings, which Summarise counts, and after the version, which it copies
    // into each module for IsMixedVersion.
    for (const ModuleFile& file : files)
        report.modules.push_back(Summarise(file, report.bindings, report.version.version));
    report.sites = CheckAllSites(files, report.builds);
    for (const GameRecord& row : GameRecords)
        report.records.push_back(CheckRecord(row, files[static_cast<std::size_t>(row.module)], report.version.index));
    report.sprites = CheckSprites(folder, report.builds);
    return report;
}

}  // namespace

int GameVersionIndex(const std::string& version)
{
    if (version == "1.0.13.60")
        return 0;
    if (version == "1.0.13.64")
        return 1;
    return -1;
}

FolderReport CheckGameFolder(const std::filesystem::path& folder, PluginBuild build)
{
    std::vector<PluginFileCheck> plugins = FindPluginFiles(folder);
    for (PluginFileCheck& plugin : plugins) {
        // Only the named build is both checked and required. Other plug-in files are listed, but
        // neither their absence nor their errors count.
        plugin.checked = plugin.build == build;
        plugin.required = plugin.checked;
    }
    return CheckFolderFor(folder, {build}, std::move(plugins));
}

FolderReport CheckGameFolderForItsPlugins(const std::filesystem::path& folder)
{
    std::vector<PluginFileCheck> plugins = FindPluginFiles(folder);
    std::vector<PluginBuild> builds;
    for (PluginFileCheck& plugin : plugins) {
        plugin.checked = !plugin.file.empty();
        if (plugin.checked)
            builds.push_back(plugin.build);
    }
    // Keeps the list from being empty, as CheckFolderFor requires. No entry becomes checked or
    // required by this, so LacksAnyPlugin still reports the lack.
    if (builds.empty())
        builds.push_back(PluginBuild::Default);
    return CheckFolderFor(folder, builds, std::move(plugins));
}

bool IsDifference(const VersionCheck& check)
{
    return !check.present || !check.error.empty() || check.index < 0;
}

bool IsDifference(const ModuleCheck& check)
{
    if (!check.error.empty())
        return true;
    // An error counts for any module, a missing file only for one that is always bound.
    return check.file.empty() && InfoOf(check.module).alwaysBound;
}

bool IsDifference(const BindingCheck& check)
{
    // A missing module is counted once, as a module; the unverified bindings are what reports settle. A
    // public value, single source or not, is the real game's as far as anyone knows: missing, it counts.
    return check.state == BindingState::NotFound && check.row->status != Unverified;
}

bool IsMixedVersion(const ModuleCheck& check)
{
    // Both versions must be known; otherwise an unreadable Game.exe would make every module look
    // mixed.
    return !check.version.empty() && !check.gameVersion.empty() && check.version != check.gameVersion;
}

// Absence counts only for a required file, an error only for a checked one.
bool IsDifference(const PluginFileCheck& check)
{
    if (check.file.empty())
        return check.required;
    return check.checked && !check.error.empty();
}

bool IsDifference(const SpriteCheck& check)
{
    return check.needed && !check.present;
}

// A required entry makes this false even when its file is missing, because IsDifference already
// counts that file; it would be counted twice otherwise.
bool LacksAnyPlugin(const FolderReport& report)
{
    return std::none_of(report.plugins.begin(), report.plugins.end(),
                        [](const PluginFileCheck& check) { return check.required || !check.file.empty(); });
}

// Without a named build, a folder with no plug-in file gets 1 from LacksAnyPlugin and 0 from the
// plug-in loop. The patch records add nothing, being there for reference.
int CountDifferences(const FolderReport& report)
{
    int count = IsDifference(report.version) ? 1 : 0;
    count += LacksAnyPlugin(report) ? 1 : 0;
    for (const PluginFileCheck& check : report.plugins)
        count += IsDifference(check) ? 1 : 0;
    for (const SpriteCheck& check : report.sprites)
        count += IsDifference(check) ? 1 : 0;
    // A module that differs in both ways counts once.
    for (const ModuleCheck& check : report.modules)
        count += IsDifference(check) || IsMixedVersion(check) ? 1 : 0;
    for (const BindingCheck& check : report.bindings)
        count += IsDifference(check) ? 1 : 0;
    for (const SiteResult& result : report.sites)
        count += IsDifference(result) ? 1 : 0;
    return count;
}

int ExitCodeOf(const FolderReport& report)
{
    // Tested first because a report that ended early holds default values, and its empty version
    // would count as a difference and give 1.
    if (!report.folderError.empty())
        return 2;
    return CountDifferences(report) > 0 ? 1 : 0;
}

}  // namespace gamecheck
