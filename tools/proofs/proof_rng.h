#pragma once
// The proofs' pseudo-random generator (splitmix64): the same streams on every machine, so a run and its
// failures can be played again from its sequence number.
#include <cstddef>
#include <cstdint>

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
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
    void Fill(std::uint8_t* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = Byte();
    }
};
