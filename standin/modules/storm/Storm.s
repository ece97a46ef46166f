# Storm.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x20000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
# ---- routines exported by ordinal that no live feature uses (the others are C, see the .def) --------
    .set SD_CODE_FIXED, 0
    .text
    # Storm::D2StormMPQOpenFile, ordinal 268 (public, single source): DWORD __stdcall (DWORD mpq, const char* name, DWORD scope, void** file)
    .globl _storm_D2StormMPQOpenFile
_storm_D2StormMPQOpenFile:
    ROUTINE "Storm::D2StormMPQOpenFile", C_STDCALL, 4

    # Storm::D2Storm503, ordinal 503 (chosen): void __stdcall (DWORD, DWORD, DWORD)
    .globl _storm_D2Storm503
_storm_D2Storm503:
    ROUTINE "Storm::D2Storm503", C_STDCALL, 3

    # Storm::D2FreeWinMessage, ordinal 511: DWORD __stdcall (sWinMessage* message)
    .globl _storm_D2FreeWinMessage
_storm_D2FreeWinMessage:
    ROUTINE "Storm::D2FreeWinMessage", C_STDCALL, 1

    SITES_END
