/* Plug-in files that go wrong while the launcher loads them: EndingPlugin.dll ends the game from its
 * entry point with a code of its own (77), RefusingPlugin.dll answers the load with FALSE. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
#ifdef PLUGIN_ENDING
    ExitProcess(77);
#endif
    return FALSE;
}
