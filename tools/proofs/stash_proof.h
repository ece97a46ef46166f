#pragma once
// Ground shared by the stash's proofs: a fixed pseudo-random generator, failures printed for the first
// few, and counts printed at the end.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "proof_rng.h"

namespace stashproof {

using Rng = ::Rng;

inline std::uint64_t Failures = 0;
inline void Fail(const std::string& what)
{
    if (++Failures <= 25)
        std::printf("FAIL: %s\n", what.c_str());
}

// Seconds from the performance counter, for the time per message the proofs print.
inline double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace stashproof
