// Starting Game.exe in its folder and waiting for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game_commands.h"

namespace scenario {

struct GameResult {
    int exit_code = 0;
    std::string output;                     // what Game.exe printed (stdout and stderr)
    std::vector<std::string> records;       // the stand-in's record lines, in order
    std::uint32_t plugin_base = 0;          // where the plug-in was loaded; 0 when it was not
    std::uint32_t plugin_size = 0;          // its image size
};

// The commands as a command file of Game.exe: one command a line, a word with blanks in double quotes.
std::string command_file_text(const std::vector<GameCommand>& commands);
// Longest line the stand-in's Game.exe reads from a command file.
inline constexpr std::size_t kCommandLineLimit = 4000;

// Writes the commands to `commands_file` and runs <folder>/Game.exe --record <records_file> --commands
// <commands_file> (through <folder>/velmora-launch.exe --plugin <launcher_plugin> when that is not empty);
// what Game.exe prints goes to `output_file`. Throws RunError when Game.exe cannot be started or does not
// end within `timeout_seconds`.
GameResult run_game(const std::filesystem::path& folder, const std::vector<GameCommand>& commands,
                    const std::filesystem::path& commands_file, const std::filesystem::path& records_file,
                    const std::filesystem::path& output_file, unsigned timeout_seconds,
                    const std::string& launcher_plugin = "");

}  // namespace scenario
