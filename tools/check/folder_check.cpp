/*
 * Runs the check of a folder in stages and collects the results in a FolderReport. CheckGameFolder
 * first rules out a folder it cannot use, then reads the version and the modules once and passes
 * them on to the checks of bindings, sites and records. The module summaries are counted from the
 * finished binding results, so they must come after them. CountDifferences and ExitCodeOf work on
 * the report alone.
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
    // Tested before error, because a missing path can set the error code too and would then get
    // the vaguer message.
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such folder";
    if (error)
        return "cannot read it: " + error.message();
    if (status.type() != std::filesystem::file_type::directory)
        return "not a folder";
    // Opening the listing shows whether the entries can be read, which the status alone does not
    // tell.
    std::filesystem::directory_iterator listing(folder, error);
    if (error)
        return "cannot list it: " + error.message();
    return {};
}

// A Game.exe that is missing, unreadable or without a version ends with index -1: the version text
// is then empty, which GameVersionIndex does not know. The fields present and error tell these
// cases apart.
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

// The result keeps a pointer to row, so row must outlive the report; CheckGameFolder passes
// elements of the constant GameBindings. An unreadable module leaves the state at ModuleMissing.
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
        // An export whose address lies inside the export directory is a forwarder: the address
        // leads to a text naming another module's export, not to code. With the directory at
        // 0x1000 and a size of 0x200, 0x11FF is a forwarder and 0x1200 is not. Testing the lower
        // bound first keeps the unsigned subtraction from wrapping.
        if (rva && *rva >= directory.rva && *rva - directory.rva < directory.size)
            check.where = "forwarded to " + RequireText(image, *rva, "a forwarder");
        else if (rva)
            check.where = "at " + ModuleOffsetName(row.module, *rva);
        return check;
    }
    // Lying inside the image is enough for Found, even where no section covers the offset; the
    // section only supplies the text. An offset equal to sizeOfImage is already outside.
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

// A missing or unreadable module still gets its totals, with none found, since its bindings are in
// the list as ModuleMissing.
ModuleCheck Summarise(const ModuleFile& file, const std::vector<BindingCheck>& bindings)
{
    ModuleCheck check;
    check.module = file.module;
    if (file.present())
        check.file = file.path.filename().string();
    check.error = file.error;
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
    // Index 0 and the unknown -1 both take the 1.13c site. A negative site is not read and leaves
    // found empty.
    const std::int32_t site = versionIndex == 1 ? row.offset113d : row.offset113c;
    if (file.readable() && site >= 0) {
        const auto offset = static_cast<std::uint32_t>(site);
        if (const std::optional<std::vector<std::uint8_t>> bytes = ReadBytesAt(*file.image, offset, row.size))
            check.found = HexBytes(*bytes);
    }
    return check;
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
    FolderReport report;
    report.folder = folder;
    report.build = build;
    report.folderError = FolderProblem(folder);
    if (!report.folderError.empty())
        return report;

    report.version = CheckVersion(folder);
    const ModuleFiles files = ReadModuleFiles(folder);
    // An unreadable module counts as present here, so a folder that holds just one malformed
    // module is still reported in full.
    const bool anyModule =
        std::any_of(files.begin(), files.end(), [](const ModuleFile& file) { return file.present(); });
    if (!report.version.present && !anyModule) {
        report.folderError = "it holds neither Game.exe nor any of the game's modules: is it the Diablo II folder?";
        return report;
    }

    for (const GameBinding& row : GameBindings) {
        // Caught for each row, so a binding that runs into malformed data becomes NotFound with
        // the message as its text, and the remaining rows are still checked.
        try {
            // ReadModuleFiles keeps the order of GameModules, which is also that of the enum, so
            // the module's value is its index.
            report.bindings.push_back(CheckBinding(row, files[static_cast<std::size_t>(row.module)]));
        } catch (const PeFormatError& e) {
            BindingCheck check;
            check.row = &row;
            check.state = BindingState::NotFound;
            check.where = e.what();
            report.bindings.push_back(check);
        }
    }
    for (const ModuleFile& file : files)
        report.modules.push_back(Summarise(file, report.bindings));
    report.sites = CheckAllSites(files, build);
    for (const GameRecord& row : GameRecords)
        report.records.push_back(CheckRecord(row, files[static_cast<std::size_t>(row.module)], report.version.index));
    return report;
}

bool IsDifference(const VersionCheck& check)
{
    return !check.present || !check.error.empty() || check.index < 0;
}

bool IsDifference(const ModuleCheck& check)
{
    // Comes before the alwaysBound test: an unreadable D2Gdi.dll counts, a missing one does not.
    if (!check.error.empty())
        return true;
    return check.file.empty() && InfoOf(check.module).alwaysBound;
}

bool IsDifference(const BindingCheck& check)
{
    // A missing module is counted once, as a module; the unverified bindings are what reports settle. A
    // public value, single source or not, is the real game's as far as anyone knows: missing, it counts.
    return check.state == BindingState::NotFound && check.row->status != Unverified;
}

// The records are left out of the sum: they carry bytes for reference and no verdict.
int CountDifferences(const FolderReport& report)
{
    int count = IsDifference(report.version) ? 1 : 0;
    for (const ModuleCheck& check : report.modules)
        count += IsDifference(check) ? 1 : 0;
    for (const BindingCheck& check : report.bindings)
        count += IsDifference(check) ? 1 : 0;
    for (const SiteResult& result : report.sites)
        count += IsDifference(result) ? 1 : 0;
    return count;
}

int ExitCodeOf(const FolderReport& report)
{
    // Must come first: a report that ended early has its version marked absent, which
    // CountDifferences counts, so the result would be 1 instead of 2.
    if (!report.folderError.empty())
        return 2;
    return CountDifferences(report) > 0 ? 1 : 0;
}

}  // namespace gamecheck
