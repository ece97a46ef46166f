/*
 * Turns the file version of Game.exe into a small index kept in GameVersion. GetGameVersionIndex
 * runs the detection while that variable still holds -1, and GetGameVersionName goes through the
 * same index, so neither needs a set-up call. An unreadable version arrives as empty text and
 * takes the same path as an unsupported one: a message box, then the end of the process.
 */
#include "patch/game_version.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int GameVersion = -1;

int GetGameVersionIndex()
{
    if (GameVersion == -1)
        DetectGameVersion();
    return GameVersion;
}

void DetectGameVersion()
{
    std::string version = GetGameFileVersion();
    if (version == "1.0.13.60") {
        GameVersion = 0;
    } else if (version == "1.0.13.64") {
        GameVersion = 1;
    } else {
        GameVersion = -1;
        MessageBoxA(nullptr, "Game version not detected or is unsupported!", "Failed to Detect Game Version", MB_OK);
        std::exit(0);
    }
}

std::string GetGameFileVersion()
{
    // A bare file name: found where Windows finds one, normally the game's own folder.
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA("Game.exe", &handle);
    if (size == 0)
        return {};

    std::vector<BYTE> buffer(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The path "\" asks for the fixed-size root block. The info pointer leads into buffer, so it
    // may be used only while buffer lives.
    if (!GetFileVersionInfoA("Game.exe", handle, size, buffer.data()) ||
        !VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&info), &length) || length == 0 ||
        info->dwSignature != 0xFEEF04BD)
        return {};

    char text[260];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(HIWORD(info->dwFileVersionMS)),
                  static_cast<int>(LOWORD(info->dwFileVersionMS)), static_cast<int>(HIWORD(info->dwFileVersionLS)),
                  static_cast<int>(LOWORD(info->dwFileVersionLS)));
    return text;
}

const char* GetGameVersionName()
{
    switch (GetGameVersionIndex()) {
    case 0:
        return "1.13c";
    case 1:
        return "1.13d";
    default:
        return "unknown";
    }
}
