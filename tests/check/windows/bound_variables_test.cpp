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
#include "loaded_plugin.h"
#include "game_files.h"
#include "game_modules.h"

using namespace gamecheck;

namespace {

void CompareInChild()
{
    HMODULE velmora = LoadPluginWithRenderers();
    if (velmora == nullptr) {
        std::printf("drift: Velmora.dll does not load\n");
        return;
    }
    int modules = 0;
    for (const ModuleRows& bound : BoundModules) {
        const GameModuleInfo& info = InfoOf(bound.module);
        std::string file, why;
        HMODULE handle = nullptr;
        if (!BoundModuleOf(velmora, info.className, file, handle, why)) {
            std::printf("drift: %s\n", why.c_str());
            continue;
        }
        if (LowerCase(file) != LowerCase(info.file) || handle != GetModuleHandleA(std::string(info.file).c_str()))
            std::printf("drift: %s binds %s, the checker reads %s\n", std::string(info.className).c_str(),
                        file.c_str(), std::string(info.file).c_str());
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
