// The checker's copy of the bindings against what the plug-in really binds: Velmora.dll is loaded into a
// child process beside the stand-in modules (its start-up binds them all, the renderers included), and
// every exported pointer variable is read. Each row of the copy must hold the module's load address plus
// its offset, or the address the module exports at its ordinal; every variable the copy does not list
// must be an adapter, holding a routine of Velmora itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "binding_rows.h"
#include "child.h"
#include "game_folder.h"
#include "game_modules.h"
#include "pe_exports.h"
#include "pe_image.h"

using namespace gamecheck;

namespace {

DWORD Read(const void* variable)
{
    return *static_cast<const DWORD*>(variable);
}

std::string Qualified(const BindingRow& row)
{
    return std::string(InfoOf(row.module).className) + "::" + std::string(row.name);
}

bool InCopy(const std::string& name)
{
    for (const BindingRow& row : BindingRows) {
        if (Qualified(row) == name)
            return true;
    }
    return false;
}

bool IsModuleClass(const std::string& name)
{
    for (const GameModuleInfo& info : GameModules) {
        if (name.rfind(std::string(info.className) + "::", 0) == 0)
            return true;
    }
    return false;
}

void CompareInChild()
{
    // Loaded first, so that the start-up sequence binds them like a game that uses them.
    LoadLibraryA("D2Gdi.dll");
    LoadLibraryA("D2Glide.dll");
    HMODULE velmora = LoadLibraryA("Velmora.dll");
    if (velmora == nullptr) {
        std::printf("drift: Velmora.dll does not load\n");
        return;
    }
    int compared = 0;
    for (const BindingRow& row : BindingRows) {
        const std::string name = Qualified(row);
        const void* variable = reinterpret_cast<const void*>(GetProcAddress(velmora, name.c_str()));
        const HMODULE module = GetModuleHandleA(std::string(InfoOf(row.module).file).c_str());
        if (variable == nullptr || module == nullptr) {
            std::printf("drift: %s is not exported or its module is not loaded\n", name.c_str());
            continue;
        }
        const DWORD wanted = row.kind == BindingKind::Offset
                                 ? reinterpret_cast<DWORD>(module) + row.value
                                 : reinterpret_cast<DWORD>(GetProcAddress(
                                       module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(row.value))));
        if (Read(variable) != wanted || wanted == 0)
            std::printf("drift: %s holds %08lX, the copy gives %08lX\n", name.c_str(),
                        static_cast<unsigned long>(Read(variable)), static_cast<unsigned long>(wanted));
        ++compared;
    }

    // Every other exported variable of a module class is an adapter, into Velmora's own image.
    const PeImage image = ReadPeFile(GameBuildDir() + "\\Velmora.dll");
    const DWORD base = reinterpret_cast<DWORD>(velmora);
    const PeExports exports = ReadExports(image);
    int adapters = 0;
    for (const PeExportName& entry : exports.names) {
        const std::optional<std::uint32_t> rva = ExportedAt(exports, entry.ordinal);
        const PeSection* section = rva ? SectionOf(image, *rva) : nullptr;
        if (!IsModuleClass(entry.name) || section == nullptr || section->executable() || InCopy(entry.name))
            continue;
        const DWORD value = Read(reinterpret_cast<const void*>(base + *rva));
        if (value >= base && value < base + image.sizeOfImage)
            ++adapters;
        else
            std::printf("drift: %s is bound but not in the copy\n", entry.name.c_str());
    }
    std::printf("compared %d adapters %d\n", compared, adapters);
    std::fflush(stdout);
}

}  // namespace

TEST(BoundVariables, EveryRowOfTheCopyIsWhatThePluginBinds)
{
    const ChildResult result = RunChild("compare", CompareInChild);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.find("drift:"), std::string::npos) << result.output;
    // The adapters: 7 of D2Client, 5 of D2Common, 15 of D2Game.
    const std::string counts = "compared " + std::to_string(BindingRows.size()) + " adapters 27";
    EXPECT_NE(result.output.find(counts), std::string::npos) << result.output;
}
