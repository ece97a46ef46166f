#include "game_process.h"

#include <windows.h>

namespace {

std::wstring Hex(DWORD value)
{
    wchar_t text[16];
    wsprintfW(text, L"0x%08lX", value);
    return text;
}

std::wstring FileName(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// The exit codes with which the plug-in itself ends a game during its start-up (after its message box,
// or silently for a game module that cannot be loaded): the game's own exit, passed through.
bool PluginStopCode(DWORD code) { return code == 0 || code == 1 || code == 0xFFFFFFFFu; }

// LoadLibraryW's result as the thread's exit code: a module's address is 64 KiB aligned, so a code
// that is not (0, or the exit code a process end gave the thread) means no module was loaded.
bool ModuleAddress(DWORD code) { return code != 0 && (code & 0xFFFF) == 0; }

struct Game {
    PROCESS_INFORMATION pi{};
    ~Game()
    {
        if (pi.hThread) CloseHandle(pi.hThread);
        if (pi.hProcess) CloseHandle(pi.hProcess);
    }
    // A failed launch leaves nothing running.
    LaunchOutcome Stop(LaunchFailure code, const std::wstring& sentence)
    {
        TerminateProcess(pi.hProcess, static_cast<UINT>(code));
        WaitForSingleObject(pi.hProcess, INFINITE);
        return {code, sentence};
    }
};

}  // namespace

LaunchOutcome RunGameWithPlugin(const GameLaunch& launch)
{
    const std::wstring plugin = FileName(launch.plugin);
    std::wstring commandLine = L"\"" + launch.game + L"\"";
    if (!launch.arguments.empty()) commandLine += L" " + launch.arguments;

    // The game gets the launcher's standard handles (a console or the files a script redirected to).
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);

    // Suspended: the main thread has not run any of Game.exe's code yet, so the plug-in's start-up comes
    // first and binds (loading them where needed) the very modules the game then finds already loaded.
    Game game;
    if (!CreateProcessW(launch.game.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        launch.folder.c_str(), &si, &game.pi))
        return {FailNotLoaded, L"Game.exe could not be started (Windows error " + std::to_wstring(GetLastError()) + L")."};

    // The plug-in's full path, in the game's memory, is LoadLibraryW's argument.
    const SIZE_T bytes = (launch.plugin.size() + 1) * sizeof(wchar_t);
    void* remotePath = VirtualAllocEx(game.pi.hProcess, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remotePath || !WriteProcessMemory(game.pi.hProcess, remotePath, launch.plugin.c_str(), bytes, nullptr))
        return game.Stop(FailNotLoaded, L"The path of " + plugin + L" could not be written into the game (Windows error " +
                                            std::to_wstring(GetLastError()) + L").");

    // kernel32.dll lies at the same address in every 32-bit process of a Windows session, so the
    // launcher's own LoadLibraryW is the game's too: a thread started there loads the plug-in.
    auto* loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE loader = CreateRemoteThread(game.pi.hProcess, nullptr, 0, loadLibrary, remotePath, 0, nullptr);
    if (!loader)
        return game.Stop(FailNotLoaded, L"No thread could be started in the game to load " + plugin + L" (Windows error " +
                                            std::to_wstring(GetLastError()) + L").");
    // The plug-in's whole start-up runs inside LoadLibraryW; a box it shows keeps it waiting there.
    WaitForSingleObject(loader, INFINITE);
    DWORD loaded = 0;
    GetExitCodeThread(loader, &loaded);
    CloseHandle(loader);

    if (!ModuleAddress(loaded)) {
        // Either the process is ending (the plug-in stopped it, or something crashed) or the load failed.
        if (WaitForSingleObject(game.pi.hProcess, 5000) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(game.pi.hProcess, &code);
            if (PluginStopCode(code)) return {static_cast<int>(code), L""};
            return {FailGameEnded, L"The game ended while " + plugin + L" was loading (exit code " + Hex(code) + L")."};
        }
        return game.Stop(FailNotLoaded, plugin + L" could not be loaded into the game (a library it needs may be missing).");
    }
    VirtualFreeEx(game.pi.hProcess, remotePath, 0, MEM_RELEASE);

    // The plug-in is in: now the game runs, and its end is the launcher's.
    ResumeThread(game.pi.hThread);
    WaitForSingleObject(game.pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(game.pi.hProcess, &code);
    return {static_cast<int>(code), L""};
}
