# D2Game.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x100000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
    AT 0x6820
    # D2Game::ADDR06820 (chosen): DWORD (address of the game's stack probe: eax = bytes); records the registers it receives
    PROBE "D2Game::ADDR06820", 0, M_EAX

    AT 0x93d0
    # D2Game::D2GetSpace (chosen): DWORD __stdcall (UnitAny* unit, DWORD x, DWORD y, DWORD size)
    ROUTINE "D2Game::D2GetSpace", C_STDCALL, 4

    AT 0xBE7E
    # D2Game+0xBE7E: mov ecx, [edi+0x158] (8B 8F 58 01 00 00; game-rule group 3 and the item-type rules)
    SITE "d2game.rule_3", 6
    .byte 0x8B, 0x8F, 0x58, 0x01, 0x00, 0x00

    AT 0x117a0
    # D2Game::VD2GetFreeCoords (chosen): raw routine; esi = a2 wanted position; stack (top first): a1 room, a3 found position, a4; callee removes 12 bytes; result Room* in eax; adapter keeps esi (adapter `D2GetFreeCoords`)
    PROBE "D2Game::VD2GetFreeCoords", 3, M_ESI, 0, 0

    AT 0x12d60
    # D2Game::VD2DropTreasureClass (public, single source): raw routine; edi = a1 game, esi = a2; stack (top first): a3 .. a10; callee removes 32 bytes; adapter keeps all registers (adapter `D2DropTreasureClass`)
    PROBE "D2Game::VD2DropTreasureClass", 8, M_EDI | M_ESI, 0, 0

    AT 0x19b70
    # D2Game::VD2CreateUnit (chosen): raw routine; ecx = a4 unit type, edx = a3 class; stack (top first): a5 x, a6 y, a1 game, a2 room, a7, a8, a9; callee removes 28 bytes; result UnitAny* (adapter `D2CreateUnit`)
    PROBE "D2Game::VD2CreateUnit", 7, M_ECX | M_EDX, 0, 0

    AT 0x251f0
    # D2Game::D2SpawnSuperUniqueMonster (public, single source): UnitAny* __fastcall (GameStruct* game, Room* room, DWORD x, DWORD y, DWORD superUniqueId)
    ROUTINE "D2Game::D2SpawnSuperUniqueMonster", C_FASTCALL, 5

    AT 0x383A4
    # D2Game+0x383A4: push edi / mov esi, ecx / push ebx / call (57 8B F1 53 E8 D3 FD FF FF; game-rule group 11)
    SITE "d2game.rule_11", 9
    .byte 0x57, 0x8B, 0xF1, 0x53, 0xE8, 0xD3, 0xFD, 0xFF, 0xFF

    AT 0x3aab0
    # D2Game::D2CreateLinkedPortalInLevel (chosen): UnitAny* __fastcall (GameStruct* game, UnitAny* portal, DWORD levelNo, DWORD)
    ROUTINE "D2Game::D2CreateLinkedPortalInLevel", C_FASTCALL, 4

    AT 0x42e80
    # D2Game::VD2StartActPlayerStats (chosen): raw routine; eax = a3 zero-extended byte, ecx = a2 unit; stack: a1 game; callee removes 4 bytes (adapter `D2StartActPlayerStats`)
    PROBE "D2Game::VD2StartActPlayerStats", 1, M_EAX | M_ECX, 0, 0

    AT 0x53260
    # D2Game::VADDR53260 (public, single source): raw routine; eax = a1 inventory; no stack arguments; result the number of items the inventory would save, in eax (the adapter jumps; adapter `ADDR53260`)
    PROBE "D2Game::VADDR53260", 0, M_EAX, _d2game_count_items, 0

    AT 0x53470
    # D2Game::VD2SaveItemToStream (public, single source): raw routine; stub use (dormant save hooks): eax = item, edx = room in bytes; stack: destination; callee removes 4 bytes; result bytes written in eax
    PROBE "D2Game::VD2SaveItemToStream", 1, M_EAX | M_EDX, 0, 0

    AT 0x53620
    # D2Game::VD2DeleteItem (chosen): raw routine; eax = a3 item, ecx = a2 unit; stack: a1 game; callee removes 4 bytes (adapter `D2DeleteItem`)
    PROBE "D2Game::VD2DeleteItem", 1, M_EAX | M_ECX, 0, 0

    AT 0x537d0
    # D2Game::VD2SaveUnitToStream (public, single source): raw routine; stub use (dormant save hooks): ecx = buffer, edx = inventory, stack: six 32-bit words (the third is the room in bytes); callee removes 24 bytes; result bytes written or -1
    PROBE "D2Game::VD2SaveUnitToStream", 6, M_ECX | M_EDX, 0, 0

    AT 0x5AE67
    # D2Game+0x5AE67: jnz +0xBF (0F 85 BF 00 00 00; game-rule group 12)
    SITE "d2game.rule_12", 6
    .byte 0x0F, 0x85, 0xBF, 0x00, 0x00, 0x00

    AT 0x5b9f0
    # D2Game::D2UpdateClientItem (chosen): void __fastcall (NetClient* client, UnitAny* item)
    ROUTINE "D2Game::D2UpdateClientItem", C_FASTCALL, 2

    AT 0x653D3
    # D2Game+0x653D3: the game's byte 1 (game-rule group 19)
    SITE "d2game.rule_19a", 1
    .byte 0x01

    AT 0x6750A
    # D2Game+0x6750A: jnz +0x1C5 (0F 85 C5 01 00 00; game-rule group 23)
    SITE "d2game.rule_23", 6
    .byte 0x0F, 0x85, 0xC5, 0x01, 0x00, 0x00

    AT 0x6c190
    # D2Game::VD2SpawnItem (chosen): raw routine; eax = a4, ecx = a3 item code, edx = a2 unit; stack (top first): a1 game, a5, a6; callee removes 12 bytes; result UnitAny* (adapter `D2SpawnItem`)
    PROBE "D2Game::VD2SpawnItem", 3, M_EAX | M_ECX | M_EDX, 0, 0

    AT 0x74560
    # D2Game::VD2LoadInventory (chosen): raw routine; eax = a3 data, ecx = a1 game; stack (top first): a2 unit, a4, a5, a6, a7; callee removes 20 bytes (adapter jumps, `D2LoadInventory`)
    PROBE "D2Game::VD2LoadInventory", 5, M_EAX | M_ECX, _d2game_load_inventory, 0

    AT 0x7c930
    # D2Game::D2SavePlayerServer (chosen): DWORD __fastcall (GameStruct* game, UnitAny* player, DWORD, DWORD)
    ROUTINE "D2Game::D2SavePlayerServer", C_FASTCALL, 4

    AT 0x84d00
    # D2Game::D2SaveGame (chosen): void __fastcall (GameStruct* game)
    ROUTINE "D2Game::D2SaveGame", C_FASTCALL, 1

    AT 0x8a3e0
    # D2Game::VD2SendPacketToClient: raw routine; eax = a1 client; stack (top first): a2 data, a3 size; callee removes 8 bytes (adapter jumps, `D2SendPacketToClient`); records the packet's bytes, at most 512 (the server chat packet is 512), and puts the message on the network for that client
    PROBE "D2Game::VD2SendPacketToClient", 2, M_EAX, _d2game_send_to_client, (512 << 8) | (2 << 4) | 1

    AT 0x8b010
    # D2Game::VD2UpdateClientItemStat: raw routine; eax = a2 unit; stack (top first): a1 client, a3, a4 stat, a5 value; callee removes 16 bytes (adapter `D2UpdateClientItemStat`)
    PROBE "D2Game::VD2UpdateClientItemStat", 4, M_EAX, 0, 0

    AT 0x8d5f0
    # D2Game::VD2SendPacket21ToUpdateSkills (public, single source): raw routine; eax = a1 client, esi = a2 unit, ebx = a3; stack (top first): a4, a5; callee removes 8 bytes; adapter keeps all registers (adapter `D2SendPacket21ToUpdateSkills`)
    PROBE "D2Game::VD2SendPacket21ToUpdateSkills", 2, M_EAX | M_ESI | M_EBX, 0, 0

    AT 0x95610
    # D2Game::VD2VerifIfNotCarry1 (chosen): raw routine; eax = a3 unit, ebx = a2 item record; stack: a1 unit; callee removes 4 bytes; adapter keeps ebx (adapter `D2VerifIfNotCarry1`)
    PROBE "D2Game::VD2VerifIfNotCarry1", 1, M_EAX | M_EBX, _d2game_verif_not_carry1, 0

    AT 0xA16BE
    # D2Game+0xA16BE: the game's byte 0x4D (game-rule group 20)
    SITE "d2game.rule_20", 1
    .byte 0x4D

    AT 0xa5db0
    # D2Game::VD2ProduceCubeItem (chosen): raw routine; stub use; assumed: eax = game, stack (top first): player, cube recipe; callee removes 8 bytes
    PROBE "D2Game::VD2ProduceCubeItem", 2, M_EAX, 0, 0

    AT 0xad200
    # D2Game+0xAD200: server-side item handling, __cdecl (item). At +0xAD291 it calls +0xAD3A0, __cdecl
    # (item, value), with the item on top of its stack and the value second (the value from
    # D2Game+0x100440); after the call it takes both off again and goes on with its callee-saved registers.
    .globl _d2game_item_stack
_d2game_item_stack:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    push dword ptr [_d2game_stack_value] # the value
    push dword ptr [esp + 24]           # the item
    SITE_BEGIN
    jmp 1f
    AT 0xAD291
1:  SITE "d2game.item_stack_call", 5
    .byte 0xE8                          # call D2Game+0xAD3A0
    .long 0x0000010A
    .if ((0xAD296 + 0x10A) & 0xFFFFFFFF) != 0xAD3A0
    .error "the item stack call does not lead to D2Game+0xAD3A0"
    .endif
    # the callee-saved registers (a cdecl callee may change the others) and both arguments left as they were
    CHECK_KEEPS "d2game.item_stack", 0, 0, K_SLOTKEPT,0,0, K_SLOTKEPT,4,0
    add esp, 8
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xad3a0
    # D2Game+0xAD3A0 (chosen): the game's own handling of the item at +0xAD291, __cdecl (item, value); recorded
    ROUTINE "D2Game+0xAD3A0", C_CDECL, 2

    AT 0xBA742
    # D2Game+0xBA742: the game's byte 2 (game-rule group 19)
    SITE "d2game.rule_19c", 1
    .byte 0x02

    AT 0xBE615
    # D2Game+0xBE615: the game's byte 0x0E (game-rule group 21)
    SITE "d2game.rule_21", 1
    .byte 0x0E

    AT 0xbe920
    # D2Game::VD2GetPlayerPet (chosen): raw routine; eax = a1 unit, esi = a2 type, ebx = a3, edi = a4 game; no stack arguments; result UnitAny*; adapter keeps ebp, ebx, edi, esi (adapter `D2GetPlayerPet`)
    PROBE "D2Game::VD2GetPlayerPet", 0, M_EAX | M_ESI | M_EBX | M_EDI, _d2game_get_player_pet, 0

    AT 0xc6cf0
    # D2Game::VD2GetPlayerFromPet (chosen): raw routine; ebx = a3 pet; stack (top first): a1 game, a2 unit; callee removes 8 bytes; adapter keeps ebx, edi (adapter `D2GetPlayerFromPet`)
    PROBE "D2Game::VD2GetPlayerFromPet", 2, M_EBX, _d2game_get_player_from_pet, 0

    AT 0xcc900
    # D2Game+0xCC900: the game's handler of the client's message 0x3A (a command word), __stdcall
    # (UnitAny* character, const BYTE* message). At +0xCC983, with ebx = the character, esi = the word
    # and eax = its low byte: `shr esi, 8 / push edi / mov edi, eax`; after them the game hands the code
    # (edi) and the argument (esi) to its own handling at +0xCCA00 and returns 1.
    .globl _d2game_message_3a
_d2game_message_3a:
    push ebx
    push esi
    mov ebx, [esp + 12]
    mov eax, [esp + 16]
    movzx esi, word ptr [eax + 1]
    mov eax, esi
    and eax, 0xFF
    # ebp and edi are its caller's (the dispatch's markers): it does not save ebp, and saves edi at the site
    MARKERS M_EBX | M_ESI | M_EAX | M_EBP | M_EDI
    SITE_BEGIN
    jmp 1f
    AT 0xCC983
1:  SITE "d2game.command_call", 6
    .byte 0xC1, 0xEE, 0x08              # shr esi, 8
    .byte 0x57                          # push edi
    .byte 0x8B, 0xF8                    # mov edi, eax
    # every register but those the three instructions set; the saved edi pushed
    CHECK "d2game.command", K_KEPT,M_EBX | M_EBP | M_ECX | M_EDX,0, K_ESP,-4,0, K_STACKCOPY,0,R_EDI, K_SHIFTED,R_ESI,R_ESI+0x800, K_SHIFTED,R_EAX,R_ESI+0x80000, K_SHIFTED,R_EDI,R_ESI+0x80000
    push esi
    push edi
    call _d2game_own_command
    mov eax, 1
    pop edi
    pop esi
    pop ebx
    ret 8

    AT 0xcca00
    # D2Game+0xCCA00 (the stand-in's own): the game's own handling of a command of message 0x3A, __stdcall (code, argument); recorded
    .globl _d2game_own_command
_d2game_own_command:
    ROUTINE "D2Game+0xCCA00", C_STDCALL, 2

    AT 0xccb00
    # D2Game+0xCCB00 (the stand-in's own): the server's dispatch of one client message 0x3A, __cdecl
    # (UnitAny* character, const BYTE* message): calls the handler +0xCC900 with markers in every register
    # but esp and checks after it that the callee-saved registers come back and both arguments are off the
    # stack, whichever way the handler ended; its result (1 from the game's own handling, 0 when the stash's
    # command stub handled the word) goes back to the caller, which records it.
    .globl _d2game_receive_3a
_d2game_receive_3a:
    push ebx
    push esi
    push edi
    push ebp
    push dword ptr [esp + 24]           # the message
    push dword ptr [esp + 24]           # the character
    MARKERS
    SITE_BEGIN_OUTER
    call _d2game_message_3a
    CHECK_KEEPS "d2game.message_3a", 8, 0, K_OUTER,0,0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xcf0c0
    # D2Game::VD2CheckTwoUnitIsFriendly (chosen): raw routine; stub use; assumed: eax = first unit, ecx = second unit; no stack arguments; result in eax
    PROBE "D2Game::VD2CheckTwoUnitIsFriendly", 0, M_EAX | M_ECX, 0, 0

    AT 0xcfb00
    # D2Game+0xCFB00: an item placed on the body, __cdecl (Inventory* inventory, DWORD location). At
    # +0xCFC33, with esi = the inventory and the location byte at [esp+0x13]: `movzx ecx, byte ptr
    # [esp+0x13]`; after it the game hands ecx and the byte to +0xCFD00 (__cdecl (ecx, byte), recorded)
    # and returns with its callee-saved registers.
    .globl _d2game_place_on_body
_d2game_place_on_body:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]                 # the inventory
    mov eax, [esp + 24]                 # the body location
    sub esp, 0x20
    mov byte ptr [esp + 0x13], al
    MARKERS M_ESI
    SITE_BEGIN
    jmp 1f
    AT 0xCFC33
1:  SITE "d2game.second_ring", 5
    .byte 0x0F, 0xB6, 0x4C, 0x24, 0x13  # movzx ecx, byte ptr [esp+0x13]
    # every register but ecx, which the instruction sets, and the byte's slot as the stub left it
    CHECK_KEEPS "d2game.second_ring", 0, M_EAX | M_EDX
    movzx eax, byte ptr [esp + 0x13]
    push eax
    push ecx
    call _d2game_body_location
    add esp, 8 + 0x20
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xcfd00
    # D2Game+0xCFD00 (chosen): what the game does with the body location after +0xCFC33, __cdecl (ecx, the byte at [esp+0x13]); recorded
_d2game_body_location:
    ROUTINE "D2Game+0xCFD00", C_CDECL, 2

    AT 0xd0600
    # D2Game+0xD0600: an item-type test of the server, __cdecl (UnitAny* item, int type). At +0xD064E it
    # calls D2Common::D2CheckItemType (stdcall (item, type)) through the import jump stub at +0xD06C0, then
    # `test eax, eax / jz +5` (+0xD0653, +0xD0655): a match goes on at +0xD0657 and hands the answer to
    # +0xD0700, no match jumps to +0xD065C and hands it to +0xD0710 (both __cdecl (answer), recorded).
    .globl _d2game_item_type_test
_d2game_item_type_test:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    push dword ptr [esp + 24]           # the type
    push dword ptr [esp + 24]           # the item
    SITE_BEGIN
    jmp 1f
    AT 0xD064E
1:  SITE "d2game.item_type_call", 9
    call _d2game_check_item_type_stub
    test eax, eax
    .byte 0x74, 0x05                    # jz +0xD065C
    .byte 0xE9                          # +0xD0657: jmp to the match path
    .long 2f - . - 4
    AT 0xD065C
    CHECK_KEEPS "d2game.item_type", 8, 0
    push eax
    call _d2game_item_type_other
    jmp 3f
2:  CHECK_KEEPS "d2game.item_type", 8, 0
    push eax
    call _d2game_item_type_match
3:  add esp, 4
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xd06c0
    # D2Game+0xD06C0: import jump stub of D2Common.dll ordinal 10744 (D2Common::D2CheckItemType)
_d2game_check_item_type_stub:
    jmp dword ptr [__imp__d2common_D2CheckItemType]

    AT 0xd0700
    # D2Game+0xD0700 (chosen): the game's handling of a matching item type, __cdecl (answer); recorded
_d2game_item_type_match:
    ROUTINE "D2Game+0xD0700", C_CDECL, 1

    AT 0xd0710
    # D2Game+0xD0710 (chosen): the game's handling of another item type, __cdecl (answer); recorded
_d2game_item_type_other:
    ROUTINE "D2Game+0xD0710", C_CDECL, 1

    AT 0xd51a0
    # D2Game::D2UpdateInventoryItems (public, single source): void __fastcall (GameStruct* game, UnitAny* unit)
    ROUTINE "D2Game::D2UpdateInventoryItems", C_FASTCALL, 2

    AT 0xd7490
    # D2Game::D2EVENTS_RegenerationHPSMMP (chosen): void __fastcall (GameStruct* game, UnitAny* unit)
    ROUTINE "D2Game::D2EVENTS_RegenerationHPSMMP", C_FASTCALL, 2

    AT 0xD9E9B
    # D2Game+0xD9E9B: the game's byte 1 (game-rule group 19)
    SITE "d2game.rule_19b", 1
    .byte 0x01

    AT 0xDAFCA
    # D2Game+0xDAFCA: cmp eax, 0x1900 / ja +0x53 (3D 00 19 00 00 77 53; game-rule group 22)
    SITE "d2game.rule_22", 7
    .byte 0x3D, 0x00, 0x19, 0x00, 0x00, 0x77, 0x53

    AT 0xDB3E0
    # D2Game+0xDB3E0: cmp esi, 100 / jl (83 FE 64 7C; game-rule group 15)
    SITE "d2game.rule_15", 4
    .byte 0x83, 0xFE, 0x64, 0x7C

    AT 0xDB4AF
    # D2Game+0xDB4AF: the game's word 50 (game-rule group 18)
    SITE "d2game.rule_18", 4
    .byte 0x32, 0x00, 0x00, 0x00

    AT 0xde0c0
    # D2Game::VD2ApplyDamage (public, single source), the game's damage routine (1.13c SUNITDMG_ApplyDamage):
    # eax = the unit that takes the damage; stack (top first): game, attacker, apply-resistances flag,
    # damage record; removes 16 bytes. Records the registers it is reached with.
    # It takes the record's total off the unit's life (d2game_apply_damage). Its epilogue at +0xDE36C,
    # 5F 5E 5D 5B 59 C2 10 00, is reached with ebp = the record, esi = the unit, ebx = 1 when the damage
    # was applied, edi = the game, and markers in eax (the result), ecx and edx.
    .globl _d2game_damage_routine
_d2game_damage_routine:
    NOTE "D2Game::VD2ApplyDamage"
    push ecx
    push ebx
    push ebp
    push esi
    push edi
    mov esi, eax
    mov edi, [esp + 24]                 # the game
    mov ebp, [esp + 36]                 # the damage record
    push ebp
    push esi
    call _d2game_apply_damage
    add esp, 8
    mov ebx, eax
    MARKERS M_EBX | M_ESI | M_EBP | M_EDI   # eax, the routine's result, ecx and edx become markers
    SITE_BEGIN
    jmp 1f
    AT 0xDE36C
1:  SITE "d2game.damage_epilogue", 5
    pop edi
    pop esi
    pop ebp
    pop ebx
    pop ecx
    ret 0x10

    AT 0xde400
    # D2Game+0xDE400 (the stand-in's own): a hit, __cdecl (game, attacker, unit, record): calls the damage
    # routine with every register but eax (the unit) and esp filled with markers, and checks after it that
    # the game gets back what the routine saved, its stack as before and the routine's result.
    .globl _d2game_hit
_d2game_hit:
    push ebx
    push esi
    push edi
    push ebp
    mov eax, [esp + 28]                 # the unit
    push dword ptr [esp + 32]           # the record
    push 1                              # apply resistances
    push dword ptr [esp + 32]           # the attacker
    push dword ptr [esp + 32]           # the game
    MARKERS M_EAX
    call _d2game_damage_routine
    # against the epilogue's site: the five registers it pops as its stack held them (the markers this
    # routine saved), eax (the result) and edx as they were, the frame and the four arguments gone
    CHECK "d2game.damage", K_KEPT,M_EAX | M_EDX,0, K_FROMSTACK,R_EDI,0, K_FROMSTACK,R_ESI,4, K_FROMSTACK,R_EBP,8, K_FROMSTACK,R_EBX,12, K_FROMSTACK,R_ECX,16, K_ESP,40,0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xdf860
    # D2Game::D2SKILLITEM_pSpell03_Potion (chosen): DWORD __fastcall (GameStruct* game, UnitAny* player, UnitAny* item, UnitAny* unit, DWORD, DWORD, DWORD)
    ROUTINE "D2Game::D2SKILLITEM_pSpell03_Potion", C_FASTCALL, 7

    AT 0xe03a0
    # D2Game::VD2GameGetObject (public, single source): raw routine; eax = a2 type, ecx = a1 game, edx = a3 id; no stack arguments; result UnitAny* (adapter `D2GameGetObject`)
    PROBE "D2Game::VD2GameGetObject", 0, M_EAX | M_ECX | M_EDX, _d2game_game_get_object, 0

    AT 0xef650
    # D2Game::VD2SpawnMonster (public, single source): raw routine; eax = a3, ecx = a7, edx = a8; stack (top first): a1 game, a2 room, a4, a5, a6; callee removes 20 bytes; result UnitAny* (adapter `D2SpawnMonster`)
    PROBE "D2Game::VD2SpawnMonster", 5, M_EAX | M_ECX | M_EDX, 0, 0

# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    VAR 0x100440
    # D2Game+0x100440 (the stand-in's own): the value the item handling at +0xAD200 passes with the item (world: standin_set_stack_value; 1 at load)
    .globl _d2game_stack_value
_d2game_stack_value:
    .long 1

    VAR 0x102abc
    # D2Game+0x102ABC: the game's word 0xFFFFFFFF (game-rule group 14); data words carry no code site
    .long 0xFFFFFFFF

    VAR 0x102b6c
    # D2Game+0x102B6C: the game's word 0xFFFFFFFF (game-rule group 13)
    .long 0xFFFFFFFF

    VAR 0x102c20
    # D2Game+0x102C20: the game's words 0xFFFFFFFF, 0xFFFFFFFF (game-rule group 16) and 0 (group 17)
    .long 0xFFFFFFFF, 0xFFFFFFFF, 0

    VAR 0x1107b8
    # D2Game::ptClientTable (public, single source): NetClient** (the game's client table)
    .globl _d2game_ptClientTable
_d2game_ptClientTable:
    .long 0


    SITES_END
