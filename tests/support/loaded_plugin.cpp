/*
 * Loads the plug-in into the test's own process and compares the module it says it is bound to
 * with the one Windows has loaded.
 */
#include "loaded_plugin.h"

HMODULE LoadPluginWithRenderers()
{
    LoadLibraryA("D2Gdi.dll");
    LoadLibraryA("D2Glide.dll");
    return LoadLibraryA("Velmora.dll");
}

bool BoundModuleOf(HMODULE plugin, std::string_view className, std::string& file, HMODULE& module,
                   std::string& why)
{
    const std::string library = "Library<" + std::string(className) + ">::";
    // GetProcAddress gives the address of the exported variable, not its value, hence the extra
    // pointer level.
    const auto* name = reinterpret_cast<const char* const*>(GetProcAddress(plugin, (library + "Name").c_str()));
    const auto* offset = reinterpret_cast<const DWORD*>(GetProcAddress(plugin, (library + "Offset").c_str()));
    if (name == nullptr || offset == nullptr || *name == nullptr) {
        why = library + "Name or Offset is not exported, or names no module";
        return false;
    }
    file = *name;
    module = GetModuleHandleA(*name);
    // An HMODULE is the module's load address, so the two can be compared as numbers.
    if (module == nullptr || *offset != reinterpret_cast<DWORD>(module)) {
        why = std::string(className) + " is not bound to its loaded module " + file;
        return false;
    }
    return true;
}
