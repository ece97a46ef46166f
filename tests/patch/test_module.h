#pragma once
// The tests' own module D2MCPCLIENT.dll (tests/patch/module): PatchRecord module index 13, with 256
// known bytes at its export PatchArea (ordinal 10005) inside its code section.
#include <windows.h>

#include <array>
#include <cstring>

constexpr DWORD TestModuleIndex = 13;  // "D2MCPCLIENT.dll" in PatchModuleNames
constexpr const char* TestModuleName = "D2MCPCLIENT.dll";
constexpr DWORD PatchAreaOrdinal = 10005;

// The bytes PatchArea holds when the module is loaded: (i * 37 + 11) mod 256.
inline BYTE PatchAreaByte(DWORD i)
{
    return static_cast<BYTE>(i * 37 + 11);
}

inline HMODULE TestModule()
{
    return LoadLibraryA(TestModuleName);
}

inline BYTE* PatchArea()
{
    return reinterpret_cast<BYTE*>(GetProcAddress(TestModule(), "PatchArea"));
}

inline int PatchAreaOffset(DWORD at = 0)
{
    return static_cast<int>(reinterpret_cast<DWORD>(PatchArea() + at) - reinterpret_cast<DWORD>(TestModule()));
}

// Puts PatchArea back to its load-time bytes.
inline void RestorePatchArea()
{
    BYTE* area = PatchArea();
    DWORD previous;
    VirtualProtect(area, 256, PAGE_EXECUTE_READWRITE, &previous);
    for (DWORD i = 0; i < 256; ++i)
        area[i] = PatchAreaByte(i);
    VirtualProtect(area, 256, previous, &previous);
}
