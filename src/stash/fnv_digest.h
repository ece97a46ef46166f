#pragma once
// FNV-1a, 32 bits: how the stash's files tell one another apart (it guards against no one).
#include <cstddef>
#include <cstdint>

// The digest of size bytes, those from skipFrom to skipTo (not included) taken as zero: a file's own
// changing field (a record naming its pair, a change count) left out of what it is compared by.
inline std::uint32_t Fnv1aDigest(const std::uint8_t* data, std::size_t size, std::size_t skipFrom = 0,
                                 std::size_t skipTo = 0)
{
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        sum = (sum ^ (i >= skipFrom && i < skipTo ? 0 : data[i])) * 16777619u;
    return sum;
}
