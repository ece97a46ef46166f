# D2Glide.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x15000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    VAR 0x15a68
    # D2Glide::WindowWidth (public, single source): DWORD*
    .globl _d2glide_WindowWidth
_d2glide_WindowWidth:
    .long 0


    VAR 0x15b04
    # D2Glide::WindowHeight (public, single source): DWORD*
    .globl _d2glide_WindowHeight
_d2glide_WindowHeight:
    .long 0


    VAR 0x20480
    # D2Glide::SpritesInited (chosen): DWORD*
    .globl _d2glide_SpritesInited
_d2glide_SpritesInited:
    .long 0

    SITES_END
