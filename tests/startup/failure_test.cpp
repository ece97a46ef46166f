// Start-up failures through Game.exe: a site that does not hold the game's bytes, a module that cannot
// be loaded, a code section that cannot be made writable.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "game_runs.h"

namespace {

// The address of a D2gfx export, for a Game.exe whose D2gfx is at gfxBase.
std::uint32_t GfxExport(std::uint32_t gfxBase, WORD ordinal)
{
    HMODULE gfx = LoadLibraryA("D2gfx.dll");  // the stand-in module beside the test program
    FARPROC routine = gfx ? GetProcAddress(gfx, MAKEINTRESOURCEA(ordinal)) : nullptr;
    if (!routine) return 0;
    return gfxBase + static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(routine) -
                                                reinterpret_cast<std::uintptr_t>(gfx));
}

struct MismatchCase {
    const char* name;
    std::vector<std::string> poke;                     // MODULE OFFSET HEX
    std::function<std::string(const GameRun&)> text;   // the box's text, from the reference load addresses
    std::set<Site> written;                            // the sites already changed at the box
};

const MismatchCase kMismatches[] = {
    {"FirstSite",  // the damage-drawing call's field holds another displacement
     {"D2Client.dll", "0x29295", "00E0FFFF"},
     [](const GameRun& ref) {
         return "Error: DWORD FFFFDFF7 wanted but FFFFE000 found to change memory at " +
                Hex8(BoundAt(ref, "D2Client") + 0x29295) + "\n\n";
     },
     {}},
    {"ReturnByte",  // the interface load's return instruction replaced
     {"D2Client.dll", "0x27EE2", "C2"},
     [](const GameRun& ref) {
         return "Error: BYTE C3 wanted but C2 found to change memory at " + Hex8(BoundAt(ref, "D2Client") + 0x27EE2) +
                "\n\n";
     },
     {{"D2Client.dll", 0x29294}}},
    {"FillCallThroughAnotherImport",  // the fill-area call leads to D2Win's D2DrawLine import stub at +0x13610
     {"D2Win.dll", "0x134EF", "1D010000"},
     [](const GameRun& ref) {
         std::uint32_t gfx = BoundAt(ref, "D2Gfx");
         return "Error: DWORD " + Hex8(GfxExport(gfx, 10014)) + " wanted but " + Hex8(GfxExport(gfx, 10010)) +
                " found to change memory at " + Hex8(BoundAt(ref, "D2Win") + 0x134EF) + "\n\n";
     },
     {{"D2Client.dll", 0x29294}, {"D2Client.dll", 0x27EE2}, {"D2Client.dll", 0x26F8D}}},
};

class SiteMismatch : public testing::TestWithParam<MismatchCase> {};

TEST_P(SiteMismatch, ShowsTheMemoryWarningAndStopsWithOneBeforeAnyLaterSite)
{
    const MismatchCase& c = GetParam();
    const GameRun& ref = ReferenceRun();
    ASSERT_EQ(ref.exitCode, 0) << ref.output;
    ASSERT_NE(BoundAt(ref, "D2Client"), 0u) << ref.output;

    std::vector<std::string> commands = {"--poke"};
    commands.insert(commands.end(), c.poke.begin(), c.poke.end());
    commands.push_back("--report-changes");
    GameRun run = RunGameIn(std::string("startup_mismatch_") + c.name, commands);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(run.boxes.size(), 1u) << run.output;
    EXPECT_EQ(run.boxes[0].title, "Memory Warning");
    EXPECT_EQ(run.boxes[0].text, c.text(ref));
    EXPECT_EQ(run.boxes[0].flags, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_EQ(SitesOf(run.boxes[0].changes), c.written);
    EXPECT_EQ(PluginAt(run), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteMismatch, testing::ValuesIn(kMismatches),
                         [](const testing::TestParamInfo<MismatchCase>& info) { return std::string(info.param.name); });

// Modules Game.exe does not load itself: the plug-in's binding loads them, and ends the process silently
// when it cannot.
class MissingModule : public testing::TestWithParam<const char*> {};

TEST_P(MissingModule, EndsTheProcessWithMinusOneAndNoBox)
{
    GameFolderOptions o;
    o.without = {GetParam()};
    std::string name = GetParam();
    GameRun run = RunGameIn("startup_without_" + name.substr(0, name.find('.')), {"--report-changes"}, o);
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(PluginAt(run), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(VideoModules, MissingModule, testing::Values("D2DDraw.dll", "D2Direct3D.dll"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

struct LockCase {
    const char* module;
    std::vector<std::string> setup;
};

const LockCase kLocks[] = {
    {"D2Net.dll", {"--lock-code", "D2Net.dll"}},
    {"D2Gdi.dll", {"--load", "D2Gdi.dll", "--lock-code", "D2Gdi.dll"}},  // opened because the game loaded it
};

class LockedCode : public testing::TestWithParam<LockCase> {};

TEST_P(LockedCode, ShowsFailedToHookLibraryTitledWithTheModuleAndEndsWithMinusOne)
{
    const LockCase& c = GetParam();
    std::vector<std::string> commands = c.setup;
    commands.push_back("--report-changes");
    std::string name = c.module;
    GameRun run = RunGameIn("startup_locked_" + name.substr(0, name.find('.')), commands);
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_TRUE(run.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(run.boxes.size(), 1u) << run.output;
    EXPECT_EQ(run.boxes[0].text, "Failed to hook library");
    EXPECT_EQ(run.boxes[0].title, c.module);
    EXPECT_EQ(run.boxes[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_TRUE(run.boxes[0].changes.empty()) << "no site is written before every code section is open";
    EXPECT_EQ(PluginAt(run), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Modules, LockedCode, testing::ValuesIn(kLocks),
                         [](const testing::TestParamInfo<LockCase>& info) {
                             std::string name = info.param.module;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
