/*
 * Declares the routines of D2Win.dll as static function pointers, null until Init binds them.
 */
#pragma once
// D2Win.dll: text, fonts and cell files of the interface.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Win {
public:
    static void Init();

    static DWORD (__fastcall* D2GetPixelLen)(const wchar_t* text);
    // On 32-bit x86, __fastcall passes the first two arguments that fit in a DWORD in ECX and EDX
    // and the rest on the stack: here text and x go in registers, while y, colour and mode take 12
    // stack bytes that the callee removes.
    static void (__fastcall* D2PrintPopup)(const wchar_t* text, DWORD x, DWORD y, DWORD colour, DWORD mode);
    static CellFile* (__fastcall* D2LoadCellFile)(const char* path, int type);
    static void (__fastcall* D2PrintString)(const wchar_t* text, int x, int y, int colour, int flag);
    static void (__fastcall* D2DisplayBlendedText)(const wchar_t* text, int x, int y, DWORD rectColour,
            DWORD rectMode, DWORD colour);
    static int (__fastcall* D2SetFontSize)(int size);
    static void* (__fastcall* D2CreateTextBox)(DWORD* boxTemplate);
    static void (__fastcall* D2PrintLineOnTextBox)(void* box, const char* text, DWORD colour);
    static DWORD (__fastcall* GetTextWidthFileNo)(const wchar_t* text, DWORD* width, DWORD* fileNo);
    static void (__fastcall* D2UnloadCellFile)(CellFile* cellFile);
    static DWORD (__fastcall* D2SetTextFont)(DWORD font);

private:
    static void SetFunctions();
};
