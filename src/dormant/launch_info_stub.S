// LaunchInfoStub, in place of a call of D2Win::D2CreateTextBox (template in ecx) in the launch screen's
// code. The game's code behind the call holds the address of the child count at R + 2 and of the child
// array at R + 9 (R the return address). Adds the launch boxes, then jumps into the game's routine with
// the game's own argument, which returns the game's box to R.
    .intel_syntax noprefix
    .text
    .globl _LaunchInfoStub
    .def _LaunchInfoStub; .scl 2; .type 32; .endef
    .p2align 4
_LaunchInfoStub:
    push ecx                          // the game's template
    mov eax, dword ptr [esp + 4]      // R
    mov edx, dword ptr [eax + 2]      // the child count
    mov ecx, dword ptr [eax + 9]      // the child array
    call @CreateLaunchInfoBoxes@8
    pop ecx
    jmp dword ptr [__ZN5D2Win15D2CreateTextBoxE]
