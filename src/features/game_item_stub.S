// GameItemStub: the target of the dormant GameItemRecord, a 5-byte call written at D2Game+0xAD291.
// Calls ResetStackQuantity(the game's second stack value, the item on top of its stack) and drops the
// result. Keeps every general register and the flags; returns behind the call (the 5 replaced bytes
// are not executed).
    .intel_syntax noprefix
    .text
    .globl _GameItemStub
    .def _GameItemStub; .scl 2; .type 32; .endef
    .p2align 4
_GameItemStub:
    pushad
    pushfd
    push dword ptr [esp + 40]         // item: the top of the game's stack (esp + 36 saved + 4 return)
    push dword ptr [esp + 48]         // value: the game's second slot, 4 further after the push
    call _ResetStackQuantity@8
    popfd
    popad
    ret
