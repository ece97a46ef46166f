#pragma once
// Ground shared by the stash's proofs: a fixed pseudo-random generator, failures printed for the first
// few, and counts printed at the end.
#include <cstdint>
#include <cstdio>
#include <string>

namespace stashproof {

// splitmix64: the same streams on every machine.
struct Rng {
    std::uint64_t state;
    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint32_t Below(std::uint32_t n) { return n ? static_cast<std::uint32_t>(Next() % n) : 0; }
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }
};

inline std::uint64_t Failures = 0;
inline void Fail(const std::string& what)
{
    if (++Failures <= 25)
        std::printf("FAIL: %s\n", what.c_str());
}

}  // namespace stashproof
