#include "host/storm.h"

void __cdecl Storm::D2FreeMessage(sWinMessage* message)
{
    // Marks the message as handled before the game releases it.
    auto* fields = reinterpret_cast<DWORD*>(message);
    fields[0x18 / 4] = 1;
    fields[0x1C / 4] = 0;
    D2FreeWinMessage(message);
}
