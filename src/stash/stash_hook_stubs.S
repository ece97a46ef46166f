// The entry stubs of the stash's game hooks. The three carry-one stubs are called in place of a D2Common
// routine: they ask CheckCarryOne and, when it allows the move, jump into that routine with the game's
// registers and stack as they were at the call, so the routine returns to the game itself.
    .intel_syntax noprefix
    .text

// SetItemPageCarryStub: the call of D2Common::D2SetItemPage(item, page) at D2Game+0xCF1E2, esi the
// character. Refused: the call's return address and two arguments go (esp + 12), then the game routine's
// own epilogue with result 0: pop edi, ebx, esi, ebp and return removing its 8 bytes of arguments. ecx and
// edx are kept on both ways.
    .globl _SetItemPageCarryStub
    .def _SetItemPageCarryStub; .scl 2; .type 32; .endef
    .p2align 4
_SetItemPageCarryStub:
    push eax
    push ecx
    push edx
    push dword ptr [esp + 20]         // page
    push 0                            // no item id: the item is given
    push dword ptr [esp + 24]         // item
    push esi
    call _CheckCarryOne@16
    test eax, eax
    pop edx
    pop ecx
    pop eax
    jnz 1f
    jmp dword ptr [__ZN8D2Common13D2SetItemPageE]
1:  add esp, 12
    xor eax, eax
    pop edi
    pop ebx
    pop esi
    pop ebp
    ret 8

// GetItemPageCarryStub: the call of D2Common::D2GetItemPage(item) at D2Game+0xD10C7, esi the character, eax
// the page the item goes to, the moved item's id 0x18 above the return address. Refused: return address and
// argument go (esp + 8), then the game routine's epilogue with result 0: pop edi, ebp, esi, ebx, ecx and
// return removing 8 bytes of arguments. eax, ecx and edx reach D2GetItemPage as the game set them.
    .globl _GetItemPageCarryStub
    .def _GetItemPageCarryStub; .scl 2; .type 32; .endef
    .p2align 4
_GetItemPageCarryStub:
    push eax
    push ecx
    push edx
    push eax                          // page
    push dword ptr [esp + 0x28]       // item id: entry esp + 0x18
    push 0                            // no item: look it up
    push esi
    call _CheckCarryOne@16
    test eax, eax
    pop edx
    pop ecx
    pop eax
    jnz 1f
    jmp dword ptr [__ZN8D2Common13D2GetItemPageE]
1:  add esp, 8
    xor eax, eax
    pop edi
    pop ebp
    pop esi
    pop ebx
    pop ecx
    ret 8

// CanPutItemCarryStub: the call of D2Common::D2CanPutItemInInv(inventory, item, x, y, ...; 7 arguments)
// at D2Game+0xD7B74, esi the character. Refused: the call answers 0 and takes its 28 bytes of arguments,
// ecx and edx as they were.
    .globl _CanPutItemCarryStub
    .def _CanPutItemCarryStub; .scl 2; .type 32; .endef
    .p2align 4
_CanPutItemCarryStub:
    push eax
    push ecx
    push edx
    push 0                            // page: checked as a move off the stash page
    push 0
    push dword ptr [esp + 28]         // item, the call's second argument
    push esi
    call _CheckCarryOne@16
    test eax, eax
    pop edx
    pop ecx
    pop eax
    jnz 1f
    jmp dword ptr [__ZN8D2Common17D2CanPutItemInInvE]
1:  xor eax, eax
    ret 28

// StashItemSkipStub: called from D2Game+0xD211B in place of mov esi, [esp+0x0C] / test esi, esi, a nop
// behind the call, edi the item. An item on the stash page: back 0x17C bytes past the return address, the
// displaced instructions not carried out. Any other: they are (esp + 0x10 inside the stub), and back
// with their flags. eax, ecx, edx, ebx, edi, ebp kept either way.
    .globl _StashItemSkipStub
    .def _StashItemSkipStub; .scl 2; .type 32; .endef
    .p2align 4
_StashItemSkipStub:
    push eax
    push ecx
    push edx
    push edi
    call dword ptr [__ZN8D2Common13D2GetItemPageE]
    cmp al, 4
    pop edx
    pop ecx
    pop eax
    je 1f
    mov esi, [esp + 0x10]
    test esi, esi
    ret
1:  add dword ptr [esp], 0x17C
    ret

// ItemOnOtherPageEsiStub / ItemOnOtherPageEcxStub: called from D2Game+0x9BB91 / +0x9BBF1 in place of
// mov edx, [esp+0x18] / push edx, the item in esi / ecx, ebp the character. ItemOnOtherPage, then the
// displaced load and push (the return address's slot takes the pushed value; ret is the jump back).
// Every register but edx (which the load sets) and the flags kept.
    .globl _ItemOnOtherPageEsiStub
    .def _ItemOnOtherPageEsiStub; .scl 2; .type 32; .endef
    .p2align 4
_ItemOnOtherPageEsiStub:
    pushfd
    push eax
    push ecx
    push edx
    push ebp
    push esi
    call _ItemOnOtherPage@8
    jmp ItemOnOtherPageResume

    .globl _ItemOnOtherPageEcxStub
    .def _ItemOnOtherPageEcxStub; .scl 2; .type 32; .endef
    .p2align 4
_ItemOnOtherPageEcxStub:
    pushfd
    push eax
    push ecx
    push edx
    push ebp
    push ecx
    call _ItemOnOtherPage@8
ItemOnOtherPageResume:
    pop edx
    pop ecx
    pop eax
    popfd
    push dword ptr [esp]              // the return address, once more
    mov edx, [esp + 0x20]             // mov edx, [esp+0x18] at the site's stack pointer
    mov [esp + 4], edx                // push edx
    ret

// EnterGameStub: called from D2Game+0x4BF12 in place of the epilogue's pop edi / pop esi / pop ebp /
// xor eax, eax, the character 0x14 above the return address. OnEnterGame, then those four instructions
// (the return address moves into the slot of the popped ebp and ret is the jump back). ebx, ecx, edx kept.
    .globl _EnterGameStub
    .def _EnterGameStub; .scl 2; .type 32; .endef
    .p2align 4
_EnterGameStub:
    push ecx
    push edx
    push dword ptr [esp + 0x1C]       // the character: entry esp + 0x14
    call _OnEnterGame@4
    pop edx
    pop ecx
    pop eax                           // the return address
    pop edi
    pop esi
    mov ebp, [esp]
    mov [esp], eax
    xor eax, eax
    ret

// NextItemServerStub: the call of D2Common::D2GetNextInventoryItem(item) at D2Game+0xE1161 in the game's
// release walk over a unit's items, the unit 0x2C above the return address. NextItemClientStub: the same
// call at D2Client+0xA5C93, the unit in ebx. Both answer NextItemAcrossPages and take the call's argument;
// ecx and edx kept.
    .globl _NextItemServerStub
    .def _NextItemServerStub; .scl 2; .type 32; .endef
    .p2align 4
_NextItemServerStub:
    push ecx
    push edx
    push dword ptr [esp + 12]         // item
    push dword ptr [esp + 0x38]       // the unit: entry esp + 0x2C
    call _NextItemAcrossPages@8
    pop edx
    pop ecx
    ret 4

    .globl _NextItemClientStub
    .def _NextItemClientStub; .scl 2; .type 32; .endef
    .p2align 4
_NextItemClientStub:
    push ecx
    push edx
    push dword ptr [esp + 12]         // item
    push ebx
    call _NextItemAcrossPages@8
    pop edx
    pop ecx
    ret 4
