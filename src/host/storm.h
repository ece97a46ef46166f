#pragma once
// Storm.dll: archive and window-message services.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class Storm {
public:
    static void Init();

    static DWORD (__stdcall* D2StormMPQOpenFile)(DWORD mpq, const char* name, DWORD scope, void** file);
    static void (__stdcall* D2Storm503)(DWORD, DWORD, DWORD);
    static DWORD (__stdcall* D2FreeWinMessage)(sWinMessage* message);

    // Marks the message handled and releases it through the game.
    static void __cdecl D2FreeMessage(sWinMessage* message);

private:
    static void SetFunctions();
};
