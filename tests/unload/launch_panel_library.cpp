// A library of the plug-in's own code that a test loads, opens the launch panel with and frees again:
// the entry point is the plug-in's, so what it does at process detach is what Velmora.dll does.
#include <windows.h>

#include "dormant/launch_info.h"
#include "host/startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    OnLibraryNotification(reason);
    return TRUE;
}

// The launch screen's boxes, as the launch panel's stub makes them: the clock starts on the caller's thread.
extern "C" __declspec(dllexport) void __cdecl OpenLaunchPanel()
{
    static void* children[LaunchScreenMaxChildren + 1] = {};
    DWORD count = 0;
    CreateLaunchInfoBoxes(children, &count);
}
