#pragma once
// Game.exe started with the plug-in loaded into it before any of the game's own code runs.
#include <string>

struct GameLaunch {
    std::wstring folder;     // the game folder: Game.exe's folder and its working directory
    std::wstring game;       // full path of Game.exe
    std::wstring plugin;     // full path of the plug-in file
    std::wstring arguments;  // the game's own arguments, as typed
};

struct LaunchOutcome {
    int exitCode = 0;      // the game's exit code, or the launcher's failure code
    std::wstring failure;  // not empty: the sentence that says what failed
};

// The launcher's own failure codes (a game's exit code passes through as it is).
enum LaunchFailure : int {
    FailCommandLine = 2,
    FailNoGame = 3,
    FailPluginMissing = 4,
    FailNotLibrary32 = 5,
    FailNotLoaded = 6,   // the game could not be started, or the plug-in not loaded into it
    FailGameEnded = 7,   // the game ended during the load, not by the plug-in's own stop
};

// Starts the game, loads the plug-in, lets the game run and waits for its end.
LaunchOutcome RunGameWithPlugin(const GameLaunch& launch);
