/* standin.dll's entry: the hooks go in before any other module or test code runs. */
#include "control.h"

#include <shellapi.h>
#include <string.h>

/* Game.exe's --record FILE takes effect as the process starts: a plug-in that a launcher loads before
 * Game.exe's own code runs is recorded from its first call, even when it ends the process there. */
static void record_file_from_command_line(void)
{
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, exe, MAX_PATH);
    const wchar_t* name = exe + n;
    while (name > exe && name[-1] != L'\\' && name[-1] != L'/') --name;
    if (n == 0 || _wcsicmp(name, L"Game.exe") != 0) return;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return;
    for (int i = 1; i + 1 < argc; ++i) {
        if (wcscmp(argv[i], L"--record") != 0) continue;
        char path[MAX_PATH * 2];
        if (WideCharToMultiByte(CP_ACP, 0, argv[i + 1], -1, path, sizeof path, NULL, NULL) > 0) standin_set_record_file(path);
        break;
    }
    LocalFree(argv);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        sd_records_init();
        record_file_from_command_line();
        sd_net_init();
        sd_world_init();
        standin_install_hooks();
    }
    return TRUE;
}
