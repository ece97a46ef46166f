// Entry stubs of the two item-description sites. Each site held
// "push 0x100" (5 bytes) and now calls its stub, so on entry the return address lies just below the
// game's stack at the site (the site stack = esp + 4 at entry).
    .intel_syntax noprefix
    .text

// The hover text at D2Client+0x941C0: the text lies at site stack + 0x1E60, the item is in eax.
// Keeps eax and ecx (ebx, esi, edi, ebp by the handler's convention). Resumes with edx = the return
// address, 0x100 pushed as the game would have, and a jump back behind the site.
    .globl _ItemTextStubB
    .def _ItemTextStubB; .scl 2; .type 32; .endef
    .p2align 4
_ItemTextStubB:
    push ecx
    push eax
    push eax                          // item
    lea edx, [esp + 16 + 0x1E60]      // text: the site stack is esp + 16 here
    push edx
    call _AppendItemRestrictionText@8
    pop eax
    pop ecx
    pop edx                           // return address
    push 0x100                        // the replaced instruction
    jmp edx

// The hover text at D2Client+0x92FE3: the text lies at site stack + 0x1948, the item is in ecx.
// Keeps ecx and edx. Resumes with eax = the return address, 0x100 pushed, a jump back behind the site.
    .globl _ItemTextStubA
    .def _ItemTextStubA; .scl 2; .type 32; .endef
    .p2align 4
_ItemTextStubA:
    push edx
    push ecx
    push ecx                          // item
    lea eax, [esp + 16 + 0x1948]      // text
    push eax
    call _AppendItemRestrictionText@8
    pop ecx
    pop edx
    pop eax                           // return address
    push 0x100                        // the replaced instruction
    jmp eax
