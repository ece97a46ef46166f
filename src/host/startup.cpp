#include "host/startup.h"

#include <windows.h>

#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"

std::uint8_t ShowDamageNumbers = 1;
std::int32_t ShowAnimatedOrbs = 1;
std::int32_t ActiveMultiPageStash = 1;
std::int32_t ShowItemRestrictions = 1;
std::uint8_t AnimatedImageActive = 1;
std::int32_t ItemTypeRulesActive = 1;
std::int32_t ItemUseHandlersActive = 1;
std::int32_t ValueFloorPatchActive = 1;

std::int32_t D2GdiLoaded = 0;
std::int32_t D2GlideLoaded = 0;

namespace {

// The modules bound on every notification, in binding order; the renderers D2Gdi and D2Glide follow
// only when the game has loaded them itself.
struct BoundModule {
    void (*init)();
    void (*hook)();
    void (*unhook)();
};

template <class T>
constexpr BoundModule Module()
{
    return {&T::Init, &Library<T>::HookLibrary, &Library<T>::UnhookLibrary};
}

constexpr BoundModule AlwaysBound[] = {
    Module<D2Client>(), Module<D2Game>(), Module<D2Common>(), Module<D2Lang>(),     Module<D2Gfx>(),
    Module<D2Net>(),    Module<D2Win>(),  Module<Fog>(),      Module<D2Cmp>(),      Module<Storm>(),
    Module<D2Launch>(), Module<D2DDraw>(), Module<D2Direct3D>(),
};

}  // namespace

void InitializeModules()
{
    for (const BoundModule& module : AlwaysBound)
        module.init();
    if (GetModuleHandleA("D2Gdi") != nullptr) {
        D2Gdi::Init();
        D2GdiLoaded = 1;
    }
    if (GetModuleHandleA("D2Glide") != nullptr) {
        D2Glide::Init();
        D2GlideLoaded = 1;
    }
}

void OpenCodeSections()
{
    for (const BoundModule& module : AlwaysBound)
        module.hook();
    if (D2GdiLoaded)
        Library<D2Gdi>::HookLibrary();
    if (D2GlideLoaded)
        Library<D2Glide>::HookLibrary();
}

void RestoreCodeSections()
{
    for (const BoundModule& module : AlwaysBound)
        module.unhook();
    if (D2GdiLoaded)
        Library<D2Gdi>::UnhookLibrary();
    if (D2GlideLoaded)
        Library<D2Glide>::UnhookLibrary();
}

void OnLibraryNotification(std::uint32_t reason, std::span<const Installer> dormant)
{
    // Every notification refreshes the bindings, so threads started later see the same addresses.
    InitializeModules();
    if (reason == DLL_PROCESS_ATTACH) {
        OpenCodeSections();
        InstallInterfaceHooks();
        InstallOrbs();
        ApplyStartupRecords();
        InstallItemRestrictionText();
        // The library's chosen dormant modules, in the order of the installer table.
        for (Installer install : dormant)
            install();
    } else if (reason == DLL_PROCESS_DETACH) {
        StopLaunchClock();
        // The game keeps every change; only its code goes back to execute-read.
        RestoreCodeSections();
    }
}
