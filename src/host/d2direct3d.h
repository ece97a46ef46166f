#pragma once
// D2Direct3D.dll: the Direct3D renderer.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Direct3D {
public:
    static void Init();

    static DWORD* WindowWidth;
    static DWORD* WindowHeight;

private:
    static void SetFunctions();
};
