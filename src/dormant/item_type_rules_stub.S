// The two entry stubs of the dormant item-type rules.
    .intel_syntax noprefix
    .text

// CheckItemTypeStub, in place of a call of D2Common::D2CheckItemType(item, type) (stdcall): [esp] the
// game's return address, [esp+4] the item, [esp+8] the type. Keeps every register but eax; a rule type
// answers 1 and takes the two arguments off, any other goes on into the game's routine, which answers
// and returns to the game itself.
    .globl _CheckItemTypeStub
    .def _CheckItemTypeStub; .scl 2; .type 32; .endef
    .p2align 4
_CheckItemTypeStub:
    pushad
    push dword ptr [esp + 36]         // the item (32 saved + 4 return)
    call _IsRuleItemType@4
    cmp eax, 1
    popad                             // leaves the flags of the comparison
    jne 1f
    mov eax, 1
    ret 8
1:  jmp dword ptr [__ZN8D2Common15D2CheckItemTypeE]

// SecondRingStub, in place of movzx ecx, byte ptr [esp+0x13] (0F B6 4C 24 13) with esi the inventory:
// the byte lies at [esp+0x17] on entry. Keeps every register but ecx, and the flags; returns behind the
// call.
    .globl _SecondRingStub
    .def _SecondRingStub; .scl 2; .type 32; .endef
    .p2align 4
_SecondRingStub:
    pushfd
    push eax
    push edx
    movzx ecx, byte ptr [esp + 0x23]  // the byte: 0x17 + 12 saved
    cmp ecx, 6
    jne 1f
    push 7
    push esi
    call dword ptr [__ZN8D2Common18D2GetItemByBodyLocE]
    mov ecx, 6
    test eax, eax
    jnz 1f
    mov ecx, 7                        // location 7 is free: the item goes there
    mov byte ptr [esp + 0x23], 7
1:  pop edx
    pop eax
    popfd
    ret
