// The variant build VelmoraDormant.dll in Game.exe: the live start-up first, then its chosen dormant
// installers; each site they add holds its new bytes, no other byte of any module changes, and the fatal
// paths end the game as Velmora.dll's do.
#include <windows.h>

#include <gtest/gtest.h>

#include "game_runs.h"

namespace {

// The plug-in's image, from its load address: a changed call must lead into it.
std::uint32_t ImageSize(const std::string& folder, const std::string& file)
{
    HMODULE image = LoadLibraryExA((folder + "\\" + file).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!image) return 0;
    const BYTE* base = reinterpret_cast<const BYTE*>(image);
    const LONG at = reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + at);
    std::uint32_t size = nt->OptionalHeader.SizeOfImage;
    FreeLibrary(image);
    return size;
}

TEST(VariantStartup, AddsTheChosenDormantSitesAfterTheFourteenLiveOnesAndNothingElse)
{
    GameRun run = RunVariantIn("variant_report", {"--startup-report"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.printed("plugin VelmoraDormant.dll loaded at 0x" + Hex8(PluginAt(run)))) << run.output;
    EXPECT_TRUE(run.printed("changed sites: " + std::to_string(VariantSites().size()))) << run.output;
    // Every byte that differs from the modules as loaded lies in one of these sites.
    EXPECT_EQ(SitesOf(run.changes), VariantSites());

    // The live sites hold what Velmora.dll writes there: the same game bytes before, as many bytes after,
    // the same bytes but for call displacements, which lead into the variant's own image.
    const GameRun& ref = ReferenceRun();
    ASSERT_EQ(ref.exitCode, 0) << ref.output;
    std::uint32_t client = BoundAt(run, "D2Client");
    std::uint32_t plugin = PluginAt(run);
    std::uint32_t size = ImageSize(GameBuildDir(), kVariantFile);
    ASSERT_NE(size, 0u);
    auto intoPlugin = [&](const CodeChange& c, std::uint32_t base) {
        std::uint32_t to = CallDestination(c, base);
        return to >= plugin && to < plugin + size;
    };
    for (const CodeChange& live : ref.changes) {
        const CodeChange* c = ChangeAt(run.changes, live.module, live.offset);
        ASSERT_NE(c, nullptr) << live.site;
        EXPECT_EQ(c->before, live.before) << live.site;
        ASSERT_EQ(c->after.size(), live.after.size()) << live.site;
        EXPECT_EQ(c->after[0], live.after[0]) << live.site;
        if (live.after[0] == 0xE8 || live.after[0] == 0xE9) {
            EXPECT_TRUE(intoPlugin(*c, BoundAt(run, live.module.substr(0, live.module.size() - 4)))) << live.site;
            EXPECT_EQ(HexBytes({c->after.begin() + 5, c->after.end()}), HexBytes({live.after.begin() + 5, live.after.end()}))
                << live.site;
        } else {
            EXPECT_EQ(HexBytes(c->after), HexBytes(live.after)) << live.site;
        }
    }

    // The dormant sites: the game's bytes become a call into the plug-in, then the bytes given.
    const struct {
        const char* what;
        std::uint32_t offset;
        const char* before;
        const char* tail;
    } dormant[] = {
        // cmp/jg/mov become a call and five no-operations
        {"InstallValueFloorPatch", 0xBD929, "83 FE 9C 7F 05 BE 9C FF FF FF", "90 90 90 90 90"},
        // the game's `mov ecx, 0x1045`
        {"InstallLifeTextRecord", 0x276B5, "B9 45 10 00 00", ""},
        // the image draw's call
        {"InstallAnimatedImage", 0x6B6B2, "E8 DF 19 FA FF", ""},
    };
    for (const auto& d : dormant) {
        SCOPED_TRACE(d.what);
        const CodeChange* c = ChangeAt(run.changes, "D2Client.dll", d.offset);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(HexBytes(c->before), d.before);
        ASSERT_EQ(c->after.size(), c->before.size());
        EXPECT_EQ(c->after[0], 0xE8);
        EXPECT_EQ(HexBytes({c->after.begin() + 5, c->after.end()}), d.tail);
        EXPECT_TRUE(intoPlugin(*c, client)) << std::hex << CallDestination(*c, client);
    }
}

TEST(VariantStartup, OnA113dGameTheLifeTextRecordLeavesTheSharedRecordSiteToTheValueRecord)
{
    GameFolderOptions d;
    d.version = "1.0.13.64";
    GameRun run = RunVariantIn("variant_version_64", {"--startup-report"}, d);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());

    // As Velmora.dll on 1.13d, plus the two cursor-based dormant sites; nothing at the 1.13c life site.
    std::set<Site> expected = VariantSites();
    for (const Site& s : kRecordSites) expected.erase(s);
    expected.erase({"D2Client.dll", 0x276B5});
    expected.insert({"D2Client.dll", 0xB254C});
    EXPECT_EQ(SitesOf(run.changes), expected);

    // The shared site still calls what the value record calls on 1.13c, from the plug-in's load address.
    GameRun c = RunVariantIn("variant_version_64_ref", {"--startup-report"});
    const CodeChange* shared = ChangeAt(run.changes, "D2Client.dll", 0xB254C);
    const CodeChange* value = ChangeAt(c.changes, "D2Client.dll", 0x5BBE0);
    ASSERT_TRUE(shared && value);
    ASSERT_EQ(shared->after.size(), 7u) << HexBytes(shared->after);
    EXPECT_EQ(CallDestination(*shared, BoundAt(run, "D2Client")) - PluginAt(run),
              CallDestination(*value, BoundAt(c, "D2Client")) - PluginAt(c));
}

TEST(VariantStartup, AThreadAndTheUnloadKeepEveryChangeOfTheVariant)
{
    GameRun run = RunVariantIn("variant_lifecycle", {"--report-changes", "--thread", "--report-changes", "--unload"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.printed("plugin unloaded: yes")) << run.output;
    std::string count = std::to_string(VariantSites().size());
    EXPECT_EQ(LinesStartingWith(run, "changed sites: " + count).size(), 2u) << run.output;
    EXPECT_TRUE(run.printed("kept sites: " + count)) << run.output;
    EXPECT_EQ(SitesOf(run.changes), VariantSites());
    for (const std::string& line : LinesStartingWith(run, "after-unload code "))
        EXPECT_EQ(line.substr(line.rfind(": ")), ": PAGE_EXECUTE_READ") << line;
}

// The fatal paths: each ends the game as with Velmora.dll, and a dormant site with other bytes stops it
// after all fourteen live sites.
struct FatalCase {
    const char* name;
    std::vector<std::string> commands;
    std::string version = "1.0.13.60";
    int exitCode;
    const char* title;
    std::set<Site> written;  // the sites already changed at the box
    bool allLive = false;    // and every live site too
};

const FatalCase kFatal[] = {
    {"LiveSiteMismatch", {"--poke", "D2Client.dll", "0x29295", "00E0FFFF"}, "1.0.13.60", 1, "Memory Warning", {}},
    {"DormantSiteMismatch", {"--poke", "D2Client.dll", "0xBD929", "90"}, "1.0.13.60", 1, "Memory Warning", {}, true},
    {"LockedCode", {"--lock-code", "D2Net.dll"}, "1.0.13.60", -1, "D2Net.dll", {}},
    {"UnsupportedVersion", {}, "1.0.13.65", 0, "Failed to Detect Game Version",
     {{"D2Client.dll", 0x29294}, {"D2Client.dll", 0x27EE2}, {"D2Client.dll", 0x26F8D}, {"D2Win.dll", 0x134EE},
      {"D2Client.dll", 0x27340}, {"D2Client.dll", 0x273EE}, {"D2Client.dll", 0x27459}, {"D2Client.dll", 0x27536},
      {"D2Client.dll", 0x2929E}, {"D2Client.dll", 0x29299}}},
};

class VariantFatal : public testing::TestWithParam<FatalCase> {};

TEST_P(VariantFatal, EndsTheGameAsTheDefaultBuildDoes)
{
    const FatalCase& c = GetParam();
    GameFolderOptions o;
    o.version = c.version;
    std::vector<std::string> commands = c.commands;
    commands.push_back("--report-changes");
    GameRun run = RunVariantIn(std::string("variant_fatal_") + c.name, commands, o);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(run.boxes.size(), 1u) << run.output;
    EXPECT_EQ(run.boxes[0].title, c.title);
    EXPECT_EQ(SitesOf(run.boxes[0].changes), c.allLive ? AllSites() : c.written);
    EXPECT_EQ(PluginAt(run), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Paths, VariantFatal, testing::ValuesIn(kFatal),
                         [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

}  // namespace
