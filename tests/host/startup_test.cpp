// The start-up sequence against the stand-in game's modules, in child processes: which modules are
// bound and opened, what a thread notification refreshes, and what process detach leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child.h"
#include "host/adapters.h"
#include "host/modules.h"
#include "host/startup.h"
#include "patch/game_version.h"
#include "standin.h"

namespace {

// Writes one "key=value" line, with a bool as 0 or 1, for Said to look up in the parent. Flushing
// each line keeps the earlier answers if the child ends abruptly.
void Say(const char* key, DWORD value)
{
    std::printf("%s=%lu\n", key, static_cast<unsigned long>(value));
    std::fflush(stdout);
}

// A whole line of the child's output (which the child writes in text mode, with "\r\n").
bool Said(const ChildResult& result, const std::string& line)
{
    // The leading newline lets the first line match like the others. Searching with a newline on
    // both sides keeps "bound=1" from being found inside "rebound=1".
    std::string output = "\n";
    for (char c : result.output) {
        if (c != '\r')
            output += c;
    }
    return output.find("\n" + line + "\n") != std::string::npos;
}

// Answers 0 when the module is not in the process. GetModuleHandleA does not load anything, so
// asking cannot change what the tests measure. The cast keeps the full address only in a 32-bit
// build.
DWORD Handle(const char* name)
{
    return reinterpret_cast<DWORD>(GetModuleHandleA(name));
}

// Follows the PE headers from the load address to the start of the code section and asks Windows
// for the protection there. The base must be that of a loaded module, because 0 would be read as
// an address. If the query fails, the zeroed info gives 0, which counts neither as writable nor as
// execute-read.
DWORD CodeProtection(DWORD base)
{
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(reinterpret_cast<void*>(base + nt->OptionalHeader.BaseOfCode), &info, sizeof info);
    return info.Protect;
}

// Both values mean opened. Windows can report a writable page of a loaded image as write-copy
// until something is written to it, and as read-write afterwards.
bool Writable(DWORD protection)
{
    return protection == PAGE_EXECUTE_READWRITE || protection == PAGE_EXECUTE_WRITECOPY;
}

// The static buffer is reused by each call, but the text is copied into the returned string. A
// result kept from an earlier call can therefore be compared with a later one.
std::string CodeChanges()
{
    static char text[1 << 16];
    standin_code_changes_json(text, sizeof text);
    return text;
}

}  // namespace

// The child binds the modules and prints what it finds, and the parent does the checking on that
// output. Binding thus happens in a process of its own and leaves the test program's variables
// alone.
TEST(Startup, InitializeModulesBindsEveryModuleAtItsLoadAddress)
{
    ChildResult result = RunChild("bind", [] {
        InitializeModules();
        // Pairs the file name the test expects with the name and address the binding holds. The
        // array is filled after InitializeModules, so the offsets are read once they have been
        // set.
        struct Bound {
            const char* file;
            const char* name;
            DWORD offset;
        } modules[] = {
            {"D2Client.dll", Library<D2Client>::Name, Library<D2Client>::Offset},
            {"D2Game.dll", Library<D2Game>::Name, Library<D2Game>::Offset},
            {"D2Common.dll", Library<D2Common>::Name, Library<D2Common>::Offset},
            {"D2Lang.dll", Library<D2Lang>::Name, Library<D2Lang>::Offset},
            {"D2gfx.dll", Library<D2Gfx>::Name, Library<D2Gfx>::Offset},
            {"D2Net.dll", Library<D2Net>::Name, Library<D2Net>::Offset},
            {"D2Win.dll", Library<D2Win>::Name, Library<D2Win>::Offset},
            {"Fog.dll", Library<Fog>::Name, Library<Fog>::Offset},
            {"D2Cmp.dll", Library<D2Cmp>::Name, Library<D2Cmp>::Offset},
            {"Storm.dll", Library<Storm>::Name, Library<Storm>::Offset},
            {"D2Launch.dll", Library<D2Launch>::Name, Library<D2Launch>::Offset},
            {"D2DDraw.dll", Library<D2DDraw>::Name, Library<D2DDraw>::Offset},
            {"D2Direct3D.dll", Library<D2Direct3D>::Name, Library<D2Direct3D>::Offset},
        };
        // The last column is 1 only for a nonzero offset equal to the module's handle. Without the
        // first condition a module that was neither loaded nor bound would pass, as 0 equals 0.
        for (const Bound& m : modules)
            std::printf("%s %s %d\n", m.file, m.name, m.offset != 0 && m.offset == Handle(m.file));
        // The game has not loaded these three in this child, so their offsets must still be 0.
        Say("gdi", Library<D2Gdi>::Offset);
        Say("glide", Library<D2Glide>::Offset);
        Say("tdagg3", Library<TDAgg3>::Offset);
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // A correct line repeats the file name and ends in 1, for example "Fog.dll Fog.dll 1". A wrong
    // name in the binding therefore fails here even when the address is right.
    for (const char* file : {"D2Client.dll", "D2Game.dll", "D2Common.dll", "D2Lang.dll", "D2gfx.dll", "D2Net.dll",
                             "D2Win.dll", "Fog.dll", "D2Cmp.dll", "Storm.dll", "D2Launch.dll", "D2DDraw.dll",
                             "D2Direct3D.dll"})
        EXPECT_TRUE(Said(result, std::string(file) + " " + file + " 1")) << file << "\n" << result.output;
    EXPECT_TRUE(Said(result, "gdi=0"));
    EXPECT_TRUE(Said(result, "glide=0"));
    EXPECT_TRUE(Said(result, "tdagg3=0"));
}

// Compares bound variables with addresses worked out separately from the module handle, either by
// adding an offset or by looking up an export ordinal.
TEST(Startup, TheTellingRowsHoldTheirOffsetsAndOrdinals)
{
    ChildResult result = RunChild("rows", [] {
        InitializeModules();
        // Expects the variable to be the load address plus a fixed distance, so it holds wherever
        // Windows placed the module.
        auto offset = [](DWORD variable, const char* module, DWORD value) {
            return variable == Handle(module) + value;
        };
        // GetProcAddress accepts an ordinal in place of a name when the value fits in the low 16
        // bits of the pointer. The nonzero test matters because a missing export gives null, which
        // would otherwise equal a variable that was never bound.
        auto ordinal = [](DWORD variable, const char* module, DWORD value) {
            return variable != 0 &&
                   variable == reinterpret_cast<DWORD>(GetProcAddress(GetModuleHandleA(module),
                                                                      reinterpret_cast<LPCSTR>(value)));
        };
        // Turns data and function pointers of any type into a DWORD, so a single comparison serves
        // them all. This relies on 32-bit pointers.
        auto address = [](auto pointer) { return reinterpret_cast<DWORD>(pointer); };
        // Some names share an address on purpose of the table: ptScreenSize and WindowWidth are
        // both at 0xDBC48, with WindowHeight 4 bytes further on, and D2SetUIToggle and
        // D2TogglePage are both at 0xC2790. The adapter rows at the end differ from the rest, as
        // they expect a function of this program instead of an address in a game module.
        struct Row {
            const char* name;
            bool ok;
        } rows[] = {
            {"ptPlayerClient", offset(address(D2Client::ptPlayerClient), "D2Client.dll", 0x11BBFC)},
            {"ptScreenSize", offset(address(D2Client::ptScreenSize), "D2Client.dll", 0xDBC48)},
            {"WindowWidth", offset(address(D2Client::WindowWidth), "D2Client.dll", 0xDBC48)},
            {"WindowHeight", offset(address(D2Client::WindowHeight), "D2Client.dll", 0xDBC4C)},
            {"ptDrawClient6FAD7290", offset(address(D2Client::ptDrawClient6FAD7290), "D2Client.dll", 0x27290)},
            {"D2ClientMsgTop", offset(address(D2Client::D2ClientMsgTop), "D2Client.dll", 0x7D850)},
            {"D2PrintGameString", offset(address(D2Client::D2PrintGameString), "D2Client.dll", 0x7D850)},
            {"D2SetUIToggle", offset(address(D2Client::D2SetUIToggle), "D2Client.dll", 0xC2790)},
            {"D2TogglePage", offset(address(D2Client::D2TogglePage), "D2Client.dll", 0xC2790)},
            {"D2GetClientUnitFromGUID", offset(address(D2Client::D2GetClientUnitFromGUID), "D2Client.dll", 0xA5B40)},
            {"VD2GetUIToggle", offset(D2Client::VD2GetUIToggle, "D2Client.dll", 0xBE400)},
            {"VD2SetColorPopup", offset(D2Client::VD2SetColorPopup, "D2Client.dll", 0xBF5F0)},
            {"VD2PrintStat", offset(D2Client::VD2PrintStat, "D2Client.dll", 0x54E10)},
            {"StatMouse1", offset(address(D2Client::StatMouse1), "D2Client.dll", 0x11C3DC)},
            {"StatMouse2", offset(address(D2Client::StatMouse2), "D2Client.dll", 0x11C3E0)},
            {"StatMouse3", offset(address(D2Client::StatMouse3), "D2Client.dll", 0x11C3F8)},
            {"StatMouse4", offset(address(D2Client::StatMouse4), "D2Client.dll", 0x11C3FC)},
            {"D2GetUnitStat", ordinal(address(D2Common::D2GetUnitStat), "D2Common.dll", 10973)},
            {"D2GetUnitState", ordinal(address(D2Common::D2GetUnitState), "D2Common.dll", 10494)},
            {"D2GetItemPage", ordinal(address(D2Common::D2GetItemPage), "D2Common.dll", 10020)},
            {"D2GetItemNodePage", ordinal(address(D2Common::D2GetItemNodePage), "D2Common.dll", 10698)},
            {"D2CheckItemType", ordinal(address(D2Common::D2CheckItemType), "D2Common.dll", 10744)},
            {"D2CheckItemRequirements", ordinal(address(D2Common::D2CheckItemRequirements), "D2Common.dll", 10244)},
            {"D2GetUnitPosX", ordinal(address(D2Common::D2GetUnitPosX), "D2Common.dll", 11080)},
            {"D2GetUnitPosY", ordinal(address(D2Common::D2GetUnitPosY), "D2Common.dll", 11168)},
            {"D2MapToAbsScreen", ordinal(address(D2Common::D2MapToAbsScreen), "D2Common.dll", 11087)},
            {"D2GetStatsFromListflag", ordinal(address(D2Common::D2GetStatsFromListflag), "D2Common.dll", 10195)},
            {"ADDD10061", ordinal(address(D2Common::ADDD10061), "D2Common.dll", 10061)},
            {"SgptDataTables", offset(address(D2Common::SgptDataTables), "D2Common.dll", 0x99E1C)},
            {"VD2SendPacketToClient", offset(D2Game::VD2SendPacketToClient, "D2Game.dll", 0x8A3E0)},
            {"VD2UpdateClientItemStat", offset(D2Game::VD2UpdateClientItemStat, "D2Game.dll", 0x8B010)},
            {"D2FillArea", ordinal(address(D2Gfx::D2FillArea), "D2gfx.dll", 10014)},
            {"D2DrawImage", ordinal(address(D2Gfx::D2DrawImage), "D2gfx.dll", 10041)},
            {"D2DrawVerticalCropImage", ordinal(address(D2Gfx::D2DrawVerticalCropImage), "D2gfx.dll", 10074)},
            {"D2LoadCellFile", ordinal(address(D2Win::D2LoadCellFile), "D2Win.dll", 10111)},
            {"D2PrintString", ordinal(address(D2Win::D2PrintString), "D2Win.dll", 10150)},
            {"D2SetFontSize", ordinal(address(D2Win::D2SetFontSize), "D2Win.dll", 10184)},
            {"GetTextWidthFileNo", ordinal(address(D2Win::GetTextWidthFileNo), "D2Win.dll", 10177)},
            {"D2GetPixelLen", ordinal(address(D2Win::D2GetPixelLen), "D2Win.dll", 10028)},
            {"D2SetTextFont", offset(address(D2Win::D2SetTextFont), "D2Win.dll", 0x12FE0)},
            {"D2FogMemDeAlloc", ordinal(address(Fog::D2FogMemDeAlloc), "Fog.dll", 10043)},
            {"D2FreeWinMessage", ordinal(address(Storm::D2FreeWinMessage), "Storm.dll", 511)},
            {"VD2FreeImage", ordinal(address(D2Cmp::VD2FreeImage), "D2Cmp.dll", 10065)},
            {"D2PrintStat adapter", address(D2Client::D2PrintStat) == address(Adapter_D2Client_D2PrintStat)},
            {"D2SendPacketToClient adapter",
             address(D2Game::D2SendPacketToClient) == address(Adapter_D2Game_D2SendPacketToClient)},
            {"D2GetLevelTxt adapter", address(D2Common::D2GetLevelTxt) == address(TableAdapter_D2GetLevelTxt)},
        };
        // Prints each row, good or bad, so one run names all the rows that are wrong.
        for (const Row& row : rows)
            std::printf("%s %s\n", row.ok ? "ok" : "WRONG", row.name);
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Guards the next check, since empty output would contain no "WRONG" either.
    EXPECT_NE(result.output.find("ok ptPlayerClient"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("WRONG"), std::string::npos) << result.output;
}

TEST(Startup, D2GdiIsBoundOnlyWhenTheGameHasLoadedItAndD2GlideIsNeverTouched)
{
    ChildResult result = RunChild("gdi", [] {
        // Loaded before InitializeModules to put the process in the state it has when the game
        // itself picked this renderer.
        HMODULE gdi = LoadLibraryA("D2Gdi.dll");
        InitializeModules();
        Say("gdiLoaded", D2GdiLoaded);
        Say("glideLoaded", D2GlideLoaded);
        Say("gdiBound", Library<D2Gdi>::Offset == reinterpret_cast<DWORD>(gdi));
        Say("glideBound", Library<D2Glide>::Offset);
        // Looks at the process and not at the binding: an offset of 0 alone would not show whether
        // the library had been loaded and then left unbound.
        Say("glideInProcess", Handle("D2Glide.dll"));
        // Comes after the binding because the protection checks below use the bound offsets as
        // load addresses.
        OpenCodeSections();
        Say("gdiOpened", Writable(CodeProtection(Library<D2Gdi>::Offset)));
        Say("clientOpened", Writable(CodeProtection(Library<D2Client>::Offset)));
        // The two checks after this call want exactly execute-read, for the optional renderer as
        // well as for a module that is always bound here.
        RestoreCodeSections();
        Say("gdiRestored", CodeProtection(Library<D2Gdi>::Offset) == PAGE_EXECUTE_READ);
        Say("clientRestored", CodeProtection(Library<D2Client>::Offset) == PAGE_EXECUTE_READ);
        // Asked a second time because opening and restoring the sections could also have brought
        // the library in.
        Say("glideInProcessAfter", Handle("D2Glide.dll"));
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* line : {"gdiLoaded=1", "glideLoaded=0", "gdiBound=1", "glideBound=0", "glideInProcess=0",
                             "gdiOpened=1", "clientOpened=1", "gdiRestored=1", "clientRestored=1",
                             "glideInProcessAfter=0"})
        EXPECT_TRUE(Said(result, line)) << line << "\n" << result.output;
}

TEST(Startup, ARendererTheGameHasNotLoadedIsLoadedByTheBindingAndStays)
{
    ChildResult result = RunChild("ddraw", [] {
        // The two conditions are deliberately unlike. Before the binding neither library may be
        // present, so either one makes this 1, while afterwards both must be there.
        Say("before", Handle("D2DDraw.dll") != 0 || Handle("D2Direct3D.dll") != 0);
        InitializeModules();
        Say("after", Handle("D2DDraw.dll") != 0 && Handle("D2Direct3D.dll") != 0);
        // The offset must equal the handle of a module that is still loaded, so a library that was
        // loaded, bound and then released would fail.
        Say("bound", Library<D2DDraw>::Offset == Handle("D2DDraw.dll"));
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(Said(result, "before=0")) << result.output;
    EXPECT_TRUE(Said(result, "after=1")) << result.output;
    EXPECT_TRUE(Said(result, "bound=1")) << result.output;
}

TEST(Startup, AThreadNotificationRefreshesTheBindingsAndChangesNoCode)
{
    ChildResult result = RunChild("thread", [] {
        InitializeModules();
        // Taken before process attach, so that the changes listed afterwards are those the attach
        // made.
        standin_snapshot_code();
        OnLibraryNotification(DLL_PROCESS_ATTACH);
        std::string installed = CodeChanges();
        // Keeps the bound address, then the next two lines wipe the pointer and the module offset.
        // Without the wipe the "rebound" answer would be 1 even if the notification did nothing.
        UnitAny** player = D2Client::ptPlayerClient;
        D2Client::ptPlayerClient = nullptr;
        Library<D2Client>::Offset = 0;
        OnLibraryNotification(DLL_THREAD_ATTACH);
        Say("rebound", D2Client::ptPlayerClient == player && Library<D2Client>::Offset == Handle("D2Client.dll"));
        // Compares the full list of changes with the one saved after attach, so an extra or
        // altered patch shows up as a difference.
        Say("sameCode", CodeChanges() == installed);
        // An empty JSON list or object takes two characters, so a longer text means that something
        // was changed. Otherwise "sameCode" could be true simply because there was never anything
        // to compare.
        Say("someCode", installed.size() > 2);
        // The end of a thread must leave the patched code alone too.
        OnLibraryNotification(DLL_THREAD_DETACH);
        Say("sameCodeAfterDetach", CodeChanges() == installed);
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* line : {"rebound=1", "sameCode=1", "someCode=1", "sameCodeAfterDetach=1"})
        EXPECT_TRUE(Said(result, line)) << line << "\n" << result.output;
}

// Detach puts back the page protection but not the original bytes, so the patches outlast it.
TEST(Startup, ProcessDetachRestoresExecuteReadAndKeepsEveryChange)
{
    ChildResult result = RunChild("detach", [] {
        InitializeModules();
        standin_snapshot_code();
        OnLibraryNotification(DLL_PROCESS_ATTACH);
        std::string installed = CodeChanges();
        // Shows that attach left the code writable. Without this, finding execute-read later would
        // not prove that detach had restored anything.
        Say("opened", Writable(CodeProtection(Library<D2Client>::Offset)));
        OnLibraryNotification(DLL_PROCESS_DETACH);
        bool restored = true;
        // A sample of the bound modules, including both renderers that the binding loads itself.
        // One module with another protection turns the single answer to 0.
        for (DWORD base : {Library<D2Client>::Offset, Library<D2Game>::Offset, Library<D2Common>::Offset,
                           Library<D2Win>::Offset, Library<D2DDraw>::Offset, Library<D2Direct3D>::Offset})
            restored = restored && CodeProtection(base) == PAGE_EXECUTE_READ;
        Say("restored", restored);
        // Needs an unchanged list that is also not empty, for the same reason as in the thread
        // test.
        Say("kept", CodeChanges() == installed && installed.size() > 2);
    });
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* line : {"opened=1", "restored=1", "kept=1"})
        EXPECT_TRUE(Said(result, line)) << line << "\n" << result.output;
}
