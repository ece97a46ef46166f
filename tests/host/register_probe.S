// A stand-in for a game routine with a register convention of its own, and a caller that reaches an
// adapter the way C++ code does, with known values in every register. The probe records the registers
// and the top of the stack it was entered with, removes ProbeStackBytes of arguments, answers ProbeResult
// and clobbers every other register, so that an adapter's promise to keep a register is what keeps it.
    .intel_syntax noprefix

    .data
    .globl _ProbeRegs, _ProbeStack, _ProbeStackBytes, _ProbeResult, _ProbeBytes
    .globl _HarnessTarget, _HarnessEcx, _HarnessEdx, _HarnessArgs, _HarnessArgCount, _HarnessAfter
_ProbeRegs:        .space 32      // eax, ecx, edx, ebx, esp, ebp, esi, edi at entry
_ProbeStack:       .space 48      // 12 words from the entry esp on (return address first)
_ProbeStackBytes:  .long 0
_ProbeResult:      .long 0
_ProbeBytes:       .space 8       // the bytes at the address in the first stack argument
_ProbeReturn:      .long 0
_HarnessTarget:    .long 0
_HarnessEcx:       .long 0
_HarnessEdx:       .long 0
_HarnessArgs:      .space 48      // the stack arguments, first one first
_HarnessArgCount:  .long 0
_HarnessAfter:     .space 32      // eax, ebx, esi, edi, ebp, esp after the call; esp before the call
_HarnessSavedEsp:  .long 0

    .text
    .globl _ProbeRoutine
    .def _ProbeRoutine; .scl 2; .type 32; .endef
    .p2align 4
_ProbeRoutine:
    mov [_ProbeRegs + 0], eax
    mov [_ProbeRegs + 4], ecx
    mov [_ProbeRegs + 8], edx
    mov [_ProbeRegs + 12], ebx
    mov [_ProbeRegs + 16], esp
    mov [_ProbeRegs + 20], ebp
    mov [_ProbeRegs + 24], esi
    mov [_ProbeRegs + 28], edi
    xor eax, eax
1:  mov ecx, [esp + eax * 4]
    mov [_ProbeStack + eax * 4], ecx
    inc eax
    cmp eax, 12
    jb 1b
    mov ecx, [esp + 4]             // the first stack argument, read as an address when it is one
    push 8
    push ecx
    call _IsBadReadPtr@8
    test eax, eax
    jnz 2f
    mov ecx, [esp + 4]
    mov eax, [ecx]
    mov [_ProbeBytes], eax
    mov eax, [ecx + 4]
    mov [_ProbeBytes + 4], eax
2:  pop dword ptr [_ProbeReturn]
    add esp, [_ProbeStackBytes]
    mov eax, [_ProbeResult]
    mov ebx, 0xEEEEEEE1
    mov ecx, 0xEEEEEEE2
    mov edx, 0xEEEEEEE3
    mov esi, 0xEEEEEEE4
    mov edi, 0xEEEEEEE5
    mov ebp, 0xEEEEEEE6
    jmp dword ptr [_ProbeReturn]

    .globl _RunHarness
    .def _RunHarness; .scl 2; .type 32; .endef
    .p2align 4
_RunHarness:
    pushad
    mov [_HarnessSavedEsp], esp
    mov ecx, [_HarnessArgCount]
1:  test ecx, ecx
    jz 2f
    push dword ptr [_HarnessArgs + ecx * 4 - 4]
    dec ecx
    jmp 1b
2:  mov [_HarnessAfter + 24], esp
    mov eax, 0xA0A0A0A0
    mov ebx, 0xB0B0B0B0
    mov esi, 0x51515151
    mov edi, 0xD1D1D1D1
    mov ebp, 0xBEBEBEBE
    mov ecx, [_HarnessEcx]
    mov edx, [_HarnessEdx]
    call dword ptr [_HarnessTarget]
    mov [_HarnessAfter + 0], eax
    mov [_HarnessAfter + 4], ebx
    mov [_HarnessAfter + 8], esi
    mov [_HarnessAfter + 12], edi
    mov [_HarnessAfter + 16], ebp
    mov [_HarnessAfter + 20], esp
    mov esp, [_HarnessSavedEsp]
    popad
    ret
