#pragma once
// Process-wide memory of the save-image transfers, counted: the records outlive any one game, and the
// count is what a client makes the server hold.
#include "host/modules.h"

struct HeldMemory {
    const char* source;  // the module name in Fog's reports
    DWORD bytes = 0;

    void* Allocate(DWORD size)
    {
        void* memory = Fog::D2FogMemAlloc(size, source, __LINE__, 0);
        if (memory)
            bytes += size;
        return memory;
    }
    void Release(void* memory, DWORD size)
    {
        if (!memory)
            return;
        bytes -= size;
        Fog::D2FogMemDeAlloc(memory, source, __LINE__, 0);
    }
};
