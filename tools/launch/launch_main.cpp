// velmora-launch [--plugin FILE] [GAME ARGUMENTS...]: starts the Game.exe beside it with the game's own
// arguments unchanged and the plug-in loaded before the game's code runs, waits, and ends with the game's
// exit code. Failures: one sentence (on the console or standard error, or in a box when there is
// neither) and the codes of game_process.h.
#include <windows.h>

#include <string>

#include "command_line.h"
#include "game_process.h"
#include "plugin_file.h"

namespace {

constexpr wchar_t Usage[] =
    L"usage: velmora-launch [--plugin FILE] [GAME ARGUMENTS...]\n"
    L"Starts the Game.exe in velmora-launch.exe's folder with the plug-in FILE (default Velmora.dll; the\n"
    L"variant: --plugin VelmoraDormant.dll) loaded before the game's own code runs. Every other argument\n"
    L"(-w, -direct, ...) goes to Game.exe unchanged; -- ends the launcher's options. Exit code: the game's;\n"
    L"2 a wrong command line, 3 no Game.exe, 4 no plug-in file, 5 not a 32-bit library, 6 not loaded,\n"
    L"7 the game ended during the load.\n";

// A program without a console window: it writes where a script redirected it, else to the console it was
// started from, else into a box (started from a shortcut, a sentence would otherwise be lost).
void Say(const std::wstring& text, bool failure)
{
    HANDLE err = GetStdHandle(failure ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD done = 0;
    if (err && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN) {
        if (GetFileType(err) == FILE_TYPE_CHAR && WriteConsoleW(err, text.c_str(), static_cast<DWORD>(text.size()), &done, nullptr))
            return;
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
        WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            const std::wstring line = L"\n" + text;
            WriteConsoleW(console, line.c_str(), static_cast<DWORD>(line.size()), &done, nullptr);
            CloseHandle(console);
            return;
        }
    }
    MessageBoxW(nullptr, text.c_str(), L"velmora-launch", failure ? MB_ICONERROR : MB_ICONINFORMATION);
}

int Fail(LaunchFailure code, const std::wstring& sentence)
{
    Say(L"velmora-launch: " + sentence + L"\n", true);
    return code;
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(sizeof full / sizeof *full), full, nullptr);
    return n && n < sizeof full / sizeof *full ? std::wstring(full, n) : path;
}

bool Relative(const std::wstring& path)
{
    return !(path.size() >= 2 && path[1] == L':') && !(!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const LaunchOptions options = ParseCommandLine(GetCommandLineW());
    if (!options.error.empty()) return Fail(FailCommandLine, options.error + L".");
    if (options.help) {
        Say(Usage, false);
        return 0;
    }

    // The game folder is the launcher's own: it is placed beside Game.exe.
    wchar_t self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(sizeof self / sizeof *self));
    std::wstring folder(self, n);
    folder.erase(folder.find_last_of(L"\\/"));

    GameLaunch launch;
    launch.folder = folder;
    launch.game = folder + L"\\Game.exe";
    launch.arguments = options.gameArguments;
    // A plain file name is the game folder's file, wherever the launcher was started from.
    launch.plugin = FullPath(Relative(options.plugin) ? folder + L"\\" + options.plugin : options.plugin);

    const DWORD game = GetFileAttributesW(launch.game.c_str());
    if (game == INVALID_FILE_ATTRIBUTES || (game & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(FailNoGame, L"there is no Game.exe beside velmora-launch.exe in " + folder +
                                    L" (put velmora-launch.exe into the Diablo II folder).");
    switch (CheckPluginFile(launch.plugin)) {
    case PluginFileState::Missing:
        return Fail(FailPluginMissing, L"the plug-in file " + launch.plugin + L" does not exist.");
    case PluginFileState::NotLibrary32:
        return Fail(FailNotLibrary32, launch.plugin + L" is not a 32-bit Windows library (DLL), so Game.exe cannot load it.");
    case PluginFileState::Library32:
        break;
    }

    const LaunchOutcome outcome = RunGameWithPlugin(launch);
    if (!outcome.failure.empty()) return Fail(static_cast<LaunchFailure>(outcome.exitCode), outcome.failure);
    return outcome.exitCode;
}
