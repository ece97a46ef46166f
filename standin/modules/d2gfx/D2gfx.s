# D2gfx.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x11000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
    AT 0x85BF
    # D2gfx+0x85BF: a jz (74 05; game-rule group 9)
    SITE "d2gfx.rule_9", 2
    .byte 0x74, 0x05

# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    VAR 0x11258
    # D2Gfx::RenderMode (public): DWORD*, the video mode the game runs in; the stand-in's is 3 (DirectDraw)
    # until a test or `--set var D2gfx.dll 0x11258 N` sets another
    .globl _d2gfx_RenderMode
_d2gfx_RenderMode:
    .long 3

    VAR 0x20400
    # D2Gfx::WindowWidth (chosen): DWORD*
    .globl _d2gfx_WindowWidth
_d2gfx_WindowWidth:
    .long 0

    VAR 0x20440
    # D2Gfx::WindowHeight (chosen): DWORD*
    .globl _d2gfx_WindowHeight
_d2gfx_WindowHeight:
    .long 0

# ---- routines exported by ordinal that no live feature uses (the others are C, see the .def) --------
    .set SD_CODE_FIXED, 0
    .text
    # D2Gfx::D2DrawLine, ordinal 10010 (public): void __stdcall (int x1, int y1, int x2, int y2, DWORD colour, DWORD alpha)
    .globl _d2gfx_D2DrawLine
_d2gfx_D2DrawLine:
    ROUTINE "D2Gfx::D2DrawLine", C_STDCALL, 6

    # D2Gfx::D2GetResolution, ordinal 10031 (public): DWORD __stdcall ()
    .globl _d2gfx_D2GetResolution
_d2gfx_D2GetResolution:
    ROUTINE "D2Gfx::D2GetResolution", C_STDCALL, 0

    SITES_END
