// velmora-stash: the player's tool for the stash files (velmora-stash --help).
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return stash_tool::RunStashTool(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stay first to be reached.
        std::cerr << "Not enough memory for this file; nothing was changed.\n";
    } catch (const std::exception& e) {
        std::cerr << "velmora-stash stopped: " << e.what() << "; nothing was changed.\n";
    }
    // Both handlers fall through to here, so a caught failure ends with this exit code.
    return stash_tool::ExitUnreadable;
}
