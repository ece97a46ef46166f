// AnimatedImageStub: entered by the game's call of its image draw (D2Client+0x6B6B3, dormant
// InstallAnimatedImage). The draw descriptor lies on the caller's stack 0x2C bytes above the return
// address: its frame word there, the frame count 0x5C bytes above it (descriptor offset 48).
// Sets frame = (tick / 40) mod count unless the count is 1, or 0 (no frames to step through and nothing
// to divide by: the frame word stays). Keeps every general register except eax, ecx, edx, which the
// game's callee may change; continues into D2Gfx::D2DrawImage with the game's arguments and return
// address untouched.
    .intel_syntax noprefix
    .text
    .globl _AnimatedImageStub
    .def _AnimatedImageStub; .scl 2; .type 32; .endef
    .p2align 4
_AnimatedImageStub:
    cmp dword ptr [esp + 0x5C], 1
    jbe 1f
    call dword ptr [__imp__GetTickCount@0]
    xor edx, edx
    mov ecx, 40
    div ecx                           // eax = tick / 40
    xor edx, edx
    div dword ptr [esp + 0x5C]        // edx = (tick / 40) mod count
    mov [esp + 0x2C], edx
1:  jmp dword ptr [__ZN5D2Gfx11D2DrawImageE]
