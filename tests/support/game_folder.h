#pragma once
// A fresh stand-in game folder under the build tree, and Game.exe run there with commands (the command
// language is in standin/README.md): the exit code, message boxes, recorded calls, after-site verdicts,
// code changes and what Game.exe printed.
#include <string>
#include <vector>

#include "records.h"

struct GameFolderOptions {
    std::string version = "1.0.13.60";  // Game.exe's file version; "" for a Game.exe without version block
    std::vector<std::string> without;   // module files left out of the folder ("D2Net.dll")
    bool plugin = true;                 // copy the plug-in
    std::string pluginFile = "Velmora.dll";  // which build of it: Velmora.dll or VelmoraDormant.dll
    bool sprites = true;                // copy the build's sprite files (the Sources folder of the game build)
    std::vector<std::string> withoutSprites;  // sprite files left out ("Sources\WR_PATH\Orb\LifeOrb.dc6")
    bool launcher = false;              // copy velmora-launch.exe beside Game.exe
};

struct GameRun {
    int exitCode = -999;
    std::vector<MessageBoxCall> boxes;
    std::vector<RecordedCall> calls;
    std::vector<Verdict> verdicts;
    std::vector<Observation> observations;
    std::vector<NetMessage> messages;
    std::vector<CodeChange> changes;  // the last code-change report (--report-changes, --startup-report, --unload)
    bool exitHandlersRan = false;     // the process ended through the C runtime's exit: its handlers ran
    std::string output;

    std::vector<RecordedCall> callsTo(const std::string& routine) const;
    bool printed(const std::string& line) const;  // output holds this exact line
};

// Makes (or empties and refills) build/test-games/<name>; returns its path. Game.exe's cell-file loader
// reads the sprite files there, so without them the interface load ends the plug-in's way.
std::string MakeGameFolder(const std::string& name, const GameFolderOptions& options = {});
// A game folder without the plug-in: runs in it show the game's own code.
std::string BareGameFolder(const std::string& name);
// Runs Game.exe in the folder with the commands; the record file goes into the folder.
GameRun RunGame(const std::string& folder, const std::vector<std::string>& commands);
// Runs the folder's velmora-launch.exe: its own options (command-line text), then Game.exe's --launched,
// the record file, the commands (each quoted) and rawTail as it is written.
GameRun RunLauncher(const std::string& folder, const std::string& launcherOptions,
                    const std::vector<std::string>& commands, const std::string& rawTail = "");
// Both in one.
GameRun RunGameIn(const std::string& name, const std::vector<std::string>& commands, const GameFolderOptions& options = {});

// Sets the file version of an executable copy in its fixed version information (and in its version text,
// when it is as long): "1.0.13.64". False when the file has no version block.
bool SetFileVersion(const std::string& exePath, const std::string& version);
// The directory of the built stand-in game (where the test programs are).
std::string GameBuildDir();
