#pragma once
// D2Cmp.dll: image decoding.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Cmp {
public:
    static void Init();

    static int (__stdcall* VD2FreeImage)(void* cellFile);

private:
    static void SetFunctions();
};
