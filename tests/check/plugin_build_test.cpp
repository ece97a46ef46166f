// The checker checks for either plug-in file: Velmora.dll's live installers, or VelmoraDormant.dll's,
// whose dormant installers (those the build chose) then count like live ones.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "check_fixture.h"
#include "folder_check.h"
#include "report_text.h"

using namespace gamecheck;

namespace {

bool Chosen(std::string_view installer)
{
    for (std::string_view name : VariantInstallers) {
        if (name == installer)
            return true;
    }
    return false;
}

}  // namespace

TEST(PluginBuild, TheVariantCountsExactlyTheSitesOfItsChosenDormantInstallers)
{
    const FolderReport variant = CheckGameFolder(StandInFolder(), PluginBuild::Variant);
    EXPECT_EQ(ExitCodeOf(variant), 0) << FormatReport(variant);
    const FolderReport plain = CheckGameFolder(StandInFolder());
    ASSERT_EQ(variant.sites.size(), plain.sites.size());
    for (std::size_t i = 0; i < variant.sites.size(); ++i) {
        const SiteResult& v = variant.sites[i];
        EXPECT_EQ(v.live, plain.sites[i].live || Chosen(v.installer)) << v.installer;
        EXPECT_EQ(v.verdict, plain.sites[i].verdict) << v.installer;
    }
    EXPECT_NE(FormatReport(variant).find("Checked for VelmoraDormant.dll (the live installers and "), std::string::npos);
    EXPECT_NE(FormatReport(plain).find("Checked for Velmora.dll (its live installers"), std::string::npos);
}

// For each dormant installer with a checked change, one byte of the game's code changed there: it stops
// the variant's start-up (a difference), and Velmora.dll's check still reads all good.
TEST(PluginBuild, ADormantSiteThatDiffersCountsOnlyForTheVariantThatRunsIt)
{
    for (const SiteInstaller& installer : SiteInstallers) {
        if (installer.live)
            continue;
        const SiteChange* checked = nullptr;
        for (const SiteChange& change : installer.table.changes) {
            if (change.kind == SiteChangeKind::Byte && !checked)
                checked = &change;
        }
        if (!checked)
            continue;
        const std::string file(SiteModuleFile(checked->module));
        const std::filesystem::path folder = CopyGameFolder("dormant-" + std::string(installer.name));
        WriteAt(folder / file, checked->offset, {static_cast<std::uint8_t>(checked->expected ^ 0x01)});

        EXPECT_EQ(ExitCodeOf(CheckGameFolder(folder)), 0) << installer.name;
        const FolderReport variant = CheckGameFolder(folder, PluginBuild::Variant);
        EXPECT_EQ(ExitCodeOf(variant), Chosen(installer.name) ? 1 : 0) << installer.name << "\n" << FormatReport(variant);
        if (Chosen(installer.name)) {
            EXPECT_EQ(CountDifferences(variant), 1) << installer.name;
            EXPECT_NE(FormatReport(variant).find("DIFFERS"), std::string::npos);
        }
    }
}

// Every table of the installers' site headers (src/*/*_sites.h) is checked under its installer, so a new
// dormant table cannot be missed by the variant's check.
TEST(PluginBuild, EveryTableOfTheSiteHeadersBelongsToAnInstallerTheCheckerKnows)
{
    std::size_t tables = 0;
    std::vector<std::string> headers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(VELMORA_SOURCE_DIR) / "src")) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 8 || name.compare(name.size() - 8, 8, "_sites.h") != 0)
            continue;
        std::ifstream in(entry.path());
        const std::string header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string kind = "inline constexpr SiteTable ";
        for (std::size_t at = header.find(kind); at != std::string::npos; at = header.find(kind, at + 1))
            ++tables;
        headers.push_back(name);
    }
    std::set<const SiteChange*> known;
    for (const SiteInstaller& installer : SiteInstallers)
        known.insert(installer.table.changes.data());
    EXPECT_GE(headers.size(), 10u);
    EXPECT_EQ(tables, known.size()) << "a table of a src/*/*_sites.h header is missing from SiteInstallers";
}
