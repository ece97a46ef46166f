// The checker's verdicts for the change kinds and modules the dormant installers use: a call checked by
// its destination, an unchecked write, and sites in D2Game, D2Common, D2gfx and D2Launch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_fixture.h"
#include "folder_check.h"
#include "report_text.h"

using namespace gamecheck;

namespace {

using enum SiteModule;
using enum SiteChangeKind;
// The one routine the changes below lead to.
constexpr std::string_view TargetNames[] = {"UsePortalItem"};
constexpr std::uint8_t Target = 0;

SiteResult Check(const SiteChange& change, const std::filesystem::path& folder)
{
    const ModuleFiles files = ReadModuleFiles(folder);
    return CheckSiteChange({std::span(&change, 1), TargetNames}, 0, files);
}

// The stand-in's D2Game calls +0xAD3A0 from +0xAD291 (field at +0xAD292).
TEST(SiteKinds, ACallCheckedByDestinationFollowsTheField)
{
    const std::filesystem::path outside = CopyGameFolder("callc-outside");
    WriteDwordAt(outside / "D2Game.dll", 0xAD292, 0x40000000);
    const std::filesystem::path elsewhere = CopyGameFolder("callc-elsewhere");
    WriteDwordAt(elsewhere / "D2Game.dll", 0xAD292, 0x10);
    struct Case {
        std::filesystem::path folder;
        std::uint32_t destination;
        SiteVerdict verdict;
        std::string found;
    } cases[] = {
        {StandInFolder(), 0xAD3A0, SiteVerdict::Expected, "to D2Game+0xAD3A0"},
        {StandInFolder(), 0xAD3A4, SiteVerdict::Differs, "to D2Game+0xAD3A0"},
        {elsewhere, 0xAD3A0, SiteVerdict::Differs, "to D2Game+0xAD2A6"},
        {outside, 0xAD3A0, SiteVerdict::CallLeadsOutside, "to D2Game+0x400AD296"},
    };
    for (const Case& c : cases) {
        const SiteChange change{D2Game, 0xAD292, CallTo, c.destination, 0, Target};
        const SiteResult result = Check(change, c.folder);
        EXPECT_EQ(result.verdict, c.verdict) << c.folder << " " << result.note;
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.expected, "to " + SiteName(D2Game, c.destination));
    }
}

TEST(SiteKinds, AnUncheckedWriteIsNeverADifferenceAndSaysWhereTheFieldLeadsNow)
{
    const SiteChange change{D2Game, 0xAD292, UncheckedCall, 0, 0, Target};
    SiteResult result = Check(change, StandInFolder());
    EXPECT_EQ(result.verdict, SiteVerdict::NotChecked);
    EXPECT_EQ(result.found, "0000010A");
    EXPECT_NE(result.note.find("now a call of D2Game+0xAD3A0"), std::string::npos) << result.note;
    result.live = true;
    EXPECT_FALSE(IsDifference(result)) << "even a live unchecked write stops nothing";
    EXPECT_EQ(VerdictText(result), "not checked");
}

// A word of D2Game's item spell table the item-use installer takes must be empty in the file: entry 12's
// is, entry 3's holds the game's potion function.
TEST(SiteKinds, ATableWordIsExpectedEmpty)
{
    const SiteResult empty = Check({D2Game, 0x10729C, TableWord, 0, 0, Target}, StandInFolder());
    EXPECT_EQ(empty.verdict, SiteVerdict::Expected) << empty.note;
    EXPECT_EQ(empty.found, "00000000");
    const SiteResult taken = Check({D2Game, 0x107254, TableWord, 0, 0, Target}, StandInFolder());
    EXPECT_EQ(taken.verdict, SiteVerdict::Differs);
    EXPECT_NE(taken.found, "00000000");
    EXPECT_NE(taken.note.find("an empty word for UsePortalItem"), std::string::npos) << taken.note;
}

TEST(SiteKinds, SitesInEveryModuleOfTheDormantInstallersAreReadFromTheirOwnFile)
{
    struct Case {
        SiteModule module;
        const char* file;
        std::uint32_t offset;
        SiteChangeKind kind;
        std::uint32_t expected;
        const char* name;
    } cases[] = {
        {D2Game, "D2Game.dll", 0xAD291, Byte, 0xE8, "D2Game+0xAD291"},        // the item stack call
        {D2Common, "D2Common.dll", 0x24BF0, Byte, 0x68, "D2Common+0x24BF0"},  // a probe's push
        {D2gfx, "D2gfx.dll", 0x20400, Dword, 0, "D2Gfx+0x20400"},             // WindowWidth
        {D2Launch, "D2Launch.dll", 0x1000, UncheckedCall, 0, "D2Launch+0x1000"},  // the start of its code
    };
    for (const Case& c : cases) {
        const SiteChange change{c.module, c.offset, c.kind, c.expected};
        const SiteResult present = Check(change, StandInFolder());
        if (c.kind == UncheckedCall)
            EXPECT_EQ(present.verdict, SiteVerdict::NotChecked) << c.file;
        else
            EXPECT_EQ(present.verdict, SiteVerdict::Expected) << c.file << " " << present.found;

        const SiteResult missing = Check(change, CopyGameFolder(std::string("without-") + c.file, {c.file}));
        EXPECT_EQ(missing.verdict, SiteVerdict::NotReadable) << c.file;
        EXPECT_EQ(missing.note, "the module is missing") << c.file;
        EXPECT_EQ(SiteName(c.module, c.offset), c.name);
    }
}

// The dormant tables as the checker lists them on the stand-in: the damage epilogue and the custom
// message sites hold the game's bytes, the unchecked fields are reported without a verdict.
TEST(SiteKinds, TheDamageAndCustomMessageSitesOfTheStandInAreAsTheInstallersExpect)
{
    const FolderReport report = CheckGameFolder(StandInFolder());
    std::vector<std::string> seen;
    for (const SiteResult& result : report.sites) {
        if (result.installer != "InstallDamageCapture" && result.installer != "InstallCustomPackets")
            continue;
        seen.push_back(SiteName(result.change.module, result.change.offset) + " " + VerdictText(result));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "D2Game+0xDE36C ok", "D2Game+0xDE36D ok", "D2Client+0xAE896 not checked",
                        "D2Game+0xCC983 ok", "D2Game+0xCC984 ok", "D2Game+0xCC985 not checked"}));
    EXPECT_EQ(ExitCodeOf(report), 0);
}

}  // namespace
