#pragma once
// Fog.dll: the game's memory, assertion and file services.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class Fog {
public:
    static void Init();

    static void (__fastcall* D2FogAssert)(const char* message, const char* file, DWORD line);
    static void* (__fastcall* D2FogMemAlloc)(DWORD size, const char* file, DWORD line, DWORD);
    static void* (__fastcall* D2FogMemDeAlloc)(void* memory, const char* file, DWORD line, DWORD);
    static void* (__fastcall* D2AllocMem)(void* pool, DWORD size, const char* file, DWORD line, DWORD);
    static void (__fastcall* D2FreeMem)(void* pool, void* memory, const char* file, DWORD line, DWORD);
    static DWORD (__fastcall* D2FogGetSavePath)(char* buffer, DWORD size);
    static void (__stdcall* D2EncodeValue)(saveBitField* bits, DWORD value, DWORD bitCount);
    static DWORD (__stdcall* D2DecodeValue)(saveBitField* bits, DWORD bitCount);
    static void (__stdcall* D2Fog10212)(DWORD);
    static DWORD (__stdcall* D2GetInstructionPointer)();

    // Velmora's own assertion report (src/messages): box "Assert Error", exit code 1 when failed.
    static void D2Assert(int failed, const char* message, const char* file, unsigned line);

private:
    static void SetFunctions();
};
