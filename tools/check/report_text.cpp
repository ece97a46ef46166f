/*
 * Turns a finished FolderReport into the text that the program prints. FormatReport puts the parts
 * together in a fixed order: build, version, modules, sites, records, unverified bindings, result.
 * The section helpers collect rows of cells and hand them to FormatTable, while smaller helpers
 * word a single cell or line. Nothing is read from the game folder here; all values come from the
 * report, whose binding and record checks must point at their rows, because these pointers are
 * followed untested.
 */
#include "report_text.h"

#include "text_table.h"

namespace gamecheck {

namespace {

// The inner quotes belong to the text, so the box's message appears quoted inside each sentence
// that ends with it.
constexpr char UnsupportedBox[] = "\"Game version not detected or is unsupported!\"";

// The tests run from the most basic failure on: no file, an unreadable file, a file without a
// version. Only after them does the index choose the wording, so an index left in a check that
// failed earlier has no effect. Any index other than 0 and 1 counts as unsupported.
std::string VersionLine(const VersionCheck& check)
{
    if (!check.present)
        return "Game.exe: MISSING: the plug-in cannot tell the game's version and stops the game with " +
               std::string(UnsupportedBox);
    if (!check.error.empty())
        return "Game.exe: NOT READABLE (" + check.error + "): the plug-in stops the game with " +
               std::string(UnsupportedBox);
    if (check.version.empty())
        return "Game.exe: no file version: UNSUPPORTED: the plug-in stops the game with " + std::string(UnsupportedBox);
    switch (check.index) {
    case 0: return "Game.exe: file version " + check.version + " (1.13c): supported";
    case 1:
        return "Game.exe: file version " + check.version +
               " (1.13d): its version is accepted, but every binding and site below is that of 1.13c";
    default:
        return "Game.exe: file version " + check.version +
               ": UNSUPPORTED (the plug-in is made for 1.0.13.60, 1.13c): it stops the game with " +
               std::string(UnsupportedBox);
    }
}

std::string StatusName(ValueStatus status)
{
    switch (status) {
    case Given: return "given";
    case Public: return "public";
    case PublicSingleSource: return "public, single source";
    case Unverified: return "unverified";
    }
    return "";
}

// Ordinals are written in decimal and offsets in hexadecimal: 10014 by ordinal gives "ordinal
// 10014", while 0x1F0A4 as an offset gives "offset 0x1F0A4".
std::string BindingValue(const GameBinding& row)
{
    if (row.kind == ByOrdinal)
        return "ordinal " + std::to_string(row.value);
    return "offset " + Hex(row.value);
}

std::string QualifiedName(const GameBinding& row)
{
    return std::string(InfoOf(row.module).className) + "::" + std::string(row.name);
}

// An error is tested before the empty file name, so a module with a recorded error is reported as
// not readable, not as missing. Both return early, which keeps the counts from being judged for a
// module that wasn't read.
std::string ModuleVerdict(const ModuleCheck& check)
{
    const bool always = InfoOf(check.module).alwaysBound;
    if (!check.error.empty())
        return "NOT READABLE: " + check.error;
    if (check.file.empty())
        return always ? "MISSING: the game ends at the plug-in's load, with no message"
                      : "not there: bound only when the game loads it";
    // Both pairs of counts must match for "ok"; a module with no bindings of a kind passes that
    // half as 0 == 0.
    std::string verdict = check.ordinalsFound == check.ordinals && check.offsetsInside == check.offsets
                              ? "ok"
                              : "some bindings not found (below)";
    if (!always)
        verdict += " (bound only when the game loads it)";
    return verdict;
}

// Shows 12 found of 13 as "12/13 exported"; a total of zero becomes "-" so that it doesn't look
// like a failed "0/0".
std::string CountCell(int found, int total, const char* word)
{
    if (total == 0)
        return "-";
    return std::to_string(found) + "/" + std::to_string(total) + " " + word;
}

std::string ModulesSection(const FolderReport& report)
{
    std::vector<TextRow> rows = {{"module", "file", "ordinals", "offsets", "verdict"}};
    for (const ModuleCheck& check : report.modules) {
        // Counts are shown only for a module that is there and was read; otherwise both cells are
        // "-" and the verdict gives the reason. The file cell then falls back to the name the
        // plug-in asks for if no file was found.
        const bool readable = !check.file.empty() && check.error.empty();
        rows.push_back({std::string(InfoOf(check.module).className),
                        check.file.empty() ? std::string(InfoOf(check.module).file) : check.file,
                        readable ? CountCell(check.ordinalsFound, check.ordinals, "exported") : "-",
                        readable ? CountCell(check.offsetsInside, check.offsets, "inside") : "-",
                        ModuleVerdict(check)});
    }
    std::string text = "Modules and bindings (each export ordinal and module offset the plug-in binds)\n" +
                       FormatTable(rows);
    // This table has no heading row, so it stays empty until a binding counts as a difference, and
    // the emptiness test below can leave out the whole block.
    std::vector<TextRow> missing;
    for (const BindingCheck& check : report.bindings) {
        if (IsDifference(check))
            missing.push_back({QualifiedName(*check.row), BindingValue(*check.row), StatusName(check.row->status),
                               check.row->kind == ByOrdinal ? "NOT FOUND: not exported"
                                                                       : "NOT FOUND: outside the module's image"});
    }
    if (!missing.empty())
        text += "  Bindings the plug-in relies on that the files lack:\n" + FormatTable(missing, 4);
    return text;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind that has no word here. The empty text after it serves only values outside the
// enumeration.
std::string ChangeName(SiteChangeKind kind)
{
    switch (kind) {
    case SiteChangeKind::Byte: return "byte";
    case SiteChangeKind::Dword: return "dword";
    case SiteChangeKind::Call: return "call";
    case SiteChangeKind::ImportCall: return "import call";
    case SiteChangeKind::CallTo: return "call to";
    case SiteChangeKind::UncheckedCall: return "unchecked field";
    case SiteChangeKind::TableWord: return "table word";
    }
    return "";
}

// Each row must keep the order of the seven headings. Live and dormant sites share one table, told
// apart by the first cell and by the wording from VerdictText; a note, if any, follows the verdict
// after " - ".
std::string SitesSection(const FolderReport& report)
{
    std::vector<TextRow> rows = {{"state", "installer", "site", "change", "expected", "found", "verdict"}};
    for (const SiteResult& result : report.sites) {
        std::string verdict = VerdictText(result);
        if (!result.note.empty())
            verdict += " - " + result.note;
        rows.push_back({result.live ? "live" : "dormant", std::string(result.installer),
                        SiteName(result.change.module, result.change.offset), ChangeName(result.change.kind),
                        result.expected, result.found, verdict});
    }
    return "Sites (live: written at " + std::string(PluginFileName(report.build)) +
           "'s start-up, stopping the game with \"Memory Warning\" where it differs;\n"
           "       dormant: written only by installers that file does not run, not counted)\n" +
           FormatTable(rows);
}

// Which file the check is for, and the dormant installers the variant runs.
std::string BuildLine(PluginBuild build)
{
    std::string line = "Checked for " + std::string(PluginFileName(build));
    if (build == PluginBuild::Default)
        return line + " (its live installers; --plugin VelmoraDormant.dll checks the variant)";
    // The names are joined with ", " before each one but the first, which is recognized by the
    // text still being empty. An empty list reads "no dormant one".
    std::string chosen;
    for (std::string_view name : VariantInstallers)
        chosen += (chosen.empty() ? "" : ", ") + std::string(name);
    return line + " (the live installers and " + (chosen.empty() ? std::string("no dormant one") : chosen) + ")";
}

std::string StartupCell(int order)
{
    switch (order) {
    case 0: return "dormant";
    case 1: return "1st at start-up";
    case 2: return "2nd at start-up";
    default: return std::to_string(order) + "th at start-up";
    }
}

// Both site columns are filled whatever the game version, but the last column holds the bytes of
// one site only. Its heading names the 1.13d site for version index 1 and the 1.13c site for every
// other index, unknown versions included, so it must agree with the site those bytes were read
// from.
std::string RecordsSection(const FolderReport& report)
{
    const std::string found = report.version.index == 1 ? "found at the 1.13d site" : "found at the 1.13c site";
    std::vector<TextRow> rows = {{"record", "1.13c site", "1.13d site", "bytes", "applied", "verdict", found}};
    for (const RecordCheck& check : report.records) {
        const GameRecord& row = *check.row;
        rows.push_back({std::string(row.name), ModuleOffsetName(row.module, static_cast<std::uint32_t>(row.offset113c)),
                        ModuleOffsetName(row.module, static_cast<std::uint32_t>(row.offset113d)),
                        std::to_string(row.size), StartupCell(row.startupOrder), "not checked",
                        check.found.empty() ? "-" : check.found});
    }
    return "Patch records (not checked: a record writes its call over whatever its site holds)\n" + FormatTable(rows);
}

// An ordinal is looked up among the exports, while an offset can only be tested against the
// image's extent, hence the different words for the same state. A missing module reads the same
// for both kinds.
std::string BindingStateText(const BindingCheck& check)
{
    switch (check.state) {
    case BindingState::Found: return check.row->kind == ByOrdinal ? "found" : "inside the image";
    case BindingState::NotFound:
        return check.row->kind == ByOrdinal ? "not found" : "not found: outside the image";
    case BindingState::ModuleMissing: return "module missing";
    }
    return "";
}

std::string UnverifiedSection(const FolderReport& report)
{
    // No heading row is added, because rows.size() also serves as the total in the text below.
    // With three unverified bindings, two of them found, it says "2 of 3 found"; a heading would
    // make that 4. A binding whose module is missing counts in the total but not as found.
    std::vector<TextRow> rows;
    int found = 0;
    for (const BindingCheck& check : report.bindings) {
        if (check.row->status != Unverified)
            continue;
        found += check.state == BindingState::Found ? 1 : 0;
        rows.push_back({QualifiedName(*check.row), BindingValue(*check.row), BindingStateText(check), check.where});
    }
    return "Unverified bindings (values chosen without the real game; none is used by a live feature.\n"
           "  Send this part with your report to settle them: " +
           std::to_string(found) + " of " + std::to_string(rows.size()) + " found)\n" + FormatTable(rows);
}

}  // namespace

// Capitals mark problems at live sites, and the result line sends the reader to them, so a dormant
// site with the same verdict is worded in lower case. AlreadyChanged and NotChecked read the same
// for both.
std::string VerdictText(const SiteResult& result)
{
    switch (result.verdict) {
    case SiteVerdict::Expected: return "ok";
    case SiteVerdict::AlreadyChanged: return "already changed";
    case SiteVerdict::CallLeadsOutside:
        return result.live ? "ALREADY CHANGED (call leads outside the module)"
                           : "already changed (call leads outside the module; dormant)";
    case SiteVerdict::Differs: return result.live ? "DIFFERS" : "differs (dormant)";
    case SiteVerdict::NotReadable: return result.live ? "NOT READABLE" : "not readable (dormant)";
    case SiteVerdict::NotChecked: return "not checked";
    }
    return "";
}

std::string FormatReport(const FolderReport& report)
{
    std::string text = "Velmora game check of " + report.folder.string() + "\n";
    // With a folder error the report ends here, so none of the other results are consulted or
    // printed.
    if (!report.folderError.empty())
        return text + "Cannot check the folder: " + report.folderError + "\n";
    text += BuildLine(report.build) + "\n";
    text += "\n" + VersionLine(report.version) + "\n\n";
    text += ModulesSection(report) + "\n";
    text += SitesSection(report) + "\n";
    text += RecordsSection(report) + "\n";
    text += UnverifiedSection(report) + "\n";
    // The number comes from CountDifferences, not from the text built above, so a change to what
    // counts as a difference also needs the capitals in the sections to follow.
    const int differences = CountDifferences(report);
    if (differences == 0)
        text += "Result: all good: the plug-in will find everything it expects.\n";
    else
        text += "Result: " + std::to_string(differences) + (differences == 1 ? " difference" : " differences") +
                " (in capitals above): the plug-in would stop the game or miss what it uses.\n";
    return text;
}

}  // namespace gamecheck
