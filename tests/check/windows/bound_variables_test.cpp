// The checker's modules against what the plug-in binds: Velmora.dll is loaded into a child process beside
// the stand-in modules (its start-up binds them all, the renderers included). For every game module the
// checker reads bindings of, the plug-in's module class must have bound the file the checker reads, at its
// load address, and each of the checker's bindings of that module must be exported under the class's name.
// tests/host compares the values of those variables with the rows.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "binding_rows.h"
#include "child.h"
#include "game_files.h"
#include "game_modules.h"

using namespace gamecheck;

namespace {

void CompareInChild()
{
    LoadLibraryA("D2Gdi.dll");
    LoadLibraryA("D2Glide.dll");
    HMODULE velmora = LoadLibraryA("Velmora.dll");
    if (velmora == nullptr) {
        std::printf("drift: Velmora.dll does not load\n");
        return;
    }
    int modules = 0;
    for (const ModuleRows& bound : BoundModules) {
        const GameModuleInfo& info = InfoOf(bound.module);
        const std::string library = "Library<" + std::string(info.className) + ">::";
        const auto* name = reinterpret_cast<const char* const*>(GetProcAddress(velmora, (library + "Name").c_str()));
        const auto* offset = reinterpret_cast<const DWORD*>(GetProcAddress(velmora, (library + "Offset").c_str()));
        const HMODULE handle = GetModuleHandleA(std::string(info.file).c_str());
        if (name == nullptr || offset == nullptr || *name == nullptr) {
            std::printf("drift: %s has no bound module name\n", library.c_str());
            continue;
        }
        if (LowerCase(*name) != LowerCase(info.file) || handle == nullptr || *offset != reinterpret_cast<DWORD>(handle))
            std::printf("drift: %s binds %s, the checker reads %s\n", std::string(info.className).c_str(), *name,
                        std::string(info.file).c_str());
        for (const GameBinding& binding : GameBindings) {
            const std::string qualified = std::string(info.className) + "::" + std::string(binding.name);
            if (binding.module == bound.module && GetProcAddress(velmora, qualified.c_str()) == nullptr)
                std::printf("drift: %s is not exported\n", qualified.c_str());
        }
        ++modules;
    }
    std::printf("modules %d\n", modules);
    std::fflush(stdout);
}

}  // namespace

TEST(BoundVariables, EachModuleOfTheCheckerIsTheFileThePluginBinds)
{
    const ChildResult result = RunChild("compare", CompareInChild);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.find("drift:"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("modules " + std::to_string(std::size(BoundModules))), std::string::npos)
        << result.output;
}
