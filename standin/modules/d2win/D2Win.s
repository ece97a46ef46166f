# D2Win.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x20000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
    AT 0x12fe0
    # D2Win::D2SetTextFont: DWORD __fastcall (DWORD font) (answers the previous font)
    jmp _d2win_D2SetTextFont

    AT 0x13480
    # D2Win+0x13480: a fill of the screen area. The fill-area site: the call at +0x134EE of the
    # import jump stub at +0x13600, whose slot imports D2gfx.dll ordinal 10014 (D2Gfx::D2FillArea), with
    # six stack arguments the callee removes; the game goes on with its callee-saved registers.
    .globl _d2win_fill_area
_d2win_fill_area:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    push 5                              # mode
    push 0x1F                           # colour
    push 110                            # y2
    push 210                            # x2
    push 10                             # y1
    push 20                             # x1
    SITE_BEGIN
    jmp 1f
    AT 0x134EE
1:  SITE "d2win.fill_area_call", 5
    call _d2win_fill_area_stub
    CHECK_KEEPS "d2win.fill_area", 24, 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x13600
    # D2Win+0x13600: import jump stub of D2gfx.dll ordinal 10014 (D2Gfx::D2FillArea)
    .globl _d2win_fill_area_stub
_d2win_fill_area_stub:
    jmp dword ptr [__imp__d2gfx_D2FillArea]

    AT 0x13610
    # D2Win+0x13610: import jump stub of D2gfx.dll ordinal 10010 (D2Gfx::D2DrawLine), a second import for
    # tests that lead the fill call elsewhere
    .globl _d2win_draw_line_stub
_d2win_draw_line_stub:
    jmp dword ptr [__imp__d2gfx_D2DrawLine]

# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
# ---- routines exported by ordinal that no live feature uses (the others are C, see the .def) --------
    .set SD_CODE_FIXED, 0
    .text
    # D2Win::D2DisplayBlendedText, ordinal 10013 (public, single source): void __fastcall (const wchar_t* text, int x, int y, DWORD rectColour, DWORD rectMode, DWORD colour)
    .globl _d2win_D2DisplayBlendedText
_d2win_D2DisplayBlendedText:
    ROUTINE "D2Win::D2DisplayBlendedText", C_FASTCALL, 6


    # D2Win::D2UnloadCellFile, ordinal 10126 (public): void __fastcall (CellFile* cellFile)
    .globl _d2win_D2UnloadCellFile
_d2win_D2UnloadCellFile:
    ROUTINE "D2Win::D2UnloadCellFile", C_FASTCALL, 1

    SITES_END
