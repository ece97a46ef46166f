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
    std::uint32_t plugin_base = 0;          // where Velmora.dll was loaded; 0 when it was not
    std::uint32_t plugin_size = 0;          // its image size
};

// One command line for CreateProcess, each word quoted as the C runtime splits it again.
std::string command_line(const std::string& program, const std::vector<std::string>& words);

// Runs <folder>/Game.exe --record <records file> followed by the commands; the records and the output
// are kept in `records_file` and `output_file`. Throws RunError when Game.exe cannot be started or does
// not end within `timeout_seconds`.
GameResult run_game(const std::filesystem::path& folder, const std::vector<GameCommand>& commands,
                    const std::filesystem::path& records_file, const std::filesystem::path& output_file,
                    unsigned timeout_seconds);

}  // namespace scenario
