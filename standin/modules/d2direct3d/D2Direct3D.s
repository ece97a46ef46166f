# D2Direct3D.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x1a000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    VAR 0x1ab44
    # D2Direct3D::WindowWidth (public, single source): DWORD*
    .globl _d2direct3d_WindowWidth
_d2direct3d_WindowWidth:
    .long 0


    VAR 0x1afd4
    # D2Direct3D::WindowHeight (public, single source): DWORD*
    .globl _d2direct3d_WindowHeight
_d2direct3d_WindowHeight:
    .long 0

    SITES_END
