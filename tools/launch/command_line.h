#pragma once
// The launcher's own part of its command line and the rest, which goes to Game.exe untouched.
#include <string>

struct LaunchOptions {
    std::wstring plugin = L"Velmora.dll";  // --plugin FILE
    bool help = false;                     // --help
    std::wstring error;                    // not empty: the command line is wrong
    std::wstring gameArguments;            // the raw text after the launcher's options, as it was typed
};

// Reads a whole command line as GetCommandLineW gives it: the program name, then the launcher's options
// (--plugin FILE, --help, -- to end them), then everything else.
LaunchOptions ParseCommandLine(const wchar_t* commandLine);
