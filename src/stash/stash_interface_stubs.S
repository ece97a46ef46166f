// Entry stubs of the stash window's click sites and of the end of one of its routines.
    .intel_syntax noprefix
    .text

// StashButtonDownStub: called in place of D2Client::D2ClickOnStashButton at D2Client+0x9B8A5, in the
// game's press handling: ebp the window message; [esp] the return address R, [esp+4] x, [esp+8] y, then
// the routine's saved edi, esi, ebp, ebx, its return address and its one argument.
// Not a button: on into the game's routine with the call's own arguments (it returns to R).
// A button: the game variable whose address is the word at R + 0x10 takes 1, and the routine ends as its
// own epilogue would (R and both arguments dropped, edi, esi, ebp, ebx popped, ret 4).
    .globl _StashButtonDownStub
    .def _StashButtonDownStub; .scl 2; .type 32; .endef
    .p2align 4
_StashButtonDownStub:
    push ebp
    call _StashButtonDown
    add esp, 4
    test eax, eax
    jnz 1f
    jmp dword ptr [__ZN8D2Client20D2ClickOnStashButtonE]
1:  mov eax, [esp]
    mov eax, [eax + 0x10]
    mov dword ptr [eax], 1
    add esp, 12
    pop edi
    pop esi
    pop ebp
    pop ebx
    ret 4

// StashButtonUpStub: the same call at D2Client+0x9B6D8 in the release handling: ebx the message; above
// R, x and y the routine's saved edi, esi, ebp, ebx and its local (ecx). Every release clears the
// pressed buttons. A button: with A the word at R + 0x1A, the game variables at A, A - 8, A - 4 and
// A + 0x64 take 0, and the routine ends (edi, esi, ebp, ebx, ecx popped, ret 4).
    .globl _StashButtonUpStub
    .def _StashButtonUpStub; .scl 2; .type 32; .endef
    .p2align 4
_StashButtonUpStub:
    push ebx
    call _StashButtonUp
    add esp, 4
    mov dword ptr [_PressedButtons], 0
    test eax, eax
    jnz 1f
    jmp dword ptr [__ZN8D2Client20D2ClickOnStashButtonE]
1:  mov eax, [esp]
    mov eax, [eax + 0x1A]
    mov dword ptr [eax], 0
    mov dword ptr [eax - 8], 0
    mov dword ptr [eax - 4], 0
    mov dword ptr [eax + 0x64], 0
    add esp, 12
    pop edi
    pop esi
    pop ebp
    pop ebx
    pop ecx
    ret 4

// StashWindowEndStub: jumped to from D2Client+0x8CC3A, where the routine ended with add esp, 0x104 and
// ret: clears the pressed buttons and ends it the same way, its result in eax kept.
    .globl _StashWindowEndStub
    .def _StashWindowEndStub; .scl 2; .type 32; .endef
    .p2align 4
_StashWindowEndStub:
    mov dword ptr [_PressedButtons], 0
    add esp, 0x104
    ret
