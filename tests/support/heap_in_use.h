#pragma once
// Bytes in use on every heap of the process, for the tests and proofs that find memory kept after work
// that should free all it took. Header only: the proofs include it without the test support library.
#include <windows.h>

#include <cstdint>

inline std::uint64_t HeapInUse()
{
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    std::uint64_t used = 0;
    for (DWORD i = 0; i < n && i < 64; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return used;
}
