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
    # D2Game::VD2GetFreeCoords (chosen): raw routine; esi = a2 wanted position; stack (top first): a1 room, a3 found position, a4; callee removes 12 bytes; result Room* in eax; adapter keeps esi (adapter `D2GetFreeCoords`); answers the world's free spot (standin_free_spot) and its room
    PROBE "D2Game::VD2GetFreeCoords", 3, M_ESI, _d2game_free_coords, 0

    AT 0x12d60
    # D2Game::VD2DropTreasureClass (public, single source): raw routine; edi = a1 game, esi = a2; stack (top first): a3 .. a10; callee removes 32 bytes; adapter keeps all registers (adapter `D2DropTreasureClass`)
    PROBE "D2Game::VD2DropTreasureClass", 8, M_EDI | M_ESI, 0, 0

    AT 0x19b70
    # D2Game::VD2CreateUnit (chosen): raw routine; ecx = a4 unit type, edx = a3 class; stack (top first): a5 x, a6 y, a1 game, a2 room, a7, a8, a9; callee removes 28 bytes; result UnitAny* (adapter `D2CreateUnit`); an object (type 2) becomes a unit of the world in that room at (x, y), other types none
    PROBE "D2Game::VD2CreateUnit", 7, M_ECX | M_EDX, _d2game_create_unit, 0

    AT 0x251f0
    # D2Game::D2SpawnSuperUniqueMonster (public, single source): UnitAny* __fastcall (GameStruct* game, Room* room, DWORD x, DWORD y, DWORD superUniqueId)
    ROUTINE "D2Game::D2SpawnSuperUniqueMonster", C_FASTCALL, 5

    AT 0x2d100
    # D2Game+0x2D100: the game's service of its clients, __cdecl (GameStruct* game), once a frame. For each
    # NetClient of the game (esi; the next at +0x4A8) it loads the word at NetClient+0x17C into ecx at
    # +0x2D173 (8B 8E 7C 01 00 00) and, when it is not 0, hands client and word to its own work at
    # +0x2D300 (recorded). The loop keeps its client on the stack: every register but esi is a marker at
    # the site.
    .globl _d2game_service_clients
_d2game_service_clients:
    push ebx
    push esi
    push edi
    push ebp
    mov eax, [esp + 20]
    mov esi, [eax + 0x88]
.Lservice_next:
    test esi, esi
    jz .Lservice_done
    push esi
    MARKERS M_ESI
    SITE_BEGIN
    jmp 1f
    AT 0x2D173
1:  SITE "d2game.client_word", 6
    .byte 0x8B, 0x8E, 0x7C, 0x01, 0x00, 0x00   # mov ecx, [esi+0x17C]
    # every register but ecx, which the load sets (the word, or 0 while a save image goes out)
    CHECK "d2game.client_service", K_KEPT,M_CALLEE | M_EAX | M_EDX,0, K_ESP,0,0
    test ecx, ecx
    jz 2f
    push ecx
    push esi
    call _d2game_client_work
2:  pop esi
    mov esi, [esi + 0x4A8]
    jmp .Lservice_next
.Lservice_done:
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x2d300
    # D2Game+0x2D300 (the stand-in's own): the game's work for a client whose word at +0x17C is set, __stdcall (client, word); recorded
    .globl _d2game_client_work
_d2game_client_work:
    ROUTINE "D2Game+0x2D300", C_STDCALL, 2

    AT 0x383A4
    # D2Game+0x383A4: push edi / mov esi, ecx / push ebx / call (57 8B F1 53 E8 D3 FD FF FF; game-rule group 11)
    SITE "d2game.rule_11", 9
    .byte 0x57, 0x8B, 0xF1, 0x53, 0xE8, 0xD3, 0xFD, 0xFF, 0xFF

    AT 0x3aab0
    # D2Game::D2CreateLinkedPortalInLevel (chosen): UnitAny* __fastcall (GameStruct* game, UnitAny* portal, DWORD levelNo, DWORD); the partner portal in the first room of the level, leading back to the portal's level; none when the world has no room of that level
    jmp _d2game_create_linked_portal

    AT 0x42e80
    # D2Game::VD2StartActPlayerStats (chosen): raw routine; eax = a3 zero-extended byte, ecx = a2 unit; stack: a1 game; callee removes 4 bytes (adapter `D2StartActPlayerStats`)
    PROBE "D2Game::VD2StartActPlayerStats", 1, M_EAX | M_ECX, 0, 0

    AT 0x4bee0
    # D2Game+0x4BEE0: the end of the game's entry of a character into a game, __stdcall (UnitAny* character);
    # answers 0. Its epilogue at +0x4BF12, 5F 5E 5D 33 C0 (pop edi, esi, ebp; xor eax, eax) and C2 04 00,
    # is reached with the character at [esp+0x10] and esi = the character, edi = its game.
    .globl _d2game_enter_game
_d2game_enter_game:
    push ebp
    push esi
    push edi
    mov esi, [esp + 16]
    mov edi, [esi + 0x80]
    push esi
    call _d2game_own_enter
    SITE_BEGIN
    jmp 1f
    AT 0x4BF12
1:  SITE "d2game.enter_game_epilogue", 5
    pop edi
    pop esi
    pop ebp
    .byte 0x33, 0xC0                    # xor eax, eax
    ret 4

    AT 0x4bf80
    # D2Game+0x4BF80 (the stand-in's own): a character enters the game, __cdecl (character): calls +0x4BEE0
    # with every register but esp filled with markers and checks after it that the game gets back what the
    # routine saved, eax 0, ebx, ecx and edx as they were and the argument gone.
    .globl _d2game_character_enters
_d2game_character_enters:
    push ebx
    push esi
    push edi
    push ebp
    mov eax, [esp + 20]
    push eax
    MARKERS
    call _d2game_enter_game
    CHECK "d2game.enter_game", K_KEPT,M_EBX | M_ECX | M_EDX,0, K_CONST,R_EAX,0, K_FROMSTACK,R_EDI,0, K_FROMSTACK,R_ESI,4, K_FROMSTACK,R_EBP,8, K_ESP,20,0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x4c000
    # D2Game+0x4C000 (the stand-in's own): the game's own part of the entry, __stdcall (character); recorded
    .globl _d2game_own_enter
_d2game_own_enter:
    ROUTINE "D2Game+0x4C000", C_STDCALL, 1

    AT 0x53260
    # D2Game::VADDR53260 (public, single source): raw routine; eax = a1 inventory; no stack arguments; result the number of items the inventory would save, in eax (the adapter jumps; adapter `ADDR53260`)
    PROBE "D2Game::VADDR53260", 0, M_EAX, _d2game_count_items, 0

    AT 0x53470
    # D2Game::VD2SaveItemToStream (public, single source): raw routine; stub use (dormant save hooks): eax = item, edx = room in bytes; stack: destination; callee removes 4 bytes; result bytes written in eax
    # The game's writer of one item of a list: as D2Common::D2SaveItem (item, destination, room, 1, 1, 0)
    # writes it; -1 when it does not fit.
    PROBE "D2Game::VD2SaveItemToStream", 1, M_EAX | M_EDX, _d2game_write_one_item, 0

    AT 0x53620
    # D2Game::VD2DeleteItem (chosen): raw routine; eax = a3 item, ecx = a2 unit; stack: a1 game; callee removes 4 bytes (adapter `D2DeleteItem`)
    PROBE "D2Game::VD2DeleteItem", 1, M_EAX | M_ECX, 0, 0

    AT 0x537d0
    # D2Game::VD2SaveUnitToStream (public, single source): raw routine; stub use (dormant save hooks): ecx = buffer, edx = inventory, stack: six 32-bit words (the third is the room in bytes); callee removes 24 bytes; result bytes written or -1
    # The game's writer: "JM", the count, each item of the inventory's chain and then its cursor item as
    # D2Common::D2SaveItem (item, where, room left, 1, 1, 0) writes it; a null inventory writes "JM" and 0.
    .globl _d2game_save_unit_to_stream
_d2game_save_unit_to_stream:
    PROBE "D2Game::VD2SaveUnitToStream", 6, M_ECX | M_EDX, _d2game_write_item_list, 0

    AT 0x53b00
    # D2Game+0x53B00: the game's save image of a character, __stdcall (UnitAny* character, BYTE* buffer,
    # DWORD room); answers its size, or -1. After the character's header (+0x53C80) it calls the item-list
    # writer D2Game::VD2SaveUnitToStream at +0x53BA3 (E8, field +0x53BA4 leading to +0x537D0) with ecx =
    # where the list goes, edx = the character's inventory and six words: the character, its game, the room
    # left, 1, 0, 0; then the hireling's list (+0xEC200).
    .globl _d2game_build_save
_d2game_build_save:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]
    mov edi, [esp + 24]
    mov ebx, [esp + 28]
    push ebx
    push edi
    push esi
    call _d2game_save_header
    add esp, 12
    test eax, eax
    jz .Lbuild_failed
    mov ebp, eax                        # the position
    push ebp
    push ebx
    push edi
    push esi
    lea ecx, [edi + ebp]
    mov edx, [esi + 0x60]
    mov eax, ebx
    sub eax, ebp
    push 0
    push 0
    push 1
    push eax                            # the room left
    push dword ptr [esi + 0x80]         # the game
    push esi                            # the character
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp 1f
    AT 0x53BA3
1:  SITE "d2game.save_items_call", 5
    call _d2game_save_unit_to_stream    # E8: D2Game+0x537D0
    # the callee-saved registers and the six words gone; eax the bytes written or -1
    CHECK_KEEPS "d2game.save_items", 24, 0
    pop esi
    pop edi
    pop ebx
    pop ebp
    cmp eax, -1
    je .Lbuild_failed
    add ebp, eax
    mov eax, ebx
    sub eax, ebp
    push eax
    lea eax, [edi + ebp]
    push eax
    push esi
    call _d2game_save_pet_items
    cmp eax, -1
    je .Lbuild_failed
    add eax, ebp
    jmp .Lbuild_done
.Lbuild_failed:
    or eax, -1
.Lbuild_done:
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12

    AT 0x53c80
    # D2Game+0x53C80: the game writes a character's file, __stdcall (UnitAny* character). Its frame: the
    # image's size at [esp], the path from [esp+0x100] (0x104 bytes), the image from [esp+0x5F0] (0x2000
    # bytes), then ebp, edi, esi, ebx, the return address, the character at [esp+0x2604]. At +0x53F34 it
    # calls Fog::D2FogGetSavePath (ecx = the path, edx = 0x104) through its import stub +0xF0020 (E8,
    # field +0x53F35), then puts the name at the path + the length the call answered (eax).
    .globl _d2game_write_save
_d2game_write_save:
    push ebx
    push esi
    push edi
    push ebp
    STACK_ALLOC 0x25F0
    mov esi, [esp + 0x2604]
    lea eax, [esp + 0x5F0]
    push 0x2000
    push eax
    push esi
    call _d2game_build_save
    mov [esp], eax
    lea ecx, [esp + 0x100]
    mov edx, 0x104
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp .Lwrite_save_site
    AT 0x53e00
    # D2Game+0x53E00 (the stand-in's own): the game sends its own save image to the client, __stdcall (client, image, size); recorded
    .globl _d2game_send_own_save
_d2game_send_own_save:
    ROUTINE "D2Game+0x53E00", C_STDCALL, 3

    AT 0x53e40
    # D2Game+0x53E40: the game's save image sent to the character's client, __stdcall (UnitAny* character).
    # Its frame: the image's size at [esp], the client (player data +0x9C) at [esp+4], the image from
    # [esp+8] (0x1FF4 bytes), then ebp, edi, esi, ebx, the return address, the character at [esp+0x2010]. At
    # +0x53EAB, 8B 44 24 04 85 C0 (eax = the client, test); no client: nothing is sent.
    .globl _d2game_send_save
_d2game_send_save:
    push ebx
    push esi
    push edi
    push ebp
    STACK_ALLOC 0x1FFC
    mov esi, [esp + 0x2010]
    lea eax, [esp + 8]
    push 0x1FF4
    push eax
    push esi
    call _d2game_build_save
    mov [esp], eax
    mov eax, [esi + 0x14]
    test eax, eax
    jz 3f
    mov eax, [eax + 0x9C]
3:  mov [esp + 4], eax
    MARKERS
    SITE_BEGIN
    jmp 1f
    AT 0x53EAB
1:  SITE "d2game.save_send", 6
    .byte 0x8B, 0x44, 0x24, 0x04        # mov eax, [esp+4]
    .byte 0x85, 0xC0                    # test eax, eax
    # every register but eax, which holds the client
    CHECK "d2game.save_send", K_KEPT,M_CALLEE | M_ECX | M_EDX,0, K_ESP,0,0, K_STACKREF,R_EAX,4
    jz 2f
    mov ecx, [esp]
    test ecx, ecx
    jle 2f
    push ecx
    lea edx, [esp + 12]
    push edx
    push eax
    call _d2game_send_own_save
2:  add esp, 0x1FFC
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0x53F34
.Lwrite_save_site:
    SITE "d2game.save_path_call", 5
    call _d2game_save_path_stub         # E8: the import stub of Fog::D2FogGetSavePath
    # the callee-saved registers; eax, the folder's length, is used right after
    CHECK_KEEPS "d2game.save_path", 0, 0
    mov esi, [esp + 0x2604]
    push dword ptr [esp]                # the image's size
    lea ecx, [esp + 0x5F0 + 4]
    push ecx                            # the image
    push eax                            # the folder's length
    lea ecx, [esp + 0x100 + 12]
    push ecx                            # the path
    push esi
    call _d2game_write_character_file
    add esp, 20
    add esp, 0x25F0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0x54300
    # D2Game+0x54300: the game's save of a character, __stdcall (UnitAny* character). At +0x543B2 it calls
    # D2Game::D2SavePlayerServer (E8, field +0x543B3 leading to +0x7C930) with ecx = the game, edx = the
    # character and two words 0, 0.
    .globl _d2game_save_character
_d2game_save_character:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]
    mov ecx, [esi + 0x80]
    mov edx, esi
    push 0
    push 0
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp 1f
    AT 0x543B2
1:  SITE "d2game.save_player_call", 5
    call _d2game_save_player_server     # E8: D2Game+0x7C930
    # the callee-saved registers and the two words gone; eax the game's answer
    CHECK_KEEPS "d2game.save_player", 8, 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0x56180
    # D2Game+0x56180: the game takes a character that joins it, __stdcall (UnitAny** slot, data, size):
    # answers 0 loaded, 1 no character, 3 failed. It reads the character's item lists (+0x56900) for the
    # character in the slot; at +0x56217, 83 3B 00 74 21 (is the slot empty? then +0x5623D), with ebx =
    # the slot. A failed read goes to the game's failure code at +0x5620A, 0x0D bytes before it.
    .globl _d2game_join_character
_d2game_join_character:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, [esp + 20]
    push dword ptr [esp + 28]
    push dword ptr [esp + 28]
    push dword ptr [ebx]
    call _d2game_read_items
    add esp, 12
    mov esi, eax                        # the read's result
    MARKERS M_EBX | M_ESI
    SITE_BEGIN
    test esi, esi
    jnz .Ljoin_fail_code
    jmp 1f
    AT 0x5620A
    # the game's failure code: the character is not taken
.Ljoin_fail_code:
    jmp .Ljoin_failed
    AT 0x56217
1:  SITE "d2game.join_slot", 5
    .byte 0x83, 0x3B, 0x00              # cmp dword ptr [ebx], 0
    .byte 0x74, 0x21                    # je +0x5623D
    # every register, the stack pointer
    CHECK "d2game.join", K_KEPT,M_CALLEE | M_EAX | M_ECX | M_EDX,0, K_ESP,0,0
    xor eax, eax
    jmp .Ljoin_done
    AT 0x5623D
    CHECK "d2game.join_no_character", K_KEPT,M_CALLEE | M_EAX | M_ECX | M_EDX,0, K_ESP,0,0
    mov eax, 1
    jmp .Ljoin_done
.Ljoin_failed:
    CHECK "d2game.join_failed", K_KEPT,M_CALLEE | M_EAX | M_ECX | M_EDX,0, K_ESP,0,0
    mov eax, 3
.Ljoin_done:
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12

    AT 0x56300
    # D2Game+0x56300: the game opens a character, __stdcall (UnitAny* character, data, size): answers 0
    # opened, else the read's error. After reading the character's item lists (+0x56900) it reaches
    # +0x5638D, 8B F0 85 F6 75 16 (esi = the result, test, on non-zero the failure branch at +0x563A9),
    # with the character at [esp+0x10].
    .globl _d2game_open_character
_d2game_open_character:
    push ebx
    push esi
    push edi
    push dword ptr [esp + 24]
    push dword ptr [esp + 24]
    push dword ptr [esp + 24]
    call _d2game_read_items
    add esp, 12
    MARKERS M_EAX | M_EBP                # ebp is its caller's: the routine does not save it
    SITE_BEGIN
    jmp 1f
    AT 0x5638D
1:  SITE "d2game.open_result", 6
    .byte 0x8B, 0xF0                    # mov esi, eax
    .byte 0x85, 0xF6                    # test esi, esi
    .byte 0x75, 0x16                    # jnz +0x563A9
    # opened: every register but esi, which is 0
    CHECK "d2game.open", K_KEPT,M_EBX | M_EDI | M_EBP | M_EAX | M_ECX | M_EDX,0, K_CONST,R_ESI,0, K_ESP,0,0
    xor eax, eax
    jmp 2f
    AT 0x563A9
    # the failure branch: esi the error
    CHECK "d2game.open_failed", K_KEPT,M_EBX | M_EDI | M_EBP | M_EAX | M_ECX | M_EDX,0, K_ESP,0,0
    mov eax, esi
2:  pop edi
    pop esi
    pop ebx
    ret 12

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
    # D2Game::VD2SpawnItem (chosen): raw routine; eax = a4, ecx = a3 item code, edx = a2 unit; stack (top first): a1 game, a5, a6; callee removes 12 bytes; result UnitAny* (adapter `D2SpawnItem`); a new item of the class whose text record holds the code, quantity 1, in the first free cell of the unit's inventory; none when the inventory is full or no class has the code
    PROBE "D2Game::VD2SpawnItem", 3, M_EAX | M_ECX | M_EDX, _d2game_spawn_item, 0

    AT 0x74560
    # D2Game::VD2LoadInventory (chosen): raw routine; eax = a3 data, ecx = a1 game; stack (top first): a2 unit, a4, a5, a6, a7; callee removes 20 bytes (adapter jumps, `D2LoadInventory`)
    .globl _d2game_VD2LoadInventory
_d2game_VD2LoadInventory:
    PROBE "D2Game::VD2LoadInventory", 5, M_EAX | M_ECX, _d2game_load_inventory, 0

    AT 0x79210
    # D2Game+0x79210: a step of the game's save, __stdcall (five words); answers 1. It begins with
    # 83 EC 18 53 55 (sub esp, 0x18; push ebx; push ebp); its call is recorded as "D2Game+0x79210".
    .globl _d2game_save_step
_d2game_save_step:
    SITE "d2game.save_step_entry", 5
    .byte 0x83, 0xEC, 0x18              # sub esp, 0x18
    .byte 0x53                          # push ebx
    .byte 0x55                          # push ebp
    lea eax, [esp + 0x24]
    push eax
    call _d2game_record_save_step
    add esp, 4
    mov eax, 1
    pop ebp
    pop ebx
    add esp, 0x18
    ret 0x14

    AT 0x7c930
    # D2Game::D2SavePlayerServer (chosen): DWORD __fastcall (GameStruct* game, UnitAny* player, DWORD, DWORD);
    # recorded. The game's save of a player: its step at +0x79210 (player, game, 0, 0, 0), checked in
    # here, then the file (+0x53C80) and the image for the client (+0x53E40); answers 1.
    .globl _d2game_save_player_server
_d2game_save_player_server:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, edx
    mov edi, ecx
    push dword ptr [esp + 24]
    push dword ptr [esp + 24]
    push esi
    push edi
    call _d2game_record_save_player
    add esp, 16
    push esi
    push edi
    push 0
    push 0
    push 0
    push edi
    push esi
    MARKERS
    SITE_BEGIN
    call _d2game_save_step
    # the callee-saved registers and the five words gone
    CHECK_KEEPS "d2game.save_step", 20, 0
    pop edi
    pop esi
    push esi
    call _d2game_write_save
    push esi
    call _d2game_send_save
    mov eax, 1
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 8

    AT 0x84d00
    # D2Game::D2SaveGame (chosen): void __fastcall (GameStruct* game): every player of the game saved as
    # +0x54300 saves one (value_moves.c), recorded with how many
_d2game_save_game_entry:
    push ecx
    call _d2game_save_game
    add esp, 4
    ret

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

    AT 0x9bb00
    # D2Game+0x9BB00: the game acts on an item of a character, __stdcall (UnitAny* character, UnitAny* item,
    # DWORD what), esi = the item, ebp = the character. At +0x9BB91, 8B 54 24 18 52 (edx = [esp+0x18], the
    # item argument; push edx), then its action +0x9BD00 on the pushed item (recorded).
    .globl _d2game_act_on_item
_d2game_act_on_item:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, [esp + 20]
    mov esi, [esp + 24]
    MARKERS M_EBP | M_ESI
    SITE_BEGIN
    jmp 1f
    AT 0x9BB91
1:  SITE "d2game.item_action_a_load", 5
    .byte 0x8B, 0x54, 0x24, 0x18        # mov edx, [esp+0x18]
    .byte 0x52                          # push edx
    CHECK "d2game.item_action_a", K_KEPT,M_CALLEE | M_EAX | M_ECX,0, K_ESP,-4,0, K_FROMSTACK,R_EDX,0x18, K_STACKCOPY,0,R_ESI
    jmp .Litem_action_a_tail

    AT 0x9bba8
    # D2Game+0x9BBA8: the same for an item in ecx, __stdcall (UnitAny* character, UnitAny* item, DWORD what),
    # ebp = the character: at +0x9BBF1 the same five bytes.
    .globl _d2game_act_on_item_b
_d2game_act_on_item_b:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, [esp + 20]
    mov ecx, [esp + 24]
    MARKERS M_EBP | M_ECX
    SITE_BEGIN
    jmp 1f
    AT 0x9BBF1
1:  SITE "d2game.item_action_b_load", 5
    .byte 0x8B, 0x54, 0x24, 0x18        # mov edx, [esp+0x18]
    .byte 0x52                          # push edx
    CHECK "d2game.item_action_b", K_KEPT,M_CALLEE | M_EAX | M_ECX,0, K_ESP,-4,0, K_FROMSTACK,R_EDX,0x18, K_STACKCOPY,0,R_ECX
.Litem_action_b_tail:
    call _d2game_item_action
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12
.Litem_action_a_tail:
    call _d2game_item_action
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12

    AT 0x9bd00
    # D2Game+0x9BD00 (the stand-in's own): the game's action on an item, __stdcall (item); recorded
    .globl _d2game_item_action
_d2game_item_action:
    ROUTINE "D2Game+0x9BD00", C_STDCALL, 1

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
    .globl _d2game_VD2GetPlayerPet
_d2game_VD2GetPlayerPet:
    PROBE "D2Game::VD2GetPlayerPet", 0, M_EAX | M_ESI | M_EBX | M_EDI, _d2game_get_player_pet, 0

    AT 0xc6cf0
    # D2Game::VD2GetPlayerFromPet (chosen): raw routine; ebx = a3 pet; stack (top first): a1 game, a2 unit; callee removes 8 bytes; adapter keeps ebx, edi (adapter `D2GetPlayerFromPet`)
    PROBE "D2Game::VD2GetPlayerFromPet", 2, M_EBX, _d2game_get_player_from_pet, 0

    AT 0xcaf00
    # D2Game+0xCAF00: the game's dispatch of a client's message, __stdcall (record): the record holds the
    # client's number and then the message. At +0xCAF39, 8B 5D 00 0F B6 45 04 (ebx = the client's number,
    # eax = the message's first byte) with ebp = the record; the routine answers eax, the id the game then
    # dispatches (the caller records it).
    .globl _d2game_dispatch_message
_d2game_dispatch_message:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, [esp + 20]
    MARKERS M_EBP
    SITE_BEGIN
    jmp 1f
    AT 0xCAF39
1:  SITE "d2game.message_id", 7
    .byte 0x8B, 0x5D, 0x00              # mov ebx, [ebp]
    .byte 0x0F, 0xB6, 0x45, 0x04        # movzx eax, byte ptr [ebp+4]
    # every register but ebx (the client's number) and eax (the id to dispatch)
    CHECK "d2game.message_dispatch", K_KEPT,M_ESI | M_EDI | M_EBP | M_ECX | M_EDX,0, K_ESP,0,0, K_DEREF,R_EBX,R_EBP
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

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

    AT 0xcf100
    # D2Game+0xCF100 (the stand-in's own): a move of an item to a page, __cdecl (character, item, page):
    # calls +0xCF180 with every register but ecx (the character) and esp filled with markers, checks after
    # it that the game gets back what the routine saved and the arguments gone, and hands the answer (0:
    # the move is refused) to +0xCF300 (recorded).
    .globl _d2game_move_to_page
_d2game_move_to_page:
    push ebx
    push esi
    push edi
    push ebp
    mov ecx, [esp + 20]
    mov eax, [esp + 24]
    mov edx, [esp + 28]
    push edx
    push eax
    MARKERS M_ECX
    call _d2game_set_page_move
    CHECK "d2game.carry_one_set_page", K_FROMSTACK,R_EDI,8, K_FROMSTACK,R_EBX,0x0C, K_FROMSTACK,R_ESI,0x10, K_FROMSTACK,R_EBP,0x14, K_ESP,0x24,0
    push eax
    call _d2game_move_answer
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xcf180
    # D2Game+0xCF180: the game puts an item on a page, __fastcall (UnitAny* character, -, UnitAny* item,
    # DWORD page); answers 1. Saves ebp, esi, ebx, edi; esi = the character; at +0xCF1E2 it calls
    # D2Common::D2SetItemPage (item, page) through its import stub +0xF0000 (E8, field +0xCF1E3).
    .globl _d2game_set_page_move
_d2game_set_page_move:
    push ebp
    push esi
    push ebx
    push edi
    mov esi, ecx
    push dword ptr [esp + 24]           # the page
    push dword ptr [esp + 24]           # the item
    SITE_BEGIN
    jmp 1f
    AT 0xCF1E2
1:  SITE "d2game.carry_one_set_page_call", 5
    call _d2game_stub_set_item_page
    mov eax, 1
    pop edi
    pop ebx
    pop esi
    pop ebp
    ret 8

    AT 0xcf300
    # D2Game+0xCF300 (the stand-in's own): the answer of an item move (0 refused), __stdcall (answer); recorded
    .globl _d2game_move_answer
_d2game_move_answer:
    ROUTINE "D2Game+0xCF300", C_STDCALL, 1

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

    AT 0xd1000
    # D2Game+0xD1000 (the stand-in's own): a move of an item known by its id, __cdecl (character, item id,
    # item, page): calls +0xD1080 (ecx = the id, edx = the character) with markers, checks after it that the
    # game gets back what the routine saved (ecx among them) and the arguments gone, and hands the answer
    # to +0xCF300.
    .globl _d2game_move_by_id
_d2game_move_by_id:
    push ebx
    push esi
    push edi
    push ebp
    mov edx, [esp + 20]
    mov ecx, [esp + 24]
    push dword ptr [esp + 28]           # the item
    push dword ptr [esp + 36]           # the page
    MARKERS M_ECX | M_EDX
    call _d2game_page_of_move
    CHECK "d2game.carry_one_page_of", K_FROMSTACK,R_EDI,4, K_FROMSTACK,R_EBP,8, K_FROMSTACK,R_ESI,0x0C, K_FROMSTACK,R_EBX,0x10, K_FROMSTACK,R_ECX,0x14, K_ESP,0x24,0
    push eax
    call _d2game_move_answer
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xd1080
    # D2Game+0xD1080: the game moves an item by its id, __fastcall (DWORD item id, UnitAny* character,
    # DWORD page, UnitAny* item); answers 1. Keeps the id in its frame (push ecx) and saves ebx, esi, ebp,
    # edi; esi = the character, eax = the page; at +0xD10C7 it calls D2Common::D2GetItemPage (item)
    # through its import stub +0xF0008 (E8, field +0xD10C8), the id at [esp+0x14].
    .globl _d2game_page_of_move
_d2game_page_of_move:
    push ecx
    push ebx
    push esi
    push ebp
    push edi
    mov esi, edx
    mov eax, [esp + 0x18]
    push dword ptr [esp + 0x1C]
    SITE_BEGIN
    jmp 1f
    AT 0xD10C7
1:  SITE "d2game.carry_one_page_of_call", 5
    call _d2game_stub_get_item_page
    mov eax, 1
    pop edi
    pop ebp
    pop esi
    pop ebx
    pop ecx
    ret 8

    AT 0xd20c0
    # D2Game+0xD20C0: the game's walk over an owner's items for a unit, __stdcall (UnitAny* unit, UnitAny*
    # owner). Its frame keeps the item at [esp+8] and the unit at [esp+0x0C]. For each item (edi) it loads
    # the unit at +0xD211B, 8B 74 24 0C 85 F6 (esi = [esp+0x0C], test): with a unit its work on the item
    # (+0xD2400, recorded) runs, then the walk goes on at +0xD229C, 0x17C bytes after the load; without one
    # it goes there at once.
    .globl _d2game_walk_items
_d2game_walk_items:
    push ebx
    push esi
    push edi
    push ebp
    sub esp, 0x10
    mov eax, [esp + 0x24]
    mov [esp + 0x0C], eax
    mov eax, [esp + 0x28]
    push dword ptr [eax + 0x60]
    call _d2game_stub_first_item
.Lwalk_next:
    test eax, eax
    jz .Lwalk_done
    mov [esp + 8], eax
    mov edi, eax
    MARKERS M_EDI
    SITE_BEGIN
    jmp 1f
    AT 0xD211B
1:  SITE "d2game.stash_walk_load", 6
    .byte 0x8B, 0x74, 0x24, 0x0C        # mov esi, [esp+0x0C]
    .byte 0x85, 0xF6                    # test esi, esi
    je .Lwalk_on
    pushad
    push esi
    push edi
    call _d2game_walk_work
    popad
    jmp .Lwalk_on
    AT 0xD229C
.Lwalk_on:
    # every register but esi (the unit, when the work ran), the stack pointer
    CHECK "d2game.stash_walk", K_KEPT,M_EBX | M_EDI | M_EBP | M_EAX | M_ECX | M_EDX,0, K_ESP,0,0
    push dword ptr [esp + 8]
    call _d2game_stub_next_item
    jmp .Lwalk_next
.Lwalk_done:
    add esp, 0x10
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 8

    AT 0xd2400
    # D2Game+0xD2400 (the stand-in's own): the game's work on an item of the walk, __stdcall (item, unit); recorded
    .globl _d2game_walk_work
_d2game_walk_work:
    ROUTINE "D2Game+0xD2400", C_STDCALL, 2

    AT 0xd51a0
    # D2Game::D2UpdateInventoryItems (public, single source): void __fastcall (GameStruct* game, UnitAny* unit)
    ROUTINE "D2Game::D2UpdateInventoryItems", C_FASTCALL, 2

    AT 0xd7490
    # D2Game::D2EVENTS_RegenerationHPSMMP (chosen): void __fastcall (GameStruct* game, UnitAny* unit)
    ROUTINE "D2Game::D2EVENTS_RegenerationHPSMMP", C_FASTCALL, 2

    AT 0xd7b00
    # D2Game+0xD7B00: the game asks whether an item may go at a place of a character's inventory, __cdecl
    # (UnitAny* character, UnitAny* item, DWORD x, DWORD y); esi = the character. At +0xD7B74 it calls
    # D2Common::D2CanPutItemInInv (inventory, item, x, y, 0, 0, 0) through its import stub +0xF0010 (E8,
    # field +0xD7B75) and hands the answer (0: the item may not go there) to +0xCF300.
    .globl _d2game_put_item
_d2game_put_item:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]
    mov eax, [esp + 24]
    mov ebx, [esp + 28]
    mov edi, [esp + 32]
    push 0
    push 0
    push 0
    push edi
    push ebx
    push eax
    push dword ptr [esi + 0x60]
    MARKERS M_ESI
    SITE_BEGIN
    jmp 1f
    AT 0xD7B74
1:  SITE "d2game.carry_one_can_put_call", 5
    call _d2game_stub_can_put_item
    # the callee-saved registers and the seven arguments gone
    CHECK_KEEPS "d2game.carry_one_can_put", 28, 0
    push eax
    call _d2game_move_answer
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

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
    # D2Game::D2SKILLITEM_pSpell03_Potion (chosen): DWORD __fastcall (GameStruct* game, UnitAny* player, UnitAny* item, UnitAny* unit, DWORD, DWORD, DWORD); the first word of entry 3 of the item spell table at +0x10723C
    .globl _d2game_potion
_d2game_potion:
    ROUTINE "D2Game::D2SKILLITEM_pSpell03_Potion", C_FASTCALL, 7

    AT 0xdfa00
    # D2Game+0xDFA00 (the stand-in's own): the server's use of an item by a player, __cdecl (game, player,
    # item). The item's spell number (the 32-bit word at 0x12C of its ItemBIN, the stand-in's choice) selects
    # an 8-byte entry of the item spell table at +0x10723C, whose first word is called as the game's item
    # spell functions are: ecx = game, edx = player, stack (top first) the item, a second unit (0) and three
    # integers (0), removed by the callee; every other register but esp holds a marker. After it the
    # callee-saved registers and the stack as before, the five arguments gone (check `d2game.item_use`);
    # the result goes to +0xDFB00 (`D2Game+0xDFB00`, recorded), which spends the item on 1: it leaves its
    # owner's inventory. An item whose entry is empty is recorded there as not used.
    .globl _d2game_use_item
_d2game_use_item:
    push ebx
    push esi
    push edi
    push ebp
    push dword ptr [esp + 28]           # the item
    call _d2game_item_spell             # __cdecl (item): the entry's first word, or 0
    add esp, 4
    test eax, eax
    jz 2f
    push eax                            # the spell function
    push 0                              # three integers
    push 0
    push 0
    push 0                              # a second unit
    push dword ptr [esp + 48]           # the item
    mov ecx, [esp + 44]                 # the game
    mov edx, [esp + 48]                 # the player
    mov [_d2game_use_item_esp], esp
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    call dword ptr [esp + 20]
    # the callee-saved registers as before and its five arguments taken off the stack
    CHECK_KEEPS "d2game.item_use", 20, 0
    mov esp, [_d2game_use_item_esp]     # the game's frame again, whatever the function left
    add esp, 24                         # its five arguments and the function
    jmp 3f
2:  mov eax, 0xFFFFFFFF                 # no function: nothing used
3:  push eax
    push dword ptr [esp + 32]           # the item
    push dword ptr [esp + 32]           # the player
    push dword ptr [esp + 32]           # the game
    call _d2game_item_used              # __cdecl (game, player, item, result)
    add esp, 16
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xe03a0
    # D2Game::VD2GameGetObject (public, single source): raw routine; eax = a2 type, ecx = a1 game, edx = a3 id; no stack arguments; result UnitAny* (adapter `D2GameGetObject`)
    PROBE "D2Game::VD2GameGetObject", 0, M_EAX | M_ECX | M_EDX, _d2game_game_get_object, 0

    AT 0xe1100
    # D2Game+0xE1100: the game's release of a unit's items, __stdcall (UnitAny* unit): from the first item
    # of its inventory, each next one is fetched before the item is released (+0xE1300, recorded). At
    # +0xE1161 the call of D2Common::D2GetNextInventoryItem (item) through its import stub +0xF0018 (E8,
    # field +0xE1162); its frame: the item at [esp], the next at [esp+4], then ebp, edi, esi, ebx, the
    # return address and the unit, at [esp+0x28] when the call's argument is pushed.
    .globl _d2game_release_items
_d2game_release_items:
    push ebx
    push esi
    push edi
    push ebp
    sub esp, 0x10
    mov eax, [esp + 0x24]
    push dword ptr [eax + 0x60]
    call _d2game_stub_first_item
.Lrelease_next:
    test eax, eax
    jz .Lrelease_done
    mov [esp], eax
    push eax
    MARKERS
    SITE_BEGIN
    jmp 1f
    AT 0xE1161
1:  SITE "d2game.release_items_call", 5
    call _d2game_stub_next_item
    # the callee-saved registers and the argument gone; eax the next item
    CHECK_KEEPS "d2game.release_items", 4, 0
    mov [esp + 4], eax
    push dword ptr [esp]
    call _d2game_release_item
    mov eax, [esp + 4]
    jmp .Lrelease_next
.Lrelease_done:
    add esp, 0x10
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0xe1300
    # D2Game+0xE1300 (the stand-in's own): the game releases an item, __stdcall (item): recorded, then the
    # item is freed (d2game.c)
    .globl _d2game_release_item
_d2game_release_item:
    jmp _d2game_free_item

    AT 0xec1c0
    # D2Game+0xEC1C0: the hireling's part of a character's save image, __stdcall (UnitAny* character,
    # BYTE* buffer, DWORD room); answers its size or -1. At +0xEC22F it calls the item-list writer
    # D2Game::VD2SaveUnitToStream (E8, field +0xEC230 leading to +0x537D0) with ecx = the buffer, edx = the
    # hireling's inventory (null without one) and six words: the hireling, the game, the room, 1, 0, 0.
    .globl _d2game_save_pet_items
_d2game_save_pet_items:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]
    mov edi, [esp + 24]
    mov ebx, [esp + 28]
    push esi
    call _d2game_hireling_of            # the hireling, alive or dead: the save keeps a dead one's items
    add esp, 4
    xor edx, edx
    test eax, eax
    jz 3f
    mov edx, [eax + 0x60]
3:  mov ecx, edi
    push 0
    push 0
    push 1
    push ebx
    push dword ptr [esi + 0x80]
    push eax
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp 1f
    AT 0xEC22F
1:  SITE "d2game.save_pet_items_call", 5
    call _d2game_save_unit_to_stream    # E8: D2Game+0x537D0
    CHECK_KEEPS "d2game.save_pet_items", 24, 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 12

    AT 0xef650
    # D2Game::VD2SpawnMonster (public, single source): raw routine; eax = a3, ecx = a7, edx = a8; stack (top first): a1 game, a2 room, a4, a5, a6; callee removes 20 bytes; result UnitAny* (adapter `D2SpawnMonster`)
    PROBE "D2Game::VD2SpawnMonster", 5, M_EAX | M_ECX | M_EDX, 0, 0

    AT 0xf0000
    # D2Game+0xF0000: import jump stubs, each 6 bytes (FF 25 and the import slot), 8 apart
    .globl _d2game_stub_set_item_page
_d2game_stub_set_item_page:
    jmp dword ptr [__imp__d2common_D2SetItemPage]       # D2Common.dll ordinal 10012
    AT 0xf0008
    .globl _d2game_stub_get_item_page
_d2game_stub_get_item_page:
    jmp dword ptr [__imp__d2common_D2GetItemPage]       # D2Common.dll ordinal 10020
    AT 0xf0010
    .globl _d2game_stub_can_put_item
_d2game_stub_can_put_item:
    jmp dword ptr [__imp__d2common_D2CanPutItemInInv]   # D2Common.dll ordinal 10570
    AT 0xf0018
    .globl _d2game_stub_next_item
_d2game_stub_next_item:
    jmp dword ptr [__imp__d2common_D2GetNextInventoryItem]  # D2Common.dll ordinal 10464
    AT 0xf0020
    .globl _d2game_save_path_stub
_d2game_save_path_stub:
    jmp dword ptr [__imp__fog_D2FogGetSavePath]         # Fog.dll ordinal 10115
    AT 0xf0028
    .globl _d2game_stub_first_item
_d2game_stub_first_item:
    jmp dword ptr [__imp__d2common_D2GetFirstInventoryItem] # D2Common.dll ordinal 10460


# ---- the stand-in's own calls of the game's raw routines from its C part -----------------------------
    .text
    # __cdecl (game, unit, data, size, DWORD* read): D2Game::VD2LoadInventory with its registers (eax =
    # data, ecx = game; unit, 0x60, size, 0, read on the stack)
    .globl _d2game_call_load_inventory
_d2game_call_load_inventory:
    push dword ptr [esp + 20]
    push 0
    push dword ptr [esp + 24]
    push 0x60
    push dword ptr [esp + 24]
    mov eax, [esp + 32]
    mov ecx, [esp + 24]
    call _d2game_VD2LoadInventory
    ret

    # __cdecl (unit, game): D2Game::VD2GetPlayerPet (eax = the unit, esi = 7, ebx = 1, edi = the game)
    .globl _d2game_call_player_pet
_d2game_call_player_pet:
    push ebx
    push esi
    push edi
    mov eax, [esp + 16]
    mov edi, [esp + 20]
    mov esi, 7
    mov ebx, 1
    call _d2game_VD2GetPlayerPet
    pop edi
    pop esi
    pop ebx
    ret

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

    VAR 0x107200
    # D2Game+0x107200 (the stand-in's own): the stack pointer of the item use around its call
_d2game_use_item_esp:
    .long 0

    VAR 0x10723c
    # D2Game+0x10723C: the item spell table, 8-byte entries by spell number (0 to 31 here); entry 3's first
    # word is the potion function (D2Game::D2SKILLITEM_pSpell03_Potion); the others are empty (0)
    .globl _d2game_item_spells
_d2game_item_spells:
    .long 0, 0, 0, 0, 0, 0
    .long _d2game_potion, 0
    .fill 28 * 2, 4, 0

    VAR 0x1074a8
    # D2Game+0x1074A8: the skill function table, 32-bit words by slot (0 to 63 here), all empty (0)
    .globl _d2game_skill_functions
_d2game_skill_functions:
    .fill 64, 4, 0

    VAR 0x1107b8
    # D2Game::ptClientTable (public, single source): NetClient** (the game's client table)
    .globl _d2game_ptClientTable
_d2game_ptClientTable:
    .long 0


    SITES_END
