// The two kinds of failure the sprite tools tell apart by exit code.
#pragma once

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

}  // namespace sprites
