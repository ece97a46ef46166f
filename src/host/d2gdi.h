#pragma once
// D2Gdi.dll: the GDI renderer.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Gdi {
public:
    static void Init();

    static DWORD* ForegroundRenderWidth;

private:
    static void SetFunctions();
};
