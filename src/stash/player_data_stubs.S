// Entry stubs of the stash's load and save hooks, each written to one game site's registers and stack.
    .intel_syntax noprefix
    .text

// LoadExtendedDataStubA: called from D2Game+0x5638D in place of mov esi, eax / test esi, esi / jnz +0x16,
// after the game has read the character's item lists (eax its result), the character at [esp+0x14].
// Keeps eax, ecx, edx; esi ends as the result. Failure (the game's or the extended file's): resumes in
// the game's failure branch, 0x17 bytes past the return address.
    .globl _LoadExtendedDataStubA
    .def _LoadExtendedDataStubA; .scl 2; .type 32; .endef
    .p2align 4
_LoadExtendedDataStubA:
    mov esi, eax
    test esi, esi
    jnz 1f
    push eax
    push ecx
    push edx
    push dword ptr [esp + 0x14 + 12]
    call _LoadExtendedDataA
    add esp, 4
    mov esi, eax
    pop edx
    pop ecx
    pop eax
    test esi, esi
    jnz 1f
    ret
1:  add dword ptr [esp], 0x17
    ret

// LoadExtendedDataStubB: called from D2Game+0x56217 in place of cmp dword ptr [ebx], 0 / je +0x21, ebx the
// slot of the joining character. Keeps every register and, going on, the compare's flags. No character: the game's branch 0x21 past the
// return address. A failed load: back into the game's failure code, 0x12 before the return address.
    .globl _LoadExtendedDataStubB
    .def _LoadExtendedDataStubB; .scl 2; .type 32; .endef
    .p2align 4
_LoadExtendedDataStubB:
    cmp dword ptr [ebx], 0
    je 1f
    push eax
    push ecx
    push edx
    push dword ptr [ebx]
    call _LoadExtendedDataB
    add esp, 4
    test eax, eax
    pop edx
    pop ecx
    pop eax
    jnz 2f
    cmp dword ptr [ebx], 0              // the flags the game's compare left
    ret
1:  add dword ptr [esp], 0x21
    ret
2:  sub dword ptr [esp], 0x12
    ret

// ReceiveSaveFileChunkStub: called from D2Game+0xCAF39 in place of mov ebx, [ebp] / movzx eax, byte ptr
// [ebp+4], ebp the record of the client's number and its message. Sets ebx as the game does and eax to the
// id the game dispatches; keeps ecx and edx.
    .globl _ReceiveSaveFileChunkStub
    .def _ReceiveSaveFileChunkStub; .scl 2; .type 32; .endef
    .p2align 4
_ReceiveSaveFileChunkStub:
    mov ebx, [ebp]
    push ecx
    push edx
    lea eax, [ebp + 4]
    push eax
    push ebx
    call _ReceiveSaveFileChunk
    add esp, 8
    pop edx
    pop ecx
    ret

// UploadExtendedFileStub: reached by the client's call of Fog::D2FogGetSavePath at D2Client+0x1457B (ecx
// the buffer, edx its size). The game's next instruction pushes the character's name: its operand, 1 byte
// past the return address, becomes UploadExtendedFile's stack argument, which it removes; eax is the
// game's call's answer.
    .globl _UploadExtendedFileStub
    .def _UploadExtendedFileStub; .scl 2; .type 32; .endef
    .p2align 4
_UploadExtendedFileStub:
    pop eax
    push dword ptr [eax + 1]
    push eax
    jmp @UploadExtendedFile@12

// SaveExtendedDataAtPathStub: reached by the game's call of Fog::D2FogGetSavePath at D2Game+0x53F34 while it
// writes a character's file (ecx the path buffer, edx its size), the character at [esp+0x2608]. Makes the
// game's call with its registers, then answers the folder's length that SaveExtendedDataAtPath gives (the
// game's, or with a refused save one more, the path then unopenable); callee-saved registers kept.
    .globl _SaveExtendedDataAtPathStub
    .def _SaveExtendedDataAtPathStub; .scl 2; .type 32; .endef
    .p2align 4
_SaveExtendedDataAtPathStub:
    push ecx                            // the path
    push dword ptr [esp + 0x2608 + 4]   // the character
    call dword ptr [__ZN3Fog16D2FogGetSavePathE]
    push eax                            // the folder's length
    push dword ptr [esp + 8]
    push dword ptr [esp + 8]
    call _SaveExtendedDataAtPath        // (character, path, length)
    add esp, 20
    ret

// PrepareSaveTransferStub: called from D2Game+0x53EAC (after a no-operation) in place of mov eax, [esp+4] /
// test eax, eax while the game sends a character its save image, the character at [esp+0x2014]. Prepares
// the extended image's transfer, then does the displaced load and test; a refused save loads 0 instead
// (no client: the game sends nothing). Keeps ecx and edx.
    .globl _PrepareSaveTransferStub
    .def _PrepareSaveTransferStub; .scl 2; .type 32; .endef
    .p2align 4
_PrepareSaveTransferStub:
    push ecx
    push edx
    push dword ptr [esp + 0x2014 + 8]
    call _PrepareSaveTransfer
    add esp, 4
    pop edx
    pop ecx
    test eax, eax
    jz 1f
    mov eax, [esp + 8]
1:  test eax, eax
    ret

// SendSaveChunkStub: called from D2Game+0x2D174 (after a no-operation) in place of mov ecx, [esi+0x17C], esi
// the client the game serves. While a chunk goes out the game reads 0; keeps every register but ecx.
    .globl _SendSaveChunkStub
    .def _SendSaveChunkStub; .scl 2; .type 32; .endef
    .p2align 4
_SendSaveChunkStub:
    push eax
    push edx
    push esi
    call _SendSaveChunk
    add esp, 4
    xor ecx, ecx
    test eax, eax
    jz 1f
    mov ecx, [esi + 0x17C]
1:  pop edx
    pop eax
    ret

// SavePlayerServerStub: reached by the game's call of D2Game::D2SavePlayerServer at D2Game+0x543B2 (ecx the
// game, edx the character, two words on the stack). Brackets the game's routine: BeginCharacterSave with
// every register kept, the routine with the call's own registers and words, then EndCharacterSave; answers
// the routine's eax, removes the two words as the routine does, callee-saved registers kept.
    .globl _SavePlayerServerStub
    .def _SavePlayerServerStub; .scl 2; .type 32; .endef
    .p2align 4
_SavePlayerServerStub:
    pushad
    push edx
    call _BeginCharacterSave
    add esp, 4
    popad
    push edx                            // the character, for the end
    push dword ptr [esp + 12]           // the call's second word
    push dword ptr [esp + 12]           // and its first
    call dword ptr [__ZN6D2Game18D2SavePlayerServerE]
    push eax
    push dword ptr [esp + 4]
    call _EndCharacterSave
    add esp, 4
    pop eax
    add esp, 4
    ret 8

// ReceiveSaveChunkStub: called from D2Client+0x43946 in place of movzx eax, byte ptr [esp+0x0C], the received
// message copied at [esp+0x10]. A taken chunk skips the game's handling, 0x3D bytes past the return address;
// otherwise eax is the message's first byte as the game loads it. Keeps ecx and edx.
    .globl _ReceiveSaveChunkStub
    .def _ReceiveSaveChunkStub; .scl 2; .type 32; .endef
    .p2align 4
_ReceiveSaveChunkStub:
    push ecx
    push edx
    lea eax, [esp + 0x10 + 8]
    push eax
    call _ReceiveSaveChunk
    add esp, 4
    pop edx
    pop ecx
    test eax, eax
    jnz 1f
    movzx eax, byte ptr [esp + 0x10]
    ret
1:  add dword ptr [esp], 0x3D
    ret

// CallSaveItemToStream(item, destination, room), __cdecl: D2Game::VD2SaveItemToStream with eax the item,
// edx the room and the destination on the stack, which the game's routine removes.
    .globl _CallSaveItemToStream
    .def _CallSaveItemToStream; .scl 2; .type 32; .endef
    .p2align 4
_CallSaveItemToStream:
    mov eax, [esp + 4]
    mov edx, [esp + 12]
    push dword ptr [esp + 8]
    call dword ptr [__ZN6D2Game19VD2SaveItemToStreamE]
    ret
