#include "dormant/launch_info.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "host/d2client.h"
#include "host/d2launch.h"
#include "host/d2win.h"
#include "host/fog.h"
#include "host/installers.h"
#include "host/startup.h"
#include "messages/d2string.h"
#include "patch/memory.h"
#include "dormant/launch_info_sites.h"
#include "patch/site_changes.h"

std::uint8_t ModVersionColour = 4;
std::uint8_t LaunchInfoColour = 4;

namespace {

constexpr const char kModVersion[] = "1.13c QZ MOD";
constexpr const char kVersionLabel[] = "V. QZ: 2024";
constexpr const char kBuildDate[] = "Apr 11 2025";
constexpr const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr DWORD kClockPeriod = 1000;

// The game's control type, x, y, width, height, then the rest of its template.
DWORD VersionLabelTemplate[12] = {4, 600, 80, 200, 20, 0, 0, 0, 0, 0, 0, 2};
DWORD BuildDateTemplate[12] = {4, 600, 95, 200, 20, 0, 0, 0, 0, 0, 0, 2};
DWORD ClockTemplate[12] = {4, 600, 110, 200, 20, 0, 0, 0, 0, 0, 0, 2};

// The clock's state: touched only on the thread that started it, inside its message loop.
void* ClockBox = nullptr;
UINT_PTR ClockTimer = 0;

bool InGame()
{
    return D2Client::ptPlayerClient && *D2Client::ptPlayerClient;
}

void CALLBACK ClockTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (InGame()) {
        KillTimer(nullptr, ClockTimer);
        ClockTimer = 0;
        ClockBox = nullptr;
        return;
    }
    if (ClockBox)
        PrintClockLine(ClockBox);
}

}  // namespace

void InstallLaunchInfo()
{
    // The cursor first, then the module's code opened for writing, then the checked call change.
    Memory::SetCursor(SiteModuleBase(SiteModule::D2Launch) + launch_info_sites::Changes[0].offset);
    Library<D2Launch>::HookLibrary();
    const DWORD targets[] = {LAUNCH_INFO_SITE_TARGETS(SITE_TARGET_ADDRESS)};
    ApplySiteChanges(launch_info_sites::Changes, targets);
}

void __fastcall PrintModVersion(void* box, const char*, DWORD)
{
    D2Win::D2PrintLineOnTextBox(box, kModVersion, ModVersionColour);
}

extern "C" void __fastcall CreateLaunchInfoBoxes(void** children, DWORD* count)
{
    if (InGame())
        return;
    const long long built = ParseBuildDate(kBuildDate);

    void* label = D2Win::D2CreateTextBox(VersionLabelTemplate);
    void* date = D2Win::D2CreateTextBox(BuildDateTemplate);
    void* clock = D2Win::D2CreateTextBox(ClockTemplate);

    if (*count >= LaunchScreenMaxChildren) {
        Fog::D2Assert(1, "sgnNumChildren < MAX_CHILDREN", "D2LaunchInfo", 193);
        return;  // the game's assertion ends the process; should it not, the array is still not overrun
    }
    children[*count] = label;
    *count += 1;

    D2Win::D2PrintLineOnTextBox(label, kVersionLabel, LaunchInfoColour);
    const std::time_t when = static_cast<std::time_t>(built);
    const std::tm* fields = built == -1 ? nullptr : std::localtime(&when);
    if (fields) {
        char line[16] = {};
        std::snprintf(line, sizeof line, "%02d/%02d/%04d", fields->tm_mday, fields->tm_mon + 1,
                      fields->tm_year + 1900);
        D2Win::D2PrintLineOnTextBox(date, line, LaunchInfoColour);
    }
    StartClock(clock);
}

long long ParseBuildDate(const char* text)
{
    // The month word is the first run of non-blanks, read whole (as far as the text goes, never further),
    // then day and year; any other month word is logged as it stands, however long.
    std::string month;
    int day = 0;
    int year = 0;
    const char* rest = text;
    if (text) {
        while (std::isspace(static_cast<unsigned char>(*rest)))
            ++rest;
        const char* end = rest;
        while (*end && !std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        month.assign(rest, end);
        rest = end;
    }
    if (!text || month.empty() || std::sscanf(rest, "%d %d", &day, &year) < 2) {
        WriteVersionLog("Error al analizar la fecha.");
        return -1;
    }
    // Only a whole three-letter abbreviation names a month: "an" or "rMa" are found in the table but are
    // none.
    const char* found = month.size() == 3 ? std::strstr(kMonths, month.c_str()) : nullptr;
    if (!found || (found - kMonths) % 3 != 0) {
        WriteVersionLog(("Mes no encontrado: " + month).c_str());
        return -1;
    }
    std::tm fields = {};
    fields.tm_mon = static_cast<int>((found - kMonths) / 3);
    fields.tm_mday = day;
    fields.tm_year = year - 1900;
    fields.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&fields));
}

void WriteVersionLog(const char* text)
{
    std::FILE* file = std::fopen("patch_version_log.txt", "a");
    if (!file)
        return;
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    if (const std::tm* local = std::localtime(&now))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", local);
    std::fprintf(file, "[%s] %s\n", stamp, text ? text : "");
    std::fclose(file);
}

void PrintClockLine(void* box)
{
    char line[256] = {};
    const std::time_t now = std::time(nullptr);
    if (const std::tm* local = std::localtime(&now))
        std::snprintf(line, sizeof line, "Hora: %02d:%02d:%02d", local->tm_hour, local->tm_min, local->tm_sec);
    D2Win::D2PrintLineOnTextBox(box, line, LaunchInfoColour);
}

void StartClock(void* box)
{
    ClockBox = box;
    PrintClockLine(box);
    if (ClockTimer == 0)
        ClockTimer = SetTimer(nullptr, 0, kClockPeriod, ClockTick);
}

void StopLaunchClock()
{
    // The timer belongs to the thread that started it, which is the game's interface thread; the game
    // frees the library there too.
    if (ClockTimer != 0)
        KillTimer(nullptr, ClockTimer);
    ClockTimer = 0;
    ClockBox = nullptr;
}

void** BindProc(void** out, HMODULE module, const char* name)
{
    if (!name) {
        *out = nullptr;
        return out;
    }
    *out = reinterpret_cast<void*>(GetProcAddress(module, name));
    if (!*out)
        D2String::LogMsg("Bad index fct %d for %08X", static_cast<int>(reinterpret_cast<std::uintptr_t>(name)),
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(module)));
    return out;
}
