// Library<T> on a real loaded module: the tests' own D2MCPCLIENT.dll, bound through the TDAgg3 binding
// (which the start-up sequence never uses).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../patch/pages.h"
#include "../patch/test_module.h"
#include "child.h"
#include "host/library.h"

namespace {

using Binding = Library<TDAgg3>;

// Name has to be set first: LoadDiabloLibrary takes no argument and finds the module through it.
// If the load fails the process ends inside the call, and Offset is not assigned.
void Bind(const char* name)
{
    Binding::Name = name;
    Binding::Offset = Binding::LoadDiabloLibrary();
}

// The module's code section as its PE headers give it.
struct CodeSection {
    BYTE* start;
    DWORD size;
};

// Takes the range from the optional header, not from the section table, so size is SizeOfCode and
// the last byte is at start + size - 1.
CodeSection CodeOf(HMODULE module)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    return {base + nt->OptionalHeader.BaseOfCode, nt->OptionalHeader.SizeOfCode};
}

// Checks both ends of the range, so a protection change that stops short of the last page is
// noticed.
void ExpectSectionProtection(const CodeSection& code, DWORD protection)
{
    EXPECT_EQ(ProtectionAt(code.start), protection);
    EXPECT_EQ(ProtectionAt(code.start + code.size - 1), protection);
}

// Windows can report a writable page of a loaded module as PAGE_EXECUTE_WRITECOPY until it is
// first written, so both values count.
bool Writable(DWORD protection)
{
    return protection == PAGE_EXECUTE_READWRITE || protection == PAGE_EXECUTE_WRITECOPY;
}

// Name and Offset are static, and page protection belongs to the process, so both are reset after
// each test. code is initialised before SetUp runs and therefore comes from TestModule(), not from
// the binding.
class LibraryTest : public testing::Test {
protected:
    void SetUp() override { Bind(TestModuleName); }
    void TearDown() override
    {
        DWORD previous;
        VirtualProtect(code.start, code.size, PAGE_EXECUTE_READ, &previous);
        Binding::Name = nullptr;
        Binding::Offset = 0;
    }
    CodeSection code = CodeOf(TestModule());
};

// A fake module whose headers name a code section that no protection change can make writable or
// executable.
struct LockedModule {
    Page headers{PAGE_READWRITE, 0x00};
    ReadOnlyView code{0xCC};

    LockedModule()
    {
        // Just the fields that lead to the code section are filled in: e_lfanew at 0x3C points to
        // the PE header at 0x80, where SizeOfCode is at 0x1C and BaseOfCode at 0x2C.
        headers.PokeDword(0x3C, 0x80);
        headers.PokeDword(0x80 + 0x1C, 0x1000);                                         // SizeOfCode
        // BaseOfCode is relative to the headers, so the difference of the two addresses leads to
        // the view. If the view lies lower in memory the subtraction wraps, and adding Offset
        // wraps it back.
        headers.PokeDword(0x80 + 0x2C, Address(code.at(0)) - Address(headers.at(0)));  // BaseOfCode
        Binding::Name = "Locked.dll";
        Binding::Offset = Address(headers.at(0));
    }
};

}  // namespace

TEST_F(LibraryTest, LoadDiabloLibraryAnswersTheModuleHandle)
{
    EXPECT_EQ(Binding::Offset, reinterpret_cast<DWORD>(TestModule()));
    EXPECT_EQ(Binding::LoadDiabloLibrary(), Binding::Offset);
}

TEST_F(LibraryTest, GetAddressAddsTheOffsetWithoutAnyCheck)
{
    EXPECT_EQ(Binding::GetAddress(0), Binding::Offset);
    EXPECT_EQ(Binding::GetAddress(0x29295), Binding::Offset + 0x29295);
    EXPECT_EQ(Binding::GetAddress(0x7FFFFFF0), Binding::Offset + 0x7FFFFFF0);  // far beyond the module
}

TEST_F(LibraryTest, GetAddressByOrdinalFindsTheExportOrAnswersZero)
{
    EXPECT_EQ(Binding::GetAddressByOrdinal(PatchAreaOrdinal), reinterpret_cast<DWORD>(PatchArea()));
    EXPECT_EQ(Binding::GetAddressByOrdinal(10006), 0u);
    EXPECT_EQ(Binding::GetAddressByOrdinal(1), 0u);
}

TEST_F(LibraryTest, HookLibraryMakesTheWholeCodeSectionWritable)
{
    Binding::HookLibrary();
    EXPECT_TRUE(Writable(ProtectionAt(code.start))) << std::hex << ProtectionAt(code.start);
    EXPECT_TRUE(Writable(ProtectionAt(code.start + code.size - 1)));
    Binding::HookLibrary();  // a second time is harmless
    EXPECT_TRUE(Writable(ProtectionAt(code.start)));
    PatchArea()[0] = 0x90;  // and the code can be written
    RestorePatchArea();
}

// Hooks are not counted: a single unhook ends the effect of both.
TEST_F(LibraryTest, OneUnhookAfterTwoHooksEndsWritability)
{
    Binding::HookLibrary();
    Binding::HookLibrary();
    Binding::UnhookLibrary();
    ExpectSectionProtection(code, PAGE_EXECUTE_READ);
}

// Unhooking sets a fixed protection instead of restoring the one the hook found. A range that
// began as PAGE_READWRITE therefore ends as PAGE_EXECUTE_READ.
TEST_F(LibraryTest, UnhookLibraryLeavesExecuteReadWhateverTheProtectionWasBefore)
{
    for (DWORD before : {PAGE_EXECUTE_READ, PAGE_READONLY, PAGE_READWRITE, PAGE_EXECUTE_READWRITE, PAGE_NOACCESS}) {
        DWORD previous;
        VirtualProtect(code.start, code.size, before, &previous);
        Binding::HookLibrary();
        Binding::UnhookLibrary();
        ExpectSectionProtection(code, PAGE_EXECUTE_READ);
    }
}

// A child process is needed to see the module absent at first; in this one the fixture's tests may
// have loaded it.
TEST(LibraryBinding, AModuleThatIsNotLoadedIsLoadedAndStaysLoaded)
{
    ChildResult result = RunChild("load", [] {
        std::printf("before=%d\n", GetModuleHandleA(TestModuleName) != nullptr);
        Bind(TestModuleName);
        std::printf("after=%d same=%d\n", GetModuleHandleA(TestModuleName) != nullptr,
                    Binding::Offset == reinterpret_cast<DWORD>(GetModuleHandleA(TestModuleName)));
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("before=0"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("after=1 same=1"), std::string::npos) << result.output;
}

// Exit code -1 with the exit handlers run means a deliberate exit, not a crash; the empty box list
// shows that the user is told nothing.
TEST(LibraryBinding, AModuleThatCannotBeLoadedEndsTheProcessSilently)
{
    ChildResult result = RunChild("missing", [] {
        Bind("NoSuchGameModule.dll");
        std::printf("went on\n");
    });
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(result.exitHandlersRan) << "the process ended without the C runtime's exit";
    EXPECT_TRUE(result.boxes.empty());
    EXPECT_EQ(result.output.find("went on"), std::string::npos);
}

TEST(LibraryBinding, ACodeSectionThatCannotBeOpenedEndsTheProcessAfterABox)
{
    ChildResult result = RunChild("hook", [] {
        // Must stay alive during the call, since Offset points into its headers page.
        LockedModule module;
        Binding::HookLibrary();
        std::printf("went on\n");
    });
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_TRUE(result.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, "Failed to hook library");
    EXPECT_EQ(result.boxes[0].title, "Locked.dll");
    EXPECT_EQ(result.boxes[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(result.output.find("went on"), std::string::npos);
}

// Unlike a failed hook, a failed unhook shows its box and returns, so "went on" is printed and the
// exit code is 0.
TEST(LibraryBinding, ACodeSectionThatCannotBeRestoredIsReportedAndTheProcessGoesOn)
{
    ChildResult result = RunChild("unhook", [] {
        LockedModule module;
        Binding::UnhookLibrary();
        std::printf("went on\n");
    });
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, "Failed to Unhook library");
    EXPECT_EQ(result.boxes[0].title, "Locked.dll");
    EXPECT_EQ(result.boxes[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_NE(result.output.find("went on"), std::string::npos);
}
