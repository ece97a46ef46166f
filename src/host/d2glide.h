#pragma once
// D2Glide.dll: the Glide renderer.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Glide {
public:
    static void Init();

    static DWORD* WindowWidth;
    static DWORD* WindowHeight;
    static DWORD* SpritesInited;

private:
    static void SetFunctions();
};
