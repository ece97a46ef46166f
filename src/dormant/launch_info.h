#pragma once
// Dormant: the launch screens' mod identity. The game's version line becomes "1.13c QZ MOD"; an entry
// stub (placed by no installer) would add three text boxes with the mod's version label, the library's
// build date and a clock. Built complete; the start-up sequence does not call InstallLaunchInfo.
#include <windows.h>

#include <cstdint>

extern std::uint8_t ModVersionColour;  // 4: the colour of "1.13c QZ MOD"
extern std::uint8_t LaunchInfoColour;  // 4: the colour of the three boxes' lines

// The launch screen's control array holds at most this many children (the game's limit).
inline constexpr DWORD LaunchScreenMaxChildren = 40;

// Redirects the launch screen's call at D2Launch+0x1813B (of the game's print at +0x98CE) to
// PrintModVersion.
void InstallLaunchInfo();

// Takes the place of the game's version-line print: prints "1.13c QZ MOD" into the box with
// ModVersionColour, dropping the game's text and colour.
void __fastcall PrintModVersion(void* box, const char* text, DWORD colour);

// In place of a call of D2Win::D2CreateTextBox (template in ecx) in the launch screen's code: reads the
// addresses of the child array (at R + 9) and of its count (at R + 2) from the code at its return address
// R, creates the three boxes, then creates the game's box and returns its result to R (launch_info_stub.S).
extern "C" void LaunchInfoStub();

// Outside a game: the three boxes, the version label entered in the child array (the game's assertion
// report when it is full), the label and the build date printed, the clock started.
extern "C" void __fastcall CreateLaunchInfoBoxes(void** children, DWORD* count);

// "Mon D YYYY" to the calendar time of that local midnight, or -1 (logged to patch_version_log.txt).
long long ParseBuildDate(const char* text);

// One line "[YYYY-MM-DD HH:MM:SS] text" appended to patch_version_log.txt in the current directory.
void WriteVersionLog(const char* text);

// "Hora: HH:MM:SS" of the local time into the box.
void PrintClockLine(void* box);

// The clock: prints into `box` now and then once a second on the thread that calls it (the game's
// interface thread, whose message loop runs the timer), so no other thread ever touches the game's
// interface. One clock per process: a later call moves it to the new box. It stops once a character is
// in a game, where the launch screens and their boxes are gone.
// StopLaunchClock (host/startup.h) ends it at process detach.
void StartClock(void* box);

// The address of a module's function by name or ordinal into *out (null for a null name; a name the
// module lacks is logged to the load log). Returns out.
void** BindProc(void** out, HMODULE module, const char* name);
