// CaptureDamageStub: entered by the jump at D2Game+0xDE36C, where the game's damage routine would pop
// edi, esi, ebp, ebx, ecx and return removing its four stack arguments. ebp holds the damage record, esi
// the unit, ebx the value that says whether the hit counts. Keeps every general register over
// CaptureDamage, then carries out the displaced epilogue and returns to the game's caller.
    .intel_syntax noprefix
    .text
    .globl _CaptureDamageStub
    .def _CaptureDamageStub; .scl 2; .type 32; .endef
    .p2align 4
_CaptureDamageStub:
    pushad
    push edi
    push esi
    push ebx
    push ebp
    call _CaptureDamage
    add esp, 16
    popad
    pop edi
    pop esi
    pop ebp
    pop ebx
    pop ecx
    ret 0x10
