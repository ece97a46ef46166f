# D2Launch.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x20000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
    AT 0x98ce
    # D2Launch+0x98CE: the launch screen's print of a line into a text box, __fastcall (void* box,
    # const char* text, DWORD colour): the game's D2Win::D2PrintLineOnTextBox, reached through its import
    .globl _d2launch_print_line
_d2launch_print_line:
    jmp dword ptr [__imp__d2win_D2PrintLineOnTextBox]

    AT 0x18100
    # D2Launch+0x18100: the launch screen's version line, __cdecl (void* box). At +0x1813A it calls
    # +0x98CE (displacement 0xFFFF178F at +0x1813B) with the box in ecx, the game's version text in edx
    # and its colour on the stack, which the callee removes; the game goes on with its callee-saved
    # registers.
    .globl _d2launch_version_line
_d2launch_version_line:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    mov ecx, [esp + 20]                 # the box
    mov edx, offset .Lgame_version      # the game's text
    push 0                              # its colour
    SITE_BEGIN
    jmp 1f
    AT 0x1813A
1:  SITE "d2launch.version_line_call", 5
    .byte 0xE8                          # call D2Launch+0x98CE
    .long 0xFFFF178F
    .if ((0x1813F + 0xFFFF178F) & 0xFFFFFFFF) != 0x98CE
    .error "the version line call does not lead to D2Launch+0x98CE"
    .endif
    CHECK_KEEPS "d2launch.version_line", 4, 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
    .section .rdata, "dr"
.Lgame_version: .asciz "v 1.13c"
    SD_BACK

# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    SITES_END
