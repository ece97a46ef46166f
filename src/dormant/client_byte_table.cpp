/*
 * Turns table entries into byte writes: each offset is relative to D2Client's load address, so the
 * cursor is set anew for every entry and the offsets need not be contiguous.
 */
#include "dormant/client_byte_table.h"

#include <windows.h>

#include "host/installers.h"
#include "patch/memory.h"
#include "dormant/client_byte_sites.h"

void ApplyClientBytePatches()
{
    const DWORD client = reinterpret_cast<DWORD>(GetModuleHandleA("D2Client.dll"));
    if (client == 0) {
        MessageBoxA(nullptr, "Error: D2Client.dll not found!", "Memory Warning", MB_ICONWARNING);
        return;
    }
    for (const SiteChange& change : client_byte_sites::Changes) {
        Memory::SetCursor(client + change.offset);
        Memory::ChangeByte(static_cast<BYTE>(change.expected), static_cast<BYTE>(change.written));
    }
}
