// The two entry stubs of the plug-in's custom messages.
    .intel_syntax noprefix
    .text

// CustomPacketStub: entered by the game's jump at D2Client+0xAE895, inside the game's handling of message
// 0x9D after it has saved esi and edi below its frame: [esp] edi, [esp+4] esi, [esp+8] the message's copy,
// ebp the frame. Dispatches the copy, then leaves the game's function as its own epilogue would, with
// the dispatcher's result (1 handled, 0 not) in eax.
    .globl _CustomPacketStub
    .def _CustomPacketStub; .scl 2; .type 32; .endef
    .p2align 4
_CustomPacketStub:
    lea eax, [esp + 8]
    push eax
    call _DispatchCustomPacket
    add esp, 4
    pop edi
    pop esi
    mov esp, ebp
    pop ebp
    ret

// StashCommandStub: called from D2Game+0xCC984 (after the moved push edi) in the game's handler of the
// client's message 0x3A: ebx the character, esi the command word; above the return address the game's
// saved edi, esi, ebx and the handler's own return address with its 8 bytes of arguments.
// Handled: the handler returns 0 at once, its saved registers popped. Not handled: the displaced
// instructions (eax = word & 0xFF, esi = word >> 8, edi = eax) and back into the game's own handling;
// ecx and edx kept.
    .globl _StashCommandStub
    .def _StashCommandStub; .scl 2; .type 32; .endef
    .p2align 4
_StashCommandStub:
    push ecx
    push edx
    push esi
    push ebx
    call _HandleStashCommand
    add esp, 8
    pop edx
    pop ecx
    test eax, eax
    jnz 1f
    mov eax, esi
    and eax, 0xFF
    shr esi, 8
    mov edi, eax
    ret
1:  add esp, 4                        // the stub's own return address
    pop edi
    pop esi
    xor eax, eax
    pop ebx
    ret 8
