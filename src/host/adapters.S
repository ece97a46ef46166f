// Adapters: each is entered by a standard __fastcall call (a1 in ecx, a2 in edx, a3... on the stack above
// the return address, removed by the adapter) and moves the arguments into the registers and stack of a
// game routine with a convention of its own, which removes its own stack arguments. None has a frame.
// The raw routine's address is read from its V variable, named here by its C++ symbol
// (_ZN<len>Class<len>NameE, with the leading underscore of 32-bit Windows).
    .intel_syntax noprefix
    .text

.macro ADAPTER name
    .globl _\name
    .def _\name; .scl 2; .type 32; .endef
    .p2align 4
_\name:
.endm

// D2Client::D2GetUIToggle(a1 panel): eax = a1. Keeps nothing; the game routine returns to the caller.
ADAPTER Adapter_D2Client_D2GetUIToggle
    mov eax, ecx
    jmp dword ptr [__ZN8D2Client14VD2GetUIToggleE]

// D2Client::D2LoadImage(a1 path, a2 type): eax = a1; stack a2. Keeps nothing.
ADAPTER Adapter_D2Client_D2LoadImage
    mov eax, ecx
    push edx
    call dword ptr [__ZN8D2Client12VD2LoadImageE]
    ret

// D2Client::D2PlaySound(a1..a5): ebx = a1; stack a2, a3, a4, a5. Keeps ebx.
ADAPTER Adapter_D2Client_D2PlaySound
    push ebx
    mov ebx, ecx
    push dword ptr [esp + 16]   // a5
    push dword ptr [esp + 16]   // a4
    push dword ptr [esp + 16]   // a3
    push edx                    // a2
    call dword ptr [__ZN8D2Client12VD2PlaySoundE]
    pop ebx
    ret 12

// D2Client::D2PrintStat(a1 unit, a2 stat list, a3, a4, a5, a6 text): eax = a3, esi = a6;
// stack a1, a2, a4, a5. Keeps esi.
ADAPTER Adapter_D2Client_D2PrintStat
    push esi
    mov esi, [esp + 20]         // a6
    mov eax, [esp + 8]          // a3
    push dword ptr [esp + 16]   // a5
    push dword ptr [esp + 16]   // a4
    push edx                    // a2
    push ecx                    // a1
    call dword ptr [__ZN8D2Client12VD2PrintStatE]
    pop esi
    ret 16

// D2Client::D2SetColorPopup(a1 text, a2 colour): edi = a1; stack a2. Keeps edi.
ADAPTER Adapter_D2Client_D2SetColorPopup
    push edi
    mov edi, ecx
    push edx
    call dword ptr [__ZN8D2Client16VD2SetColorPopupE]
    pop edi
    ret

// D2Client::D2SendToServer3(a1 byte, a2 16-bit value): the 3-byte message a1, a2 (little-endian) on the
// adapter's stack; ebx = 3; stack: pointer to the message. Keeps ebx.
ADAPTER Adapter_D2Client_D2SendToServer3
    push ebx
    sub esp, 4
    mov [esp], cl
    mov [esp + 1], dx
    mov ebx, 3
    push esp                    // the message's address (push takes esp before it moves)
    call dword ptr [__ZN8D2Client16VD2SendToServer3E]
    add esp, 4
    pop ebx
    ret

// D2Client::D2DisplaySocketSingleItem(a1 unit, a2 x, a3 y): ebx = a1, esi = a2; stack a2, a3.
// Keeps all registers.
ADAPTER Adapter_D2Client_D2DisplaySocketSingleItem
    pushad
    mov ebx, ecx
    mov esi, edx
    push dword ptr [esp + 36]   // a3
    push edx                    // a2
    call dword ptr [__ZN8D2Client26VD2DisplaySocketSingleItemE]
    popad
    ret 4

// D2Common::D2GetCharStatsBIN(a1), D2Common::D2GetItemStatCostBIN(a1): eax = a1. Keep nothing.
ADAPTER Adapter_D2Common_D2GetCharStatsBIN
    mov eax, ecx
    jmp dword ptr [__ZN8D2Common18VD2GetCharStatsBINE]

ADAPTER Adapter_D2Common_D2GetItemStatCostBIN
    mov eax, ecx
    jmp dword ptr [__ZN8D2Common21VD2GetItemStatCostBINE]

// D2Game::D2GetFreeCoords(a1 room, a2, a3, a4): esi = a2; stack a1, a3, a4. Keeps esi.
ADAPTER Adapter_D2Game_D2GetFreeCoords
    push esi
    mov esi, edx
    push dword ptr [esp + 12]   // a4
    push dword ptr [esp + 12]   // a3
    push ecx                    // a1
    call dword ptr [__ZN6D2Game16VD2GetFreeCoordsE]
    pop esi
    ret 8

// D2Game::D2CreateUnit(a1..a9): ecx = a4, edx = a3; stack a5, a6, a1, a2, a7, a8, a9. Keeps nothing.
ADAPTER Adapter_D2Game_D2CreateUnit
    push dword ptr [esp + 28]   // a9
    push dword ptr [esp + 28]   // a8
    push dword ptr [esp + 28]   // a7
    push edx                    // a2
    push ecx                    // a1
    push dword ptr [esp + 36]   // a6
    push dword ptr [esp + 36]   // a5
    mov ecx, [esp + 36]         // a4
    mov edx, [esp + 32]         // a3
    call dword ptr [__ZN6D2Game13VD2CreateUnitE]
    ret 28

// D2Game::D2SpawnMonster(a1 game, a2 room, a3..a8): eax = a3, ecx = a7, edx = a8;
// stack a1, a2, a4, a5, a6. Keeps nothing.
ADAPTER Adapter_D2Game_D2SpawnMonster
    push dword ptr [esp + 16]   // a6
    push dword ptr [esp + 16]   // a5
    push dword ptr [esp + 16]   // a4
    push edx                    // a2
    push ecx                    // a1
    mov eax, [esp + 24]         // a3
    mov ecx, [esp + 40]         // a7
    mov edx, [esp + 44]         // a8
    call dword ptr [__ZN6D2Game15VD2SpawnMonsterE]
    ret 24

// D2Game::D2DropTreasureClass(a1..a10): edi = a1, esi = a2; stack a3 to a10. Keeps all registers.
ADAPTER Adapter_D2Game_D2DropTreasureClass
    pushad
    mov edi, ecx
    mov esi, edx
    .rept 8                     // a10 down to a3: each push brings the next one to the same place
    push dword ptr [esp + 64]
    .endr
    call dword ptr [__ZN6D2Game20VD2DropTreasureClassE]
    popad
    ret 32

// D2Game::D2SendPacketToClient(a1 client, a2 data, a3 size): eax = a1; stack a2, a3. a2 is slipped
// under the return address and the game routine is jumped to: it removes a2 and a3 and returns to the
// caller. Keeps nothing.
ADAPTER Adapter_D2Game_D2SendPacketToClient
    mov eax, ecx
    pop ecx                     // return address
    push edx                    // a2
    push ecx
    jmp dword ptr [__ZN6D2Game21VD2SendPacketToClientE]

// D2Game::D2StartActPlayerStats(a1 game, a2 unit, a3 byte): eax = a3 zero-extended, ecx = a2;
// stack a1. Keeps nothing.
ADAPTER Adapter_D2Game_D2StartActPlayerStats
    movzx eax, byte ptr [esp + 4]
    push ecx                    // a1
    mov ecx, edx
    call dword ptr [__ZN6D2Game22VD2StartActPlayerStatsE]
    ret 4

// D2Game::D2DeleteItem(a1 game, a2 unit, a3 item): eax = a3, ecx = a2; stack a1. Keeps nothing.
ADAPTER Adapter_D2Game_D2DeleteItem
    mov eax, [esp + 4]
    push ecx                    // a1
    mov ecx, edx
    call dword ptr [__ZN6D2Game13VD2DeleteItemE]
    ret 4

// D2Game::D2UpdateClientItemStat(a1 client, a2 unit, a3, a4, a5): eax = a2; stack a1, a3, a4, a5.
// Keeps nothing.
ADAPTER Adapter_D2Game_D2UpdateClientItemStat
    push dword ptr [esp + 12]   // a5
    push dword ptr [esp + 12]   // a4
    push dword ptr [esp + 12]   // a3
    push ecx                    // a1
    mov eax, edx
    call dword ptr [__ZN6D2Game23VD2UpdateClientItemStatE]
    ret 12

// D2Game::D2SpawnItem(a1 game, a2 unit, a3..a6): eax = a4, ecx = a3, edx = a2; stack a1, a5, a6.
// Keeps nothing.
ADAPTER Adapter_D2Game_D2SpawnItem
    push dword ptr [esp + 16]   // a6
    push dword ptr [esp + 16]   // a5
    push ecx                    // a1
    mov eax, [esp + 20]         // a4
    mov ecx, [esp + 16]         // a3
    call dword ptr [__ZN6D2Game12VD2SpawnItemE]
    ret 16

// D2Game::D2LoadInventory(a1 game, a2 unit, a3 bit stream, a4..a7): eax = a3, ecx = a1;
// stack a2, a4, a5, a6, a7. a2 takes a3's stack slot and the game routine is jumped to: it removes
// the five words and returns to the caller. Keeps nothing.
ADAPTER Adapter_D2Game_D2LoadInventory
    mov eax, [esp + 4]          // a3
    mov [esp + 4], edx          // a2
    jmp dword ptr [__ZN6D2Game16VD2LoadInventoryE]

// D2Game::D2GameGetObject(a1 game, a2 type, a3 id): eax = a2, ecx = a1, edx = a3. Keeps nothing.
ADAPTER Adapter_D2Game_D2GameGetObject
    mov eax, edx
    mov edx, [esp + 4]          // a3
    call dword ptr [__ZN6D2Game16VD2GameGetObjectE]
    ret 4

// D2Game::D2VerifIfNotCarry1(a1 unit, a2 item record, a3 unit): eax = a3, ebx = a2; stack a1.
// Keeps ebx.
ADAPTER Adapter_D2Game_D2VerifIfNotCarry1
    push ebx
    mov eax, [esp + 8]          // a3
    mov ebx, edx
    push ecx                    // a1
    call dword ptr [__ZN6D2Game19VD2VerifIfNotCarry1E]
    pop ebx
    ret 4

// D2Game::D2SendPacket21ToUpdateSkills(a1 client, a2 unit, a3, a4, a5): eax = a1, esi = a2, ebx = a3;
// stack a4, a5. Keeps all registers.
ADAPTER Adapter_D2Game_D2SendPacket21ToUpdateSkills
    pushad
    mov eax, ecx
    mov esi, edx
    mov ebx, [esp + 36]         // a3
    push dword ptr [esp + 44]   // a5
    push dword ptr [esp + 44]   // a4
    call dword ptr [__ZN6D2Game29VD2SendPacket21ToUpdateSkillsE]
    popad
    ret 12

// D2Game::D2GetPlayerPet(a1 unit, a2, a3, a4 game): eax = a1, esi = a2, ebx = a3, edi = a4.
// Keeps ebp, ebx, edi, esi.
ADAPTER Adapter_D2Game_D2GetPlayerPet
    push ebp
    push ebx
    push edi
    push esi
    mov eax, ecx
    mov esi, edx
    mov ebx, [esp + 20]         // a3
    mov edi, [esp + 24]         // a4
    call dword ptr [__ZN6D2Game15VD2GetPlayerPetE]
    pop esi
    pop edi
    pop ebx
    pop ebp
    ret 8

// D2Game::D2GetPlayerFromPet(a1 game, a2 unit, a3 pet): ebx = a3; stack a1, a2. Keeps ebx, edi.
ADAPTER Adapter_D2Game_D2GetPlayerFromPet
    push ebx
    push edi
    mov ebx, [esp + 12]         // a3
    push edx                    // a2
    push ecx                    // a1
    call dword ptr [__ZN6D2Game19VD2GetPlayerFromPetE]
    pop edi
    pop ebx
    ret 4

// D2Game::ADDR53260(a1 inventory): eax = a1 (the adapter jumps; the count comes back in eax). Keeps
// nothing; the game routine returns to the caller.
ADAPTER Adapter_D2Game_ADDR53260
    mov eax, ecx
    jmp dword ptr [__ZN6D2Game10VADDR53260E]
