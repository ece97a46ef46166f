// Entry stubs of the two level-number records. Each is entered by the record's 5-byte call, so the game's
// stack at the replaced instructions (the site stack) lies 4 bytes above the stub's esp on entry.
    .intel_syntax noprefix
    .text

// D2Client+0x5B582, 7 bytes replaced (LevelTextRecord): the game's `mov edx, ebx` and the byte 0 at site
// stack + 0x52. Keeps esi, eax and the game's ecx (neither replaced instruction touches eax or ecx, so the
// game may still use them); calls DrawUnitLevelText(ecx, ebx); then does both replaced instructions, so
// the game goes on with edx = ebx as before, and resumes behind the 7 replaced bytes (2 past the return
// address).
    .globl _LevelTextStub
    .def _LevelTextStub; .scl 2; .type 32; .endef
    .p2align 4
_LevelTextStub:
    push esi
    push eax
    push ecx
    mov edx, ebx
    call @DrawUnitLevelText@8
    pop ecx
    pop eax
    pop esi
    mov edx, ebx
    mov byte ptr [esp + 4 + 0x52], 0
    add dword ptr [esp], 2
    ret

// D2Client+0x5BBE0, 6 bytes replaced (ValueTextRecord). The replaced instructions load ecx with the word
// at [ebx] and edx with the word at site stack + 8; they are done first for the handler and again after
// it, for the game. Keeps ebx, edi and eax; resumes behind the 6 replaced bytes (1 past the return address).
    .globl _ValueTextStub
    .def _ValueTextStub; .scl 2; .type 32; .endef
    .p2align 4
_ValueTextStub:
    mov ecx, [ebx]
    mov edx, [esp + 4 + 8]
    push ebx
    push edi
    push eax
    call @DrawRecordValueText@8
    pop eax
    pop edi
    pop ebx
    mov ecx, [ebx]
    mov edx, [esp + 4 + 8]
    add dword ptr [esp], 1
    ret
