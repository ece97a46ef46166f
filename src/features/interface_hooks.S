// Entry stubs of the damage-drawing, interface load and release and fill-area sites. Each is entered by a call or jump that the installer
// wrote over a game instruction; none has a frame of its own.
    .intel_syntax noprefix
    .text

// The damage drawing, D2Client+0x29294, in place of the call of the game's frame routine (D2Client+0x27290).
// Runs that routine with every register as the game set it (no arguments of its own pushed), then the
// damage numbers on top with ebx saved around them (ebp, esi, edi kept by the C convention). eax, ecx,
// edx are not kept, as after the game's own call. Returns behind the site.
    .globl _DrawDamageHook
    .def _DrawDamageHook; .scl 2; .type 32; .endef
    .p2align 4
_DrawDamageHook:
    call dword ptr [__ZN8D2Client20ptDrawClient6FAD7290E]
    push ebx
    call _DamageDrawingStep
    pop ebx
    ret

// The interface load, D2Client+0x27EE2: the interface-load routine's return instruction became a jump here, so the
// routine's return address is on top of the stack. Loads the sprites, keeping eax (the routine's
// result), and returns to the routine's caller.
    .globl _InterfaceLoadHook
    .def _InterfaceLoadHook; .scl 2; .type 32; .endef
    .p2align 4
_InterfaceLoadHook:
    push eax
    call _LoadInterfaceAssets
    pop eax
    ret

// The interface release, D2Client+0x26F8D, in place of "mov ecx, 12" in the interface-release routine. Releases the
// sprites, then does the replaced instruction and returns behind the site. eax and edx are not kept.
    .globl _InterfaceReleaseHook
    .def _InterfaceReleaseHook; .scl 2; .type 32; .endef
    .p2align 4
_InterfaceReleaseHook:
    call _ReleaseInterfaceAssets
    mov ecx, 12
    ret

// The fill area, D2Win+0x134EE, in place of D2Win's call of D2Gfx::D2FillArea through its import stub.
// Keeps every general register; hands OnFillArea copies of the six stack arguments, then jumps into
// D2Gfx::D2FillArea, which finds its arguments and D2Win's return address untouched and returns to D2Win.
    .globl _FillAreaHook
    .def _FillAreaHook; .scl 2; .type 32; .endef
    .p2align 4
_FillAreaHook:
    pushad
    // The fill's arguments lie above the 32 saved bytes and the return address: argument n at
    // esp + 32 + 4n. Pushing the sixth first, each push finds the next lower one at the same place.
    push dword ptr [esp + 56]
    push dword ptr [esp + 56]
    push dword ptr [esp + 56]
    push dword ptr [esp + 56]
    push dword ptr [esp + 56]
    push dword ptr [esp + 56]
    call _OnFillArea@24
    popad
    jmp dword ptr [__ZN5D2Gfx10D2FillAreaE]
