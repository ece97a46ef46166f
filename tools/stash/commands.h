#pragma once
// velmora-stash's commands: list, find, check, salvage, history, restore, unpack, and the help text.
#include <ostream>
#include <string>
#include <vector>

namespace stash_tool {

constexpr int ExitGood = 0;
constexpr int ExitDamaged = 1;     // check: faults found; salvage: parts dropped
constexpr int ExitUnreadable = 2;  // a file missing, a folder, a foreign or unreadable file, a refused command

// args without the program's name. Writes what it finds to out, errors and progress to err.
int RunStashTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace stash_tool
