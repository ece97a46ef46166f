/* standin.dll's entry: the hooks go in before any other module or test code runs. */
#include "control.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        sd_records_init();
        sd_net_init();
        sd_world_init();
        standin_install_hooks();
    }
    return TRUE;
}
