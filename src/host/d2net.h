#pragma once
// D2Net.dll: the network layer.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Net {
public:
    static void Init();

    static DWORD (__stdcall* D2NetSendPacketToClient)(DWORD, DWORD clientId, const void* data, DWORD length);
    static DWORD (__stdcall* D2SendToServer)(DWORD length, DWORD, const void* data);

private:
    static void SetFunctions();
};
