// The checker on the stand-in game's folder and on copies of it with one thing changed. The stand-in's
// modules and the plug-in's site tables and bindings were written apart, so "all good" on the stand-in
// is a real cross-check of the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check_fixture.h"
#include "folder_check.h"
#include "report_text.h"

using namespace gamecheck;

namespace {

// Finds a row by its module and offset together, since offsets are only meaningful within a
// module. The pointer leads into report.sites, so it holds only while the report lives. It is null
// when the report lists no such row.
const SiteResult* ResultAt(const FolderReport& report, SiteModule module, std::uint32_t offset)
{
    for (const SiteResult& result : report.sites) {
        if (result.change.module == module && result.change.offset == offset)
            return &result;
    }
    return nullptr;
}

// Collects the rows that IsDifference counts, in report order. The pointers lead into the report
// passed in, so a caller has to keep that report in a variable rather than pass a temporary.
std::vector<const SiteResult*> SiteDifferences(const FolderReport& report)
{
    std::vector<const SiteResult*> found;
    for (const SiteResult& result : report.sites) {
        if (IsDifference(result))
            found.push_back(&result);
    }
    return found;
}

// Both the module and the name have to match. An unknown name throws, which fails the test with
// the name in the message, instead of handing back a reference to nothing.
const BindingCheck& BindingOf(const FolderReport& report, GameModule module, std::string_view name)
{
    for (const BindingCheck& check : report.bindings) {
        if (check.row->module == module && check.row->name == name)
            return check;
    }
    throw std::runtime_error("no binding " + std::string(name));
}

// The enum value is used directly as the index, so report.modules has to keep the order of
// GameModule and hold an entry even for a module that is absent from the folder.
const ModuleCheck& ModuleOf(const FolderReport& report, GameModule module)
{
    return report.modules[static_cast<std::size_t>(module)];
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// The line of the report that holds text.
std::string LineWith(const std::string& report, const std::string& text)
{
    const std::size_t at = report.find(text);
    // An empty line makes a later find for a non-empty text give npos, so the caller's expectation
    // fails instead of substr working from a bad position.
    if (at == std::string::npos)
        return {};
    // On the first line rfind gives npos, and adding 1 wraps it to 0, the start of the report. If
    // text itself begins with a line break, rfind stops at that break and the line after it is
    // returned.
    const std::size_t begin = report.rfind('\n', at) + 1;
    // For a last line without a line break, find gives npos and the length becomes huge; substr
    // then stops at the end of the report.
    return report.substr(begin, report.find('\n', at) - begin);
}

std::filesystem::path D2Client(const std::filesystem::path& folder) { return folder / "D2Client.dll"; }

}  // namespace

TEST(StandInFolder, EverythingTheInstallersAndBindingsExpectIsThere)
{
    const FolderReport report = CheckGameFolder(StandInFolder());
    EXPECT_EQ(ExitCodeOf(report), 0) << FormatReport(report);
    EXPECT_EQ(CountDifferences(report), 0);
    EXPECT_EQ(report.version.version, "1.0.13.60");
    EXPECT_EQ(report.version.index, 0);

    // Live rows are counted as well as judged, because the loop by itself would also pass on a
    // report with no rows at all.
    std::size_t live = 0;
    for (const SiteResult& result : report.sites) {
        if (!result.live)
            continue;
        ++live;
        EXPECT_EQ(result.verdict, SiteVerdict::Expected) << SiteName(result.change.module, result.change.offset);
    }
    // These three tables make up the live sites. A table that becomes live has to be added here
    // and taken out of the dormant sum in DormantSitesAreListedButNeverCounted.
    EXPECT_EQ(live, std::size(interface_hook_sites::Changes) + std::size(orb_sites::Changes) +
                        std::size(item_restriction_sites::Changes));
    for (const BindingCheck& check : report.bindings)
        EXPECT_EQ(check.state, BindingState::Found) << check.row->name;
    EXPECT_EQ(report.bindings.size(), GameBindings.size());
    EXPECT_EQ(report.records.size(), GameRecords.size());

    const std::string text = FormatReport(report);
    EXPECT_NE(text.find("Result: all good"), std::string::npos);
    // The site is the call's four-byte displacement, one past the opcode at 0x29294. A near call
    // counts from the end of that field, 0x29299, so the target 0x27290 means a displacement of
    // -0x2009.
    EXPECT_NE(LineWith(text, "D2Client+0x29295").find("ok - call of D2Client+0x27290"), std::string::npos);
    EXPECT_EQ(Occurrences(text, "  not checked  "), GameRecords.size()) << "each patch record listed as not checked";
}

TEST(StandInFolder, TheFillAreaCallIsFollowedToItsImportOfD2gfx10014)
{
    const FolderReport report = CheckGameFolder(StandInFolder());
    // The row is picked by its position in the table, so a row inserted before index 5 makes this
    // test look up another site.
    const SiteResult* row4 = ResultAt(report, SiteModule::D2Win, interface_hook_sites::Changes[5].offset);
    ASSERT_NE(row4, nullptr);
    EXPECT_EQ(row4->verdict, SiteVerdict::Expected);
    // For this call both sides are given as an import, DLL and ordinal, not as an address: the
    // call goes to a stub in D2Win, and what matters is the import behind that stub.
    EXPECT_EQ(row4->expected, "D2gfx.dll ordinal 10014");
    EXPECT_EQ(row4->found, "D2gfx.dll ordinal 10014");
    EXPECT_NE(row4->note.find("D2Gfx::D2FillArea"), std::string::npos);
}

TEST(StandInFolder, DormantSitesAreListedButNeverCounted)
{
    const FolderReport report = CheckGameFolder(StandInFolder());
    std::size_t dormant = 0;
    for (const SiteResult& result : report.sites) {
        if (!result.live) {
            ++dormant;
            // A dormant row must stay out of the differences whatever its verdict, so only
            // IsDifference is checked here and the verdict is left open.
            EXPECT_FALSE(IsDifference(result));
        }
    }
    // One term for each dormant table, with the load and save rows of the player data as separate
    // terms. A new dormant table needs its own term, or the sum falls short.
    EXPECT_EQ(dormant, std::size(value_floor_sites::Changes) + std::size(animated_image_sites::Changes) +
                           std::size(damage_capture_sites::Changes) + std::size(custom_packet_sites::Changes) +
                           std::size(player_data_sites::LoadChanges) + std::size(player_data_sites::SaveChanges) +
                           std::size(rule_sites::SwitchedOnChanges) + std::size(client_byte_sites::Changes) +
                           std::size(item_type_rule_sites::Changes) + std::size(launch_info_sites::Changes) +
                           std::size(stash_data_sites::Changes) + std::size(carry_one_sites::Changes) +
                           std::size(item_use_handler_sites::Changes) + std::size(stash_interface_sites::Changes));
    EXPECT_NE(FormatReport(report).find("dormant"), std::string::npos);
}

// The stash installer's rows (its load and save hooks', its window's and its game hooks') expect what the
// stand-in holds at each site.
TEST(StandInFolder, TheStashSitesAreAsTheirInstallerExpects)
{
    const FolderReport report = CheckGameFolder(StandInFolder());
    std::size_t rows = 0;
    for (const SiteResult& result : report.sites) {
        // The rows are picked by installer name because they come from five tables. Those tables
        // are dormant, so a wrong byte there would not change the exit code; the verdict has to be
        // checked directly.
        if (result.installer != "InstallMultiPageStash") continue;
        ++rows;
        EXPECT_EQ(result.verdict, SiteVerdict::Expected) << std::hex << result.change.offset << ": " << result.found;
    }
    EXPECT_EQ(rows, std::size(player_data_sites::LoadChanges) + std::size(player_data_sites::SaveChanges) +
                        std::size(stash_interface_sites::Changes) + std::size(stash_data_sites::Changes) +
                        std::size(carry_one_sites::Changes));
}

// One byte changed inside what a live site expects: that site, and only it, is reported.
TEST(ChangedSite, OneChangedByteNamesExactlyItsSite)
{
    // The changed byte and the site that reports it differ when the byte lies inside a wider
    // field: 0x27342 is the second byte of the dword that starts at 0x27341.
    struct Case {
        const char* file;
        std::uint32_t byte;    // the byte changed (a module offset)
        SiteModule module;
        std::uint32_t site;    // the change that must report it
    } cases[] = {
        {"D2Client.dll", 0x27342, SiteModule::D2Client, 0x27341},  // inside the first globe draw's dword
        {"D2Client.dll", 0x27EE2, SiteModule::D2Client, 0x27EE2},  // the interface load's return byte
        {"D2Client.dll", 0x29296, SiteModule::D2Client, 0x29295},  // the damage-drawing call's displacement
        {"D2Client.dll", 0x941C0, SiteModule::D2Client, 0x941C0},  // item_text_b's push
        {"D2Client.dll", 0x92FE7, SiteModule::D2Client, 0x92FE4},  // item_text_a's pushed value
        {"D2Win.dll", 0x134EF, SiteModule::D2Win, 0x134EF},        // the fill-area call, now into the stub's middle
    };
    for (const Case& c : cases) {
        // A copy for each case, named after the byte, keeps one case's change from showing up as a
        // second difference in the next.
        const std::filesystem::path folder = CopyGameFolder("changed-" + Hex(c.byte));
        const std::uint32_t dword = DwordAt(folder / c.file, c.byte);
        // Flipping the lowest bit of the byte read guarantees a different value without knowing
        // the original. At 0x29296 the displacement byte DF becomes DE, which moves the call's
        // target from 0x27290 to 0x27190.
        WriteAt(folder / c.file, c.byte, {static_cast<std::uint8_t>((dword & 0xFF) ^ 0x01)});

        const FolderReport report = CheckGameFolder(folder);
        EXPECT_EQ(ExitCodeOf(report), 1) << Hex(c.byte);
        EXPECT_EQ(CountDifferences(report), 1) << Hex(c.byte);
        const std::vector<const SiteResult*> differences = SiteDifferences(report);
        // This has to be an ASSERT, since the lines below read differences[0], which does not
        // exist in an empty list.
        ASSERT_EQ(differences.size(), 1u) << Hex(c.byte);
        EXPECT_EQ(differences[0]->change.module, c.module);
        EXPECT_EQ(differences[0]->change.offset, c.site) << Hex(c.byte);
        EXPECT_EQ(differences[0]->verdict, SiteVerdict::Differs);

        const std::string text = FormatReport(report);
        EXPECT_EQ(Occurrences(text, "DIFFERS"), 1u) << text;
        EXPECT_NE(LineWith(text, "DIFFERS").find(SiteName(c.module, c.site)), std::string::npos) << text;
    }
}

TEST(ChangedSite, AFillCallThroughAnotherImportNamesTheImportFound)
{
    // The new displacement is counted from the end of the four-byte field, 0x134F3, so reaching
    // the stub at 0x13610 takes 0x11D. The call stays inside D2Win and still ends at an import of
    // D2gfx, so only the ordinal tells the two apart.
    const std::filesystem::path folder = CopyGameFolder("fill-draw-line");
    // The stand-in's D2Win has a second stub, of D2gfx.dll ordinal 10010, at +0x13610.
    WriteDwordAt(folder / "D2Win.dll", 0x134EF, 0x13610 - (0x134EF + 4));
    const FolderReport report = CheckGameFolder(folder);
    const SiteResult* row4 = ResultAt(report, SiteModule::D2Win, 0x134EF);
    ASSERT_NE(row4, nullptr);
    EXPECT_EQ(row4->verdict, SiteVerdict::Differs);
    EXPECT_EQ(row4->found, "D2gfx.dll ordinal 10010");
    EXPECT_EQ(ExitCodeOf(report), 1);
}

TEST(ChangedSite, ThePluginsNewBytesAreAlreadyChangedAndAccepted)
{
    const std::filesystem::path folder = CopyGameFolder("orb-removed");
    // The five bytes are add esp, 0x18 and two nops. They span two rows of the report, the opcode
    // byte at 0x27340 and the dword at 0x27341, and both rows have to recognise their own part.
    WriteAt(D2Client(folder), 0x27340, {0x83, 0xC4, 0x18, 0x90, 0x90});  // the first globe draw as InstallOrbs writes it
    const FolderReport report = CheckGameFolder(folder);
    EXPECT_EQ(ResultAt(report, SiteModule::D2Client, 0x27340)->verdict, SiteVerdict::AlreadyChanged);
    EXPECT_EQ(ResultAt(report, SiteModule::D2Client, 0x27341)->verdict, SiteVerdict::AlreadyChanged);
    // Bytes that equal the plug-in's own count as no difference, unlike a call that leads outside
    // the module, which gives exit code 1 in the next test.
    EXPECT_EQ(ExitCodeOf(report), 0) << FormatReport(report);
}

TEST(ChangedSite, ACallLeadingOutsideTheModuleIsReportedAsAlreadyChanged)
{
    // A displacement of 0x40000000 from 0x29299 gives 0x40029299, far past the module, while 0x10
    // gives 0x292A9, still inside it. The third case has the far displacement behind C3, a return,
    // so the field is no jump and is merely different.
    struct Case {
        std::vector<std::uint8_t> bytes;  // written at the offset
        std::uint32_t offset;
        std::uint32_t field;              // the changed field
        SiteVerdict verdict;
    } cases[] = {
        {{0xE8, 0x00, 0x00, 0x00, 0x40}, 0x29294, 0x29295, SiteVerdict::CallLeadsOutside},  // the damage-drawing call redirected
        {{0xE9, 0x00, 0x00, 0x00, 0x40}, 0x27EE2, 0x27EE3, SiteVerdict::CallLeadsOutside},  // the interface load's jump
        {{0xC3, 0x00, 0x00, 0x00, 0x40}, 0x27EE2, 0x27EE3, SiteVerdict::Differs},  // the opcode is not the jump
        {{0xE8, 0x10, 0x00, 0x00, 0x00}, 0x29294, 0x29295, SiteVerdict::Differs},  // a call inside the module
    };
    for (const Case& c : cases) {
        // Cases at the same offset share a folder name. That does not mix them up, as each writes
        // the same five positions in full.
        const std::filesystem::path folder = CopyGameFolder("outside-" + Hex(c.offset));
        WriteAt(D2Client(folder), c.offset, c.bytes);
        const FolderReport report = CheckGameFolder(folder);
        const SiteResult* field = ResultAt(report, SiteModule::D2Client, c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->verdict, c.verdict) << Hex(c.offset) << " " << field->note;
        EXPECT_EQ(ExitCodeOf(report), 1);
        if (c.verdict == SiteVerdict::CallLeadsOutside) {
            EXPECT_NE(FormatReport(report).find("ALREADY CHANGED (call leads outside the module)"), std::string::npos);
        }
    }
}

TEST(MissingModule, AnAlwaysBoundModuleIsMissingARendererIsNot)
{
    // The exit code also serves as the expected number of differences, which works because an
    // absent module gives one difference or none.
    struct Case {
        const char* file;
        GameModule module;
        int exitCode;
        const char* says;
    } cases[] = {
        {"D2Net.dll", GameModule::D2Net, 1, "MISSING"},
        {"D2Launch.dll", GameModule::D2Launch, 1, "MISSING"},  // no bindings, but loaded by the plug-in
        {"D2Glide.dll", GameModule::D2Glide, 0, "not there: bound only when the game loads it"},
    };
    for (const Case& c : cases) {
        const FolderReport report = CheckGameFolder(CopyGameFolder(std::string("without-") + c.file, {c.file}));
        EXPECT_EQ(ExitCodeOf(report), c.exitCode) << c.file;
        // The sites and bindings inside an absent module must not add to the count, or one lost
        // file would look like many faults.
        EXPECT_EQ(CountDifferences(report), c.exitCode) << c.file << ": a missing module counts once";
        EXPECT_TRUE(ModuleOf(report, c.module).file.empty());
        // The leading line break and two spaces tie the match to the start of a table row, and the
        // closing space keeps a longer class name from matching. LineWith then returns the row
        // that follows the break.
        const std::string row = "\n  " + std::string(InfoOf(c.module).className) + " ";  // its row of the module table
        EXPECT_NE(LineWith(FormatReport(report), row).find(c.says), std::string::npos) << c.file;
    }
}

TEST(MissingModule, ASiteInAMissingModuleIsNotReadable)
{
    const FolderReport report = CheckGameFolder(CopyGameFolder("without-D2Win", {"D2Win.dll"}));
    EXPECT_EQ(ResultAt(report, SiteModule::D2Win, 0x134EF)->verdict, SiteVerdict::NotReadable);
    EXPECT_EQ(ExitCodeOf(report), 1);
}

TEST(MissingExport, AGivenOrPublicOrdinalCountsAnUnverifiedOneIsReportedForSettling)
{
    // Removing the export makes the binding NotFound in all five cases; only how well the ordinal
    // is established decides whether that counts as a difference.
    struct Case {
        const char* file;
        GameModule module;
        std::uint32_t ordinal;
        const char* binding;
        int exitCode;
    } cases[] = {
        {"D2Common.dll", GameModule::D2Common, 10973, "D2GetUnitStat", 1},         // given
        {"D2gfx.dll", GameModule::D2Gfx, 10014, "D2FillArea", 1},                  // given
        {"D2Common.dll", GameModule::D2Common, 10331, "D2GetRoomFromUnit", 1},     // public
        {"D2Common.dll", GameModule::D2Common, 10012, "D2SetItemPage", 1},         // public, single source
        {"D2Common.dll", GameModule::D2Common, 10129, "D2GetItemSize", 0},         // unverified
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = CopyGameFolder("no-ordinal-" + std::to_string(c.ordinal));
        RemoveExport(folder / c.file, c.ordinal);
        const FolderReport report = CheckGameFolder(folder);
        EXPECT_EQ(BindingOf(report, c.module, c.binding).state, BindingState::NotFound) << c.binding;
        EXPECT_EQ(ExitCodeOf(report), c.exitCode) << c.binding;
        // The "::" before and the space after the name make it match whole, so a binding whose
        // name merely begins the same way is not picked up.
        const std::string line = LineWith(FormatReport(report), "::" + std::string(c.binding) + " ");
        // The search is case-sensitive: capitals mark a missing export that counts, small letters
        // one that is only listed.
        EXPECT_NE(line.find(c.exitCode == 1 ? "NOT FOUND" : "not found"), std::string::npos) << line;
    }
}

TEST(MissingExport, TheFillCallsImportStillNamesD2gfx10014WhenD2gfxLacksIt)
{
    // The site is checked on D2Win's import table; the missing export is D2gfx's own difference.
    const std::filesystem::path folder = CopyGameFolder("no-fill-area");
    RemoveExport(folder / "D2gfx.dll", 10014);
    const FolderReport report = CheckGameFolder(folder);
    EXPECT_EQ(ResultAt(report, SiteModule::D2Win, 0x134EF)->verdict, SiteVerdict::Expected);
    EXPECT_EQ(CountDifferences(report), 1);
}

TEST(GameVersion, OnlyTheTwoVersionsOfTheVersionCheckAreAccepted)
{
    struct Case {
        const char* version;
        int index;
        int exitCode;
    } cases[] = {
        {"1.0.13.60", 0, 0},
        {"1.0.13.64", 1, 0},
        {"1.0.13.65", -1, 1},
        {"1.0.12.60", -1, 1},
        {"1.13.0.60", -1, 1},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = CopyGameFolder(std::string("version-") + c.version);
        SetFixedFileVersion(folder / "Game.exe", c.version);
        const FolderReport report = CheckGameFolder(folder);
        EXPECT_EQ(report.version.version, c.version);
        EXPECT_EQ(report.version.index, c.index) << c.version;
        EXPECT_EQ(ExitCodeOf(report), c.exitCode) << c.version;
        if (c.index < 0) {
            EXPECT_NE(FormatReport(report).find(std::string("file version ") + c.version + ": UNSUPPORTED"),
                      std::string::npos);
        }
    }
}

TEST(GameVersion, AGameExeWithoutVersionOrMissingIsReported)
{
    // Game.exe is left out of the copy first because copy_file throws when its target already
    // exists.
    const std::filesystem::path folder = CopyGameFolder("no-version", {"Game.exe"});
    std::filesystem::copy_file(folder / "GameNoVersion.exe", folder / "Game.exe");
    FolderReport report = CheckGameFolder(folder);
    EXPECT_TRUE(report.version.version.empty());
    EXPECT_EQ(ExitCodeOf(report), 1);
    EXPECT_NE(FormatReport(report).find("Game.exe: no file version: UNSUPPORTED"), std::string::npos);

    // With the file gone, present turns false. In the first half only the version text was empty,
    // and the report words the two states differently.
    std::filesystem::remove(folder / "Game.exe");
    report = CheckGameFolder(folder);
    EXPECT_FALSE(report.version.present);
    EXPECT_EQ(ExitCodeOf(report), 1);
    EXPECT_NE(FormatReport(report).find("Game.exe: MISSING"), std::string::npos);
}

TEST(BadInput, MalformedModulesAreReportedNotCrashedOn)
{
    // 0x3F is one byte short of the 64-byte DOS header that opens a PE file, and 0 is an empty
    // file. The larger sizes leave the beginning of the module in place but cut off what follows.
    struct Case {
        const char* file;
        std::uintmax_t size;  // cut to
        GameModule module;
    } cases[] = {
        {"D2Client.dll", 0x400, GameModule::D2Client},
        {"D2Client.dll", 0, GameModule::D2Client},
        {"D2Win.dll", 0x3F, GameModule::D2Win},
        {"D2Common.dll", 0x30000, GameModule::D2Common},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = CopyGameFolder(std::string("cut-") + c.file + "-" + std::to_string(c.size));
        Truncate(folder / c.file, c.size);
        const FolderReport report = CheckGameFolder(folder);
        EXPECT_EQ(ExitCodeOf(report), 1) << c.file;
        const ModuleCheck& module = ModuleOf(report, c.module);
        // The error text sets a file that is there but cannot be read apart from one that is
        // absent.
        EXPECT_FALSE(module.error.empty()) << c.file << " " << c.size;
        EXPECT_NE(FormatReport(report).find("NOT READABLE"), std::string::npos);
    }
}

TEST(BadInput, AFolderThatCannotBeCheckedGivesExitCodeTwo)
{
    // An empty list leaves nothing out, so the copy has to be cleared by hand. The remove call
    // deletes files and empty folders; it throws on a folder that still has entries.
    const std::filesystem::path empty = CopyGameFolder("empty", {});
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(empty))
        std::filesystem::remove(entry.path());
    struct Case {
        std::filesystem::path folder;
        const char* says;
    } cases[] = {
        {empty / "no-such-folder", "no such folder"},
        {StandInFolder() / "Game.exe", "not a folder"},
        {empty, "neither Game.exe nor any of the game's modules"},
    };
    for (const Case& c : cases) {
        const FolderReport report = CheckGameFolder(c.folder);
        // Exit code 2 means that no check took place, while 1 means that a check ran and found
        // something.
        EXPECT_EQ(ExitCodeOf(report), 2) << c.folder;
        EXPECT_NE(FormatReport(report).find(c.says), std::string::npos) << FormatReport(report);
    }
}

TEST(BadInput, FileNamesAreFoundWhateverTheirCase)
{
    // Both files are left out before they are copied back under another spelling; on a file system
    // that ignores case the old names would otherwise clash with the new ones.
    const std::filesystem::path folder = CopyGameFolder("lower-case", {"D2Client.dll", "Game.exe"});
    std::filesystem::copy_file(StandInFolder() / "D2Client.dll", folder / "d2client.DLL");
    std::filesystem::copy_file(StandInFolder() / "Game.exe", folder / "GAME.EXE");
    const FolderReport report = CheckGameFolder(folder);
    // The report keeps the name as it stands on disk, not the spelling the checker searches for.
    EXPECT_EQ(ModuleOf(report, GameModule::D2Client).file, "d2client.DLL");
    EXPECT_EQ(ExitCodeOf(report), 0) << FormatReport(report);
}
