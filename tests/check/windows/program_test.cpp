// velmora-check.exe itself, run as a player runs it: on the stand-in folder, on a copy with one
// expected byte changed, and on a folder that is not there.
#include <gtest/gtest.h>

#include <string>

#include "check_fixture.h"
#include "game_folder.h"
#include "process.h"

namespace {

ProcessResult RunChecker(const std::string& folder, const std::string& options = "")
{
    const std::string program = GameBuildDir() + "\\..\\tools\\velmora-check.exe";
    return RunProcess(Quote(program) + (options.empty() ? "" : " " + options) + " " + Quote(folder), "",
                      GameBuildDir() + "\\check-output.txt");
}

}  // namespace

TEST(Program, ExitCodesAndTheSiteNamed)
{
    ProcessResult run = RunChecker(GameBuildDir());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Result: all good"), std::string::npos);

    const std::filesystem::path changed = CopyGameFolder("program-changed");
    WriteAt(changed / "D2Client.dll", 0x2929F, {0x00});  // the mana globe call's displacement, ED in the game
    run = RunChecker(changed.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::size_t line = run.output.find("D2Client+0x2929F");
    ASSERT_NE(line, std::string::npos) << run.output;
    EXPECT_NE(run.output.substr(line, run.output.find('\n', line) - line).find("DIFFERS"), std::string::npos);

    run = RunChecker(GameBuildDir() + "\\no-such-folder");
    EXPECT_EQ(run.exitCode, 2) << run.output;
}

// A changed byte at the value floor site (dormant, chosen for the variant by default): only the check
// for VelmoraDormant.dll counts it.
TEST(Program, TheVariantsOptionCountsItsDormantSites)
{
    const std::filesystem::path changed = CopyGameFolder("program-variant");
    WriteAt(changed / "D2Client.dll", 0xBD929, {0x84});  // cmp esi, imm8 is 83 in the game
    ProcessResult run = RunChecker(changed.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    run = RunChecker(changed.string(), "--plugin VelmoraDormant.dll");
    if (run.output.find("InstallValueFloorPatch)") == std::string::npos &&
        run.output.find("InstallValueFloorPatch,") == std::string::npos)
        GTEST_SKIP() << "this build's variant does not run InstallValueFloorPatch";
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Checked for VelmoraDormant.dll"), std::string::npos);
    run = RunChecker(changed.string(), "--plugin Other.dll");
    EXPECT_EQ(run.exitCode, 2) << run.output;
}
