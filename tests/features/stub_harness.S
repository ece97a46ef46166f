// void __cdecl RunStubRaw(void* stub, StubRegisters* registers, uint32_t* stack, uint32_t count)
// Pushes the stack image (its first word last, so it ends on top), loads the registers and flags, calls
// the stub, stores what it left in the registers, copies the image back and restores its own frame.
    .intel_syntax noprefix
    .data
    .p2align 2
stub:       .long 0
registers:  .long 0
image:      .long 0
count:      .long 0
saved_esp:  .long 0
site_esp:   .long 0
scratch:    .long 0

    .text
    .globl _RunStubRaw
    .def _RunStubRaw; .scl 2; .type 32; .endef
    .p2align 4
_RunStubRaw:
    push ebp
    push ebx
    push esi
    push edi
    mov eax, [esp + 20]
    mov [stub], eax
    mov eax, [esp + 24]
    mov [registers], eax
    mov eax, [esp + 28]
    mov [image], eax
    mov eax, [esp + 32]
    mov [count], eax
    mov [saved_esp], esp
    sub esp, 64                       // room for what the stub pushes below its own frame
    and esp, -16
    mov ecx, [count]
1:  test ecx, ecx
    jz 2f
    mov eax, [image]
    push dword ptr [eax + ecx * 4 - 4]
    dec ecx
    jmp 1b
2:  mov [site_esp], esp
    mov eax, [registers]
    push dword ptr [eax + 28]
    popfd
    mov ecx, [eax + 4]
    mov edx, [eax + 8]
    mov ebx, [eax + 12]
    mov esi, [eax + 16]
    mov edi, [eax + 20]
    mov ebp, [eax + 24]
    mov eax, [eax]
    call dword ptr [stub]
    pushfd
    mov [scratch], eax
    mov eax, [registers]
    mov [eax + 4], ecx
    mov [eax + 8], edx
    mov [eax + 12], ebx
    mov [eax + 16], esi
    mov [eax + 20], edi
    mov [eax + 24], ebp
    mov ecx, [scratch]
    mov [eax], ecx
    pop ecx
    mov [eax + 28], ecx
    mov ecx, esp
    sub ecx, [site_esp]
    mov [eax + 32], ecx
    cld
    mov ecx, [count]
    mov esi, [site_esp]
    mov edi, [image]
    rep movsd
    mov esp, [saved_esp]
    pop edi
    pop esi
    pop ebx
    pop ebp
    ret
