/* d2server.dll: holds nothing of the game's. A server process has a module of this name loaded, and the
 * plug-in's save-file path rule looks for it; loading this one (Game.exe --load d2server.dll) switches the
 * rule on. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
