#pragma once
// D2gfx.dll: the graphics front end.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Gfx {
public:
    static void Init();

    static DWORD (__stdcall* D2GetResolution)();
    static void (__stdcall* D2DrawLine)(int x1, int y1, int x2, int y2, DWORD colour, DWORD alpha);
    static void (__stdcall* D2FillArea)(DWORD x1, DWORD y1, DWORD x2, DWORD y2, DWORD colour, DWORD mode);
    static void (__stdcall* D2DrawImage)(sDrawImageInfo* info, DWORD x, DWORD y, DWORD colour, DWORD mode,
            BYTE* palette);
    static void (__stdcall* D2DrawVerticalCropImage)(sDrawImageInfo* info, int x, int y, DWORD, int, int);
    static DWORD* RenderMode;  // the video mode the game runs in (the public tables' VideoMode)
    static DWORD* WindowWidth;
    static DWORD* WindowHeight;

private:
    static void SetFunctions();
};
