// What the player package ships must run on a plain Windows: Velmora.dll is a 32-bit i386 DLL that
// imports nothing but Windows' own system DLLs (the runtime is linked in: no mingw runtime DLL), and so
// are the programs packaged beside it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "check_fixture.h"
#include "game_files.h"
#include "pe_image.h"
#include "pe_imports.h"

using namespace gamecheck;

namespace {

// DLLs every Windows has in its system folder. msvcrt.dll is Windows' own C runtime, not mingw's.
const std::set<std::string> SystemDlls = {
    "kernel32.dll", "user32.dll", "gdi32.dll",  "advapi32.dll", "version.dll", "msvcrt.dll",
    "ntdll.dll",    "shell32.dll", "ole32.dll", "oleaut32.dll", "ws2_32.dll",  "wininet.dll",
    "shlwapi.dll",  "comctl32.dll", "comdlg32.dll", "winmm.dll", "psapi.dll",  "imm32.dll",
};

std::vector<std::string> ForeignImports(const PeImage& image)
{
    std::vector<std::string> foreign;
    for (const std::string& module : ReadImports(image).modules) {
        if (SystemDlls.count(LowerCase(module)) == 0)
            foreign.push_back(module);
    }
    return foreign;
}

}  // namespace

TEST(Package, VelmoraDllIsA32BitI386DllWithOnlySystemImports)
{
    const PeImage image = ReadPeFile(StandInFolder() / "Velmora.dll");
    EXPECT_EQ(image.machine, PeMachineI386);
    EXPECT_NE(image.characteristics & PeCharacteristicDll, 0) << "not a DLL";
    const PeImports imports = ReadImports(image);
    EXPECT_FALSE(imports.modules.empty());
    EXPECT_EQ(ForeignImports(image), std::vector<std::string>{});
}

TEST(Package, TheCheckerForWindowsNeedsOnlySystemDlls)
{
    // Built with every build (tools/check); a missing program is a fault, not a reason to pass.
    const std::filesystem::path program = StandInFolder().parent_path() / "tools" / "velmora-check.exe";
    ASSERT_TRUE(std::filesystem::exists(program)) << "no " << program << " in this build";
    const PeImage image = ReadPeFile(program);
    EXPECT_EQ(image.machine, PeMachineI386);
    EXPECT_EQ(image.characteristics & PeCharacteristicDll, 0);
    EXPECT_EQ(ForeignImports(image), std::vector<std::string>{});
}

TEST(Package, TheLauncherIsA32BitProgramNeedingOnlySystemDlls)
{
    const std::filesystem::path program = StandInFolder() / "velmora-launch.exe";  // built with every build
    ASSERT_TRUE(std::filesystem::exists(program)) << "no " << program << " in this build";
    const PeImage image = ReadPeFile(program);
    EXPECT_EQ(image.machine, PeMachineI386);
    EXPECT_EQ(image.characteristics & PeCharacteristicDll, 0);
    EXPECT_EQ(ForeignImports(image), std::vector<std::string>{});
}
