// The library entry point: Windows calls it on every process and thread notification.
#include <windows.h>

#include "host/startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    OnLibraryNotification(reason);
    return TRUE;
}
