#pragma once
// D2DDraw.dll: the DirectDraw renderer.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2DDraw {
public:
    static void Init();

    static DWORD* WindowHeight;

private:
    static void SetFunctions();
};
