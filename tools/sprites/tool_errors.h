// The two kinds of failure the sprite tools tell apart by exit code.
#pragma once

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace sprites {

// A wrong command line: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that cannot be read, written or understood: exit code 1. dc6::FormatError counts as this too.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Runs a tool's main work and turns its failures into one line on stderr and the matching exit code.
inline int RunTool(const char* name, int (*run)(int, char**), int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s (see --help)\n", name, e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return kExitBadInput;
    }
}

}  // namespace sprites
