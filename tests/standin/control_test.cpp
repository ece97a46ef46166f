// The control module and the test support: child processes, message boxes, the tick count, Game.exe
// copies of each version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "child.h"
#include "game_folder.h"
#include "standin.h"

namespace {

// Runs code in child processes and checks that what it did comes back in a ChildResult: exit code,
// boxes, calls and changed module bytes. Whatever ends or alters a process stays inside the
// function given to RunChild, and the parent only reads the result. The later tests check the tick
// and message box hooks in this process, then the folders that MakeGameFolder builds, using
// FileVersionOf to read the version of the executable. The controlled tick holds until it is
// released, so a test that sets it has to release it.
TEST(Child, ReportsExitCodeBoxesAndCallsOfAFatalPath)
{
    ChildResult r = RunChild("fatal", [] {
        standin_record_call("Test::Before", "u", 5u);
        MessageBoxA(nullptr, "Failed to hook library", "D2Client.dll", MB_OK);
        MessageBoxW(nullptr, L"\u00FFc1 texto", L"t\u00EDtulo", MB_ICONWARNING);
        std::exit(-1);
    });
    EXPECT_EQ(r.exitCode, -1);
    ASSERT_EQ(r.boxes.size(), 2u);
    EXPECT_EQ(r.boxes[0].text, "Failed to hook library");
    EXPECT_EQ(r.boxes[0].title, "D2Client.dll");
    EXPECT_EQ(r.boxes[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_TRUE(r.boxes[1].wide);
    EXPECT_EQ(r.boxes[1].wideText, u"\u00FFc1 texto");
    EXPECT_EQ(r.boxes[1].wideTitle, u"t\u00EDtulo");
    ASSERT_EQ(r.callsTo("Test::Before").size(), 1u);
    EXPECT_EQ(r.callsTo("Test::Before")[0].arg(0), 5u);
}

TEST(Child, EarlierChildrenKeepTheirResultsInLaterOnes)
{
    ChildResult a = RunChild("first", [] { std::exit(3); });
    ASSERT_EQ(a.exitCode, 3);  // also holds in the child of "second"
    // A function that simply returns ends its child with exit code 0.
    ChildResult b = RunChild("second", [] {});
    EXPECT_EQ(b.exitCode, 0);
}

// Bytes a child writes into a stand-in module's code show as its changes, whichever way it ends.
TEST(Child, ReportsTheCodeChangedWhenItEnded)
{
    auto patchLevelText = [] {
        void* base = nullptr;
        const standin_site* site = standin_find_site("d2client.level_text", &base);
        // Exit code 9 marks a site that was not found and cannot be mistaken for the 3 that the
        // second child ends with on purpose.
        if (!site) std::exit(9);
        auto* at = static_cast<unsigned char*>(base) + site->offset;
        DWORD old;
        // Code pages are not writable by default, so the protection is lifted for the two bytes
        // and then restored.
        VirtualProtect(at, 2, PAGE_EXECUTE_READWRITE, &old);
        at[0] = 0x90;
        at[1] = 0x90;
        VirtualProtect(at, 2, old, &old);
    };
    ChildResult returned = RunChild("returns", [&] {
        LoadLibraryA("D2Client.dll");
        patchLevelText();
    });
    ChildResult exited = RunChild("exits", [&] {
        LoadLibraryA("D2Client.dll");
        patchLevelText();
        std::exit(3);
    });
    // The control case: loading the module must not by itself count as a change.
    ChildResult untouched = RunChild("untouched", [] { LoadLibraryA("D2Client.dll"); });
    for (const ChildResult* r : {&returned, &exited}) {
        ASSERT_EQ(r->changes.size(), 1u) << r->output;
        EXPECT_EQ(r->changes[0].site, "d2client.level_text");
        // The report covers all seven bytes of the site although only two were written: 8B D3
        // becomes 90 90 and the other five stay the same.
        EXPECT_EQ(HexBytes(r->changes[0].before), "8B D3 C6 44 24 52 00");
        EXPECT_EQ(HexBytes(r->changes[0].after), "90 90 C6 44 24 52 00");
    }
    EXPECT_EQ(exited.exitCode, 3);
    EXPECT_TRUE(untouched.changes.empty());
}

TEST(Hooks, TickCountFollowsTheControlledTick)
{
    standin_set_tick(4352);
    EXPECT_EQ(GetTickCount(), 4352u);
    // 256 ms short of the point where the 32-bit count wraps to 0, so large values must pass
    // through unchanged.
    standin_set_tick(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    // Hands the count back to the real clock; without this the fixed value would stay for the rest
    // of the process.
    standin_release_tick();
    DWORD a = GetTickCount();
    Sleep(20);
    EXPECT_NE(GetTickCount(), 0xFFFFFF00u);
    EXPECT_GE(GetTickCount(), a);
}

TEST(Hooks, MessageBoxAnswersOkWithoutShowing)
{
    std::size_t before = standin_box_count();
    // The answer is IDOK even though the box also offers Cancel.
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK);
    EXPECT_EQ(standin_box_count(), before + 1);
}

std::string FileVersionOf(const std::string& path, bool product)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (!size) return "";
    std::string buffer(size, '\0');
    if (!GetFileVersionInfoA(path.c_str(), 0, size, buffer.data())) return "";
    // Will point into buffer and not to a copy, so it is valid only as long as buffer lives.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&info), &length) || !length) return "";
    DWORD ms = product ? info->dwProductVersionMS : info->dwFileVersionMS;
    DWORD ls = product ? info->dwProductVersionLS : info->dwFileVersionLS;
    return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) + "." +
           std::to_string(LOWORD(ls));
}

TEST(GameFolder, CopiesGameExeWithEachFileVersion)
{
    for (const char* version : {"1.0.13.60", "1.0.13.64", "1.0.13.65"}) {
        GameFolderOptions o;
        o.version = version;
        std::string dir = MakeGameFolder(std::string("version_") + version, o);
        EXPECT_EQ(FileVersionOf(dir + "\\Game.exe", false), version);
        // The product version is the same in every copy, so only the file version tells them
        // apart.
        EXPECT_EQ(FileVersionOf(dir + "\\Game.exe", true), "1.13.0.3");
    }
    GameFolderOptions none;
    // An empty version asks for a Game.exe without version information, which FileVersionOf
    // reports as an empty string.
    none.version = "";
    none.without = {"D2Net.dll"};
    std::string dir = MakeGameFolder("version_none", none);
    EXPECT_EQ(FileVersionOf(dir + "\\Game.exe", false), "");
    EXPECT_EQ(GetFileAttributesA((dir + "\\D2Net.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    // Shows that leaving out D2Net.dll did not take the other module with it.
    EXPECT_NE(GetFileAttributesA((dir + "\\D2Win.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
