# Fog.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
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
    # Fog::D2FogAssert, ordinal 10024 (public, single source): void __fastcall (const char* message, const char* file, DWORD line)
    .globl _fog_D2FogAssert
_fog_D2FogAssert:
    ROUTINE "Fog::D2FogAssert", C_FASTCALL, 3

    # Fog::D2EncodeValue, ordinal 10128 (public, single source): void __stdcall (saveBitField* bits, DWORD value, DWORD bitCount)
    .globl _fog_D2EncodeValue
_fog_D2EncodeValue:
    ROUTINE "Fog::D2EncodeValue", C_STDCALL, 3

    # Fog::D2DecodeValue, ordinal 10130 (public, single source): DWORD __stdcall (saveBitField* bits, DWORD bitCount)
    .globl _fog_D2DecodeValue
_fog_D2DecodeValue:
    ROUTINE "Fog::D2DecodeValue", C_STDCALL, 2

    # Fog::D2Fog10212, ordinal 10212 (chosen): void __stdcall (DWORD)
    .globl _fog_D2Fog10212
_fog_D2Fog10212:
    ROUTINE "Fog::D2Fog10212", C_STDCALL, 1

    # Fog::D2GetInstructionPointer, ordinal 10265 (chosen): DWORD __stdcall ()
    .globl _fog_D2GetInstructionPointer
_fog_D2GetInstructionPointer:
    ROUTINE "Fog::D2GetInstructionPointer", C_STDCALL, 0

    SITES_END
