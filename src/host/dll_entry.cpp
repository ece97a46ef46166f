// The library entry point: Windows calls it on every process and thread notification. Velmora.dll and
// VelmoraDormant.dll build this same file; only their table of chosen dormant installers differs.
#include <windows.h>

#include "chosen_installers.h"  // made per library at configure time
#include "host/startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    OnLibraryNotification(reason, ChosenDormantInstallers);
    return TRUE;
}
