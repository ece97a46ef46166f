# D2Client.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0xd0000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
    AT 0xd096
    # D2Client+0xD096: import jump stub of D2gfx.dll ordinal 10041 (D2Gfx::D2DrawImage); the four globe
    # sprite draws of the frame-drawing routine call it
    .globl _d2client_draw_image_stub
_d2client_draw_image_stub:
    jmp dword ptr [__imp__d2gfx_D2DrawImage]

    AT 0x10ec0
    # D2Client::VD2SendPacket26ToServer (chosen): raw routine; stub use; assumed: ecx = narrow text, edx = 32 channel, stack: none; eax, ecx, edx not kept
    PROBE "D2Client::VD2SendPacket26ToServer", 0, M_ECX | M_EDX, 0, 0

    AT 0x143e0
    # D2Client::VD2SendToServer3 (public, single source), the client's send to the server: raw routine; ebx = the message's length (3 for the adapter's message); stack: pointer to the message (the adapter's: a1 byte, a2 16-bit little-endian); callee removes 4 bytes; adapter keeps ebx (adapter `D2SendToServer3`). Records the first 3 bytes and puts the whole message on the stand-in's network, which hands it to the server's receive path.
    .globl _d2client_send_to_server
_d2client_send_to_server:
    PROBE "D2Client::VD2SendToServer3", 1, M_EBX, _d2client_deliver_to_server, (3 << 8) | 1

    # (the stand-in's own) a client message sent as the game sends one, __cdecl (message, length)
    .globl _d2client_send_message
_d2client_send_message:
    push ebx
    mov ebx, [esp + 12]
    push dword ptr [esp + 8]
    call _d2client_send_to_server
    pop ebx
    ret

    AT 0x14540
    # D2Client+0x14540: the client finds its character's file, __cdecl (): at +0x1457B it calls
    # Fog::D2FogGetSavePath (ecx = its path buffer, edx = 0x104) through its import stub +0xC3000 (E8,
    # field +0x1457C), then pushes the character's name (68 and the name's address, D2Client+0xD0880, at
    # +0x14580) and hands the folder, its length (eax, the call's answer) and the name to +0x14600
    # (recorded).
    .globl _d2client_character_file
_d2client_character_file:
    push ebx
    push esi
    push edi
    push ebp
    sub esp, 0x104
    mov ecx, esp
    mov edx, 0x104
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp 1f
    AT 0x1457B
1:  SITE "d2client.save_path_call", 10
    call _d2client_save_path_stub
    push offset _d2client_character_name
    # the callee-saved registers; the name pushed; eax the folder's length, used next
    CHECK_KEEPS "d2client.save_path", -4, 0, K_STACK32,0,_d2client_character_name
    push eax
    lea ecx, [esp + 8]
    push ecx
    call _d2client_open_character_file
    add esp, 12 + 0x104
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x14600
    # D2Client+0x14600 (the stand-in's own): the client's own use of its character's file, __cdecl (folder, length, name); recorded
    .globl _d2client_open_character_file
_d2client_open_character_file:
    ROUTINE "D2Client+0x14600", C_CDECL, 3

    AT 0x26f00
    # D2Client+0x26F00: interface release, where the game tears its interface down. The interface-release
    # site: `mov ecx, 12` at +0x26F8D, after which the game uses ecx = 12 and its callee-saved registers.
    .globl _d2client_release_interface
_d2client_release_interface:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    SITE_BEGIN
    jmp 1f
    AT 0x26F8D
1:  SITE "d2client.release_interface_ecx", 5
    .byte 0xB9                          # mov ecx, 0x0000000C
    .long 0x0000000C
    CHECK_KEEPS "d2client.release_interface", 0, 0, K_CONST,R_ECX,12
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x27290
    # D2Client+0x27290: the game's frame drawing (bound as D2Client::ptDrawClient6FAD7290; the control
    # panel calls it at +0x29294). Draws four globe sprites through the stub at +0xD096, the globe draw sites:
    # each call takes six stack arguments that the callee removes.
    .globl _d2client_draw_client
_d2client_draw_client:
    NOTE "D2Client::ptDrawClient6FAD7290"
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    push 0                              # palette
    push 5                              # draw mode
    push 0xFFFFFFFF                     # colour
    push 553
    push 28
    push offset _d2client_globe_image
    SITE_BEGIN
    jmp 1f
    AT 0x27340
1:  SITE "d2client.globe_draw_1", 5
    .byte 0xE8                          # call D2Client+0xD096 (D2DrawImage, six arguments, callee removes them)
    .long 0xfffe5d51
    .if (((0x27340 + 5 + 0xfffe5d51) & 0xFFFFFFFF) != 0xD096)
    .error "globe draw 1 does not lead to D2Client+0xD096"
    .endif
    CHECK_KEEPS "d2client.globe_draw_1", 24, 0
    MARKERS
    push 0                              # palette
    push 5                              # draw mode
    push 0xFFFFFFFF                     # colour
    push 553
    push 117
    push offset _d2client_globe_image
    SITE_BEGIN
    jmp 1f
    AT 0x273ee
1:  SITE "d2client.globe_draw_2", 5
    .byte 0xE8                          # call D2Client+0xD096 (D2DrawImage, six arguments, callee removes them)
    .long 0xfffe5ca3
    .if (((0x273ee + 5 + 0xfffe5ca3) & 0xFFFFFFFF) != 0xD096)
    .error "globe draw 2 does not lead to D2Client+0xD096"
    .endif
    CHECK_KEEPS "d2client.globe_draw_2", 24, 0
    MARKERS
    push 0                              # palette
    push 5                              # draw mode
    push 0xFFFFFFFF                     # colour
    push 553
    push 605
    push offset _d2client_globe_image
    SITE_BEGIN
    jmp 1f
    AT 0x27459
1:  SITE "d2client.globe_draw_3", 5
    .byte 0xE8                          # call D2Client+0xD096 (D2DrawImage, six arguments, callee removes them)
    .long 0xfffe5c38
    .if (((0x27459 + 5 + 0xfffe5c38) & 0xFFFFFFFF) != 0xD096)
    .error "globe draw 3 does not lead to D2Client+0xD096"
    .endif
    CHECK_KEEPS "d2client.globe_draw_3", 24, 0
    MARKERS
    push 0                              # palette
    push 5                              # draw mode
    push 0xFFFFFFFF                     # colour
    push 553
    push 694
    push offset _d2client_globe_image
    SITE_BEGIN
    jmp 1f
    AT 0x27536
1:  SITE "d2client.globe_draw_4", 5
    .byte 0xE8                          # call D2Client+0xD096 (D2DrawImage, six arguments, callee removes them)
    .long 0xfffe5b5b
    .if (((0x27536 + 5 + 0xfffe5b5b) & 0xFFFFFFFF) != 0xD096)
    .error "globe draw 4 does not lead to D2Client+0xD096"
    .endif
    CHECK_KEEPS "d2client.globe_draw_4", 24, 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x27600
    # D2Client+0x27600: the globe value texts of the control panel, __cdecl (life, maximum life, mana,
    # maximum mana), in points. For each text the game pushes the maximum, then the current value, and
    # begins its text code with `mov ecx, text id` at +0x276B5 (life, 0x1045) and +0x27767 (mana, 0x1046);
    # that code ends in a call of its text routine at +0x27800, which takes ecx and both values (the callee
    # removes them). Right behind each site the game's text code goes on with ecx = the text id and every
    # other register as before the site. At +0x27708 and +0x277C7 (a call at the site: its return address
    # + 0x4E and + 0x5B) the game goes on with its callee-saved registers and the two values gone.
    .globl _d2client_draw_globe_text
_d2client_draw_globe_text:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    push dword ptr [esp + 24]           # maximum life
    push dword ptr [esp + 24]           # life
    SITE_BEGIN
    jmp 1f
    AT 0x276B5
1:  SITE "d2client.life_text", 5
    .byte 0xB9                          # mov ecx, 0x1045
    .long 0x00001045
    # reached only when the game draws its own text, which may use any register
    CHECK_KEEPS "d2client.life_text", 0, M_EAX | M_EDX, K_CONST,R_ECX,0x1045
    MARKERS M_ECX                       # the text code ahead, to its resume point, gets fresh markers
    SITE_BEGIN
    call _d2client_globe_text           # the game's own life text
    jmp 2f
    AT 0x27708
2:  CHECK_CALLEE "d2client.life_text", 8
    MARKERS
    push dword ptr [esp + 32]           # maximum mana
    push dword ptr [esp + 32]           # mana
    SITE_BEGIN
    jmp 1f
    AT 0x27767
1:  SITE "d2client.mana_text", 5
    .byte 0xB9                          # mov ecx, 0x1046
    .long 0x00001046
    CHECK_KEEPS "d2client.mana_text", 0, M_EAX | M_EDX, K_CONST,R_ECX,0x1046
    MARKERS M_ECX                       # the text code ahead, to its resume point, gets fresh markers
    SITE_BEGIN
    call _d2client_globe_text           # the game's own mana text
    jmp 2f
    AT 0x277C7
2:  CHECK_CALLEE "d2client.mana_text", 8
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x27800
    # D2Client+0x27800 (the stand-in's own): the game's globe text routine, __fastcall (text id in ecx;
    # stack: current, maximum; callee removes them); recorded
_d2client_globe_text:
    jmp _d2client_own_globe_text

    AT 0x27a90
    # D2Client+0x27A90: the game's own mana globe drawing (called at +0x2929E)
    .globl _d2client_draw_mana_globe
_d2client_draw_mana_globe:
    NOTE "D2Client+0x27A90"
    ret

    AT 0x27bd0
    # D2Client+0x27BD0: the game's own life globe drawing (called at +0x29299)
    .globl _d2client_draw_life_globe
_d2client_draw_life_globe:
    NOTE "D2Client+0x27BD0"
    ret

    AT 0x27d00
    # D2Client+0x27D00: interface load, where the game builds its interface. The interface-load site:
    # its return at +0x27EE2, followed by filler; its caller goes on with the routine's result in eax
    # (here the marker eax holds) and its callee-saved registers.
    .globl _d2client_load_interface
_d2client_load_interface:
    NOTE "D2Client+0x27D00"
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    pop ebp
    pop edi
    pop esi
    pop ebx
    SITE_BEGIN
    jmp 1f
    AT 0x27EE2
1:  SITE "d2client.load_interface_return", 5
    ret                                 # C3
    .byte 0xCC, 0xCC, 0xCC, 0xCC        # filler after the routine

    AT 0x27f00
    # D2Client+0x27F00: the caller of the interface load; checks what it still uses after the return.
    .globl _d2client_init_interface
_d2client_init_interface:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, 0xB3B3B3B3
    mov esi, 0x53535353
    mov edi, 0xD3D3D3D3
    mov ebp, 0xE3E3E3E3
    call _d2client_load_interface
    CHECK_KEEPS "d2client.load_interface", 4, M_EAX
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x29200
    # D2Client+0x29200: control-panel drawing. The damage-drawing, life and mana globe sites: three consecutive
    # calls, of the frame drawing (+0x27290), the life globe (+0x27BD0) and the mana globe (+0x27A90);
    # the game passes ecx into the first and goes on with its callee-saved registers after the third.
    .globl _d2client_draw_control_panel
_d2client_draw_control_panel:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    mov ecx, 0xC4C4C4C4
    SITE_BEGIN
    jmp 1f
    AT 0x29294
1:  SITE "d2client.draw_damage_call", 5
    .byte 0xE8                          # call D2Client+0x27290
    .long 0xFFFFDFF7
    SITE "d2client.life_globe_call", 5
    .byte 0xE8                          # call D2Client+0x27BD0
    .long 0xFFFFE932
    SITE "d2client.mana_globe_call", 5
    .byte 0xE8                          # call D2Client+0x27A90
    .long 0xFFFFE7ED
    .if ((0x29299 + 0xFFFFDFF7) & 0xFFFFFFFF) != 0x27290 || ((0x2929E + 0xFFFFE932) & 0xFFFFFFFF) != 0x27BD0 || ((0x292A3 + 0xFFFFE7ED) & 0xFFFFFFFF) != 0x27A90
    .error "control-panel calls do not lead to their callees"
    .endif
    CHECK_KEEPS "d2client.control_panel", 0, 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x2b420
    # D2Client::VD2LoadImage (public): raw routine; eax = a1 path; stack: a2 type; callee removes 4 bytes; result CellFile* in eax (adapter `D2LoadImage`)
    PROBE "D2Client::VD2LoadImage", 1, M_EAX, 0, 0

    AT 0x30c40
    # D2Client::D2PrintStatsPage (chosen): void __stdcall ()
    ROUTINE "D2Client::D2PrintStatsPage", C_STDCALL, 0

    AT 0x3f6c0
    # D2Client::D2GetPlayerXOffest (public): int __fastcall ()
    ROUTINE "D2Client::D2GetPlayerXOffest", C_FASTCALL, 0

    AT 0x3f6d0
    # D2Client::D2GetPlayerYOffest (public): int __fastcall ()
    ROUTINE "D2Client::D2GetPlayerYOffest", C_FASTCALL, 0

    AT 0x43900
    # D2Client+0x43900: the client's handling of a received save message, __cdecl (message, length): the
    # message, cut to 0x108 bytes (a full save chunk is 262), is copied into its frame at [esp+0x0C]; at +0x43946, 0F B6 44 24 0C (eax =
    # its first byte), then the game's handling of it (+0x43A00, recorded with the id) in the 0x3D bytes
    # up to +0x43988, where it goes on.
    .globl _d2client_save_message
_d2client_save_message:
    push ebx
    push esi
    push edi
    push ebp
    sub esp, 0x114
    push dword ptr [esp + 0x12C]        # the length
    push dword ptr [esp + 0x12C]        # the message
    lea eax, [esp + 0x14]
    push eax
    call _d2client_copy_message
    add esp, 12
    MARKERS
    SITE_BEGIN
    jmp 1f
    AT 0x43946
1:  SITE "d2client.save_message_id", 5
    .byte 0x0F, 0xB6, 0x44, 0x24, 0x0C  # movzx eax, byte ptr [esp+0x0C]
    push eax
    call _d2client_own_save_message
    jmp 2f
    AT 0x43988
2:  # the callee-saved registers, ecx and edx (what the game's handling keeps), the stack pointer
    CHECK "d2client.save_message", K_KEPT,M_CALLEE | M_ECX | M_EDX,0, K_ESP,0,0
    add esp, 0x114
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x43a00
    # D2Client+0x43A00 (the stand-in's own): the game's handling of a save message, __stdcall (id); recorded
    .globl _d2client_own_save_message
_d2client_own_save_message:
    ROUTINE "D2Client+0x43A00", C_STDCALL, 1

    AT 0x4A3A6
    # D2Client+0x4A3A6: the game's byte 4 (game-rule group 2)
    SITE "d2client.rule_2", 1
    .byte 0x04

    AT 0x509c0
    # D2Client::D2LoadBuySelBtn (chosen): DWORD __stdcall (); recorded, answers 0x509C0B17
    .globl _d2client_load_buy_sel_btn
_d2client_load_buy_sel_btn:
    jmp _d2client_D2LoadBuySelBtn

    AT 0x51a80
    # D2Client::D2GetSelectedUnit (public): UnitAny* __stdcall ()
    ROUTINE "D2Client::D2GetSelectedUnit", C_STDCALL, 0

    AT 0x54e10
    # D2Client::VD2PrintStat: raw routine; eax = a3, esi = a6 text; stack (top first): a1 unit, a2 stat list, a4, a5; callee removes 16 bytes; adapter keeps esi (adapter `D2PrintStat`)
    PROBE "D2Client::VD2PrintStat", 4, M_EAX | M_ESI, 0, 0

    AT 0x55986
    # D2Client+0x55986 and +0x5598A: the game's bytes 3 (game-rule group 10), three bytes apart
    SITE "d2client.rule_10", 5
    .byte 0x03, 0x90, 0x90, 0x90, 0x03

    AT 0x5b500
    # D2Client+0x5B500: level number text, __cdecl (unit, x). The level-text site, 7 bytes at
    # +0x5B582: `mov edx, ebx` and `mov byte [esp+0x52], 0`; the game goes on with the unit in ebx and
    # edx, x in ecx, its other callee-saved registers and the byte at [esp+0x52].
    .globl _d2client_draw_level_text
_d2client_draw_level_text:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, [esp + 20]                 # the unit
    mov ecx, [esp + 24]                 # x
    sub esp, 0x60
    mov byte ptr [esp + 0x52], 0xAA
    MARKERS M_EBX|M_ECX
    SITE_BEGIN
    jmp 1f
    AT 0x5B582
1:  SITE "d2client.level_text", 7
    .byte 0x8B, 0xD3                    # mov edx, ebx
    .byte 0xC6, 0x44, 0x24, 0x52, 0x00  # mov byte ptr [esp+0x52], 0
    CHECK_KEEPS "d2client.level_text", 0, M_EAX | M_ECX, K_STACK8,0x52,0, K_COPY,R_EDX,R_EBX
    add esp, 0x60
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x5bb80
    # D2Client+0x5BB80: record value text, __cdecl (pointer to x, record). The value-text site,
    # 6 bytes at +0x5BBE0: `mov ecx, [ebx]` and `mov edx, [esp+8]`; the game goes on with both loads,
    # eax, ebx, edi and its other callee-saved registers.
    .globl _d2client_draw_value_text
_d2client_draw_value_text:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, [esp + 20]                 # points at x
    mov eax, [esp + 24]                 # the record
    sub esp, 0x20
    mov [esp + 8], eax
    MARKERS M_EBX
    SITE_BEGIN
    jmp 1f
    AT 0x5BBE0
1:  SITE "d2client.value_text", 6
    .byte 0x8B, 0x0B                    # mov ecx, [ebx]
    .byte 0x8B, 0x54, 0x24, 0x08        # mov edx, [esp+8]
    CHECK_KEEPS "d2client.value_text", 0, M_EAX, K_DEREF,R_ECX,R_EBX, K_STACKREF,R_EDX,8
    add esp, 0x20
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x5BEBD
    # D2Client+0x5BEBD: test ebp, ebp (85 ED; the item-type rules)
    SITE "d2client.item_type_test", 2
    .byte 0x85, 0xED

    AT 0x6b600
    # D2Client+0x6B600: an animated interface image, __cdecl (). Its draw descriptor (68 bytes, a copy of
    # the world's d2client_animated_image: frame at 0, frame count at 48, cell file at 52) lies on its
    # stack 0x2C bytes above the return address of the image draw call at +0x6B6B2 (the count 0x5C
    # above it); the call takes six stack arguments, which the callee removes, and the game goes on
    # with its callee-saved registers.
    .globl _d2client_draw_animated_image
_d2client_draw_animated_image:
    push ebx
    push esi
    push edi
    push ebp
    sub esp, 0x54                       # 0x10 bytes of locals, then the descriptor at esp + 0x10
    lea edi, [esp + 0x10]
    mov esi, offset _d2client_animated_image
    mov ecx, 17
    rep movsd
    lea eax, [esp + 0x10]
    push 0                              # palette
    push 5                              # draw mode
    push 0xFFFFFFFF                     # colour
    push 300                            # y
    push 400                            # x
    push eax                            # the descriptor
    MARKERS
    SITE_BEGIN
    jmp 1f
    AT 0x6B6B2
1:  SITE "d2client.animated_image_call", 5
    .byte 0xE8                          # call D2Client+0xD096 (D2DrawImage, six arguments, callee removes them)
    .long 0xFFFA19DF
    .if (((0x6B6B2 + 5 + 0xFFFA19DF) & 0xFFFFFFFF) != 0xD096)
    .error "the animated image draw does not lead to D2Client+0xD096"
    .endif
    CHECK_KEEPS "d2client.animated_image", 24, 0
    add esp, 0x54
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x70740
    # D2Client::D2ClickOnStashButton (chosen): DWORD __stdcall (DWORD x, DWORD y); recorded, answers 0
    .globl _d2client_click_stash_button
_d2client_click_stash_button:
    ROUTINE "D2Client::D2ClickOnStashButton", C_STDCALL, 2

    AT 0x7d610
    # D2Client::D2ClientMsgBottom (public): void __stdcall (const wchar_t* text, int colour)
    ROUTINE "D2Client::D2ClientMsgBottom", C_STDCALL, 2

    AT 0x7d850
    # D2Client::D2PrintGameString / D2Client::D2ClientMsgTop: void __stdcall (const wchar_t* text, int colour)
    jmp _d2client_D2ClientMsgTop

    AT 0x80600
    # D2Client::D2DisplaySocketImage (chosen): void __stdcall (DWORD x, DWORD y, DWORD width, DWORD height)
    ROUTINE "D2Client::D2DisplaySocketImage", C_STDCALL, 4

    AT 0x88a70
    # D2Client::VD2PlaySound (public): raw routine; ebx = a1; stack (top first): a2, a3, a4, a5; callee removes 16 bytes; adapter keeps ebx (adapter `D2PlaySound`)
    PROBE "D2Client::VD2PlaySound", 4, M_EBX, 0, 0

    AT 0x8B679
    # D2Client+0x8B679: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8b679", 1
    .byte 0x9C

    AT 0x8B681
    # D2Client+0x8B681: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8b681", 1
    .byte 0xC4

    AT 0x8B6C8
    # D2Client+0x8B6C8: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8b6c8", 6
    .byte 0xBC, 0x90, 0x39, 0xFE, 0xFF, 0xFF

    AT 0x8B6D3
    # D2Client+0x8B6D3: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8b6d3", 6
    .byte 0x8C, 0x90, 0x4A, 0xFE, 0xFF, 0xFF

    AT 0x8BDBD
    # D2Client+0x8BDBD: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8bdbd", 1
    .byte 0xA0

    AT 0x8BDC5
    # D2Client+0x8BDC5: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8bdc5", 1
    .byte 0xC0

    AT 0x8BED7
    # D2Client+0x8BED7: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8bed7", 1
    .byte 0xC0

    AT 0x8c700
    # D2Client+0x8C700: an item-type test of the client, __cdecl (UnitAny* item, int type). At +0x8C7C2 it
    # calls D2Common::D2CheckItemType (stdcall (item, type)) through the import jump stub at +0x8C840,
    # then `test eax, eax / jz +7` (+0x8C7C7, +0x8C7C9): a match goes on at +0x8C7CB and hands the answer
    # to +0x8C850, no match jumps to +0x8C7D2 and hands it to +0x8C860 (both __cdecl (answer), recorded).
    .globl _d2client_item_type_test
_d2client_item_type_test:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    push dword ptr [esp + 24]           # the type
    push dword ptr [esp + 24]           # the item
    SITE_BEGIN
    jmp 1f
    AT 0x8C7C2
1:  SITE "d2client.item_type_call", 9
    call _d2client_check_item_type_stub
    test eax, eax
    .byte 0x74, 0x07                    # jz +0x8C7D2
    .byte 0xE9                          # +0x8C7CB: jmp to the match path, and two bytes of filler
    .long 2f - . - 4
    .byte 0xCC, 0xCC
    AT 0x8C7D2
    CHECK_KEEPS "d2client.item_type", 8, 0
    push eax
    call _d2client_item_type_other
    jmp 3f
2:  CHECK_KEEPS "d2client.item_type", 8, 0
    push eax
    call _d2client_item_type_match
3:  add esp, 4
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x8c840
    # D2Client+0x8C840: import jump stub of D2Common.dll ordinal 10744 (D2Common::D2CheckItemType)
_d2client_check_item_type_stub:
    jmp dword ptr [__imp__d2common_D2CheckItemType]

    AT 0x8c850
    # D2Client+0x8C850 (chosen): the game's handling of a matching item type, __cdecl (answer); recorded
_d2client_item_type_match:
    ROUTINE "D2Client+0x8C850", C_CDECL, 1

    AT 0x8c860
    # D2Client+0x8C860 (chosen): the game's handling of another item type, __cdecl (answer); recorded
_d2client_item_type_other:
    ROUTINE "D2Client+0x8C860", C_CDECL, 1

    AT 0x8cb00
    # D2Client+0x8CB00: a routine of the stash window, __cdecl (), with a frame of 0x104 bytes and no
    # callee-saved register of its own; it ends at +0x8CC3A with `add esp, 0x104` / `ret`, its result
    # (0x8CB0C104) in eax. The dormant stash interface turns that end into a jump to a stub that ends it the
    # same way.
    .globl _d2client_stash_window_routine
_d2client_stash_window_routine:
    sub esp, 0x104
    mov dword ptr [esp], 0x8CB00000
    mov dword ptr [esp + 0x100], 0x8CB00100
    mov eax, 0x8CB0C104
    SITE_BEGIN
    jmp 1f
    AT 0x8CC3A
1:  SITE "d2client.stash_window_end", 6
    .byte 0x81, 0xC4                    # add esp, 0x104
    .long 0x00000104
    ret

    AT 0x8cd00
    # D2Client+0x8CD00 (the stand-in's own): calls +0x8CB00 with markers in every register but esp and
    # checks after it that the callee-saved registers come back, the routine's frame and return address are
    # gone (esp + 0x108 from the site) and eax is its result.
    .globl _d2client_run_stash_window
_d2client_run_stash_window:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    call _d2client_stash_window_routine
    CHECK_KEEPS "d2client.stash_window", 0x108, 0, K_CONST,R_EAX,0x8CB0C104
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x8CD59
    # D2Client+0x8CD59: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8cd59", 1
    .byte 0xC0

    AT 0x8D106
    # D2Client+0x8D106: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d106", 1
    .byte 0x2C

    AT 0x8D117
    # D2Client+0x8D117: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d117", 4
    .byte 0xB8, 0x90, 0x90, 0x13

    AT 0x8D126
    # D2Client+0x8D126: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d126", 1
    .byte 0xBB

    AT 0x8D170
    # D2Client+0x8D170: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d170", 11
    .byte 0x98, 0x48, 0xFE, 0xFF, 0xFF, 0x90, 0xA8, 0x4A, 0xFE, 0xFF, 0xFF

    AT 0x8D1B9
    # D2Client+0x8D1B9: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d1b9", 5
    .byte 0x88, 0x4A, 0xFE, 0xFF, 0xFF

    AT 0x8D1F2
    # D2Client+0x8D1F2: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d1f2", 5
    .byte 0x05, 0x36, 0xFE, 0xFF, 0xFF

    AT 0x8D3F3
    # D2Client+0x8D3F3: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d3f3", 1
    .byte 0xA9

    AT 0x8D3FB
    # D2Client+0x8D3FB: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d3fb", 1
    .byte 0xBB

    AT 0x8D40D
    # D2Client+0x8D40D: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d40d", 1
    .byte 0x13

    AT 0x8D416
    # D2Client+0x8D416: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_8d416", 1
    .byte 0x27

    AT 0x8D433
    # D2Client+0x8D433: in the client's walk over the items of an inventory (entered at +0x8D500), the call
    # of the import stub +0x8D600 (D2Common::D2GetFirstInventoryItem); each item then goes to +0x8D580
    # (recorded) and the next comes from the call at +0x8D4CA of the stub +0x8D610
    # (D2Common::D2GetNextInventoryItem); at most 4096 items. Both calls are made with esi the inventory,
    # edi the count left, ebx the item (the second call), markers in the others, the argument pushed.
.Lwalk_first:
    SITE "d2client.first_item_call", 5
    call _d2client_first_item_stub
    # the callee-saved registers, the argument gone
    CHECK_KEEPS "d2client.first_item", 4, 0
.Lwalk_next:
    test eax, eax
    jz .Lwalk_done
    dec edi
    jz .Lwalk_done
    mov ebx, eax                        # the item
    push ebx
    call _d2client_use_item
    MARKERS M_EBX | M_ESI | M_EDI
    push ebx
    SITE_BEGIN
    jmp 1f
    AT 0x8D4CA
1:  SITE "d2client.next_item_call", 5
    call _d2client_next_item_stub
    CHECK_KEEPS "d2client.next_item", 4, 0
    jmp .Lwalk_next
.Lwalk_done:
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0x8d500
    # D2Client+0x8D500: the entry of the client's walk over the items of an inventory, __stdcall
    # (Inventory* inventory): its registers saved, esi the inventory, edi the count, on to the first call
    # at +0x8D433
    .globl _d2client_walk_items
_d2client_walk_items:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]                 # the inventory
    mov edi, 4096
    MARKERS M_ESI | M_EDI
    push esi
    SITE_BEGIN
    jmp .Lwalk_first

    AT 0x8d580
    # D2Client+0x8D580 (the stand-in's own): what the walk at +0x8D400 does with an item, __stdcall (UnitAny* item); recorded
    .globl _d2client_use_item
_d2client_use_item:
    ROUTINE "D2Client+0x8D580", C_STDCALL, 1

    AT 0x8d600
    # D2Client+0x8D600: import jump stub of D2Common.dll ordinal 10460 (D2Common::D2GetFirstInventoryItem)
    .globl _d2client_first_item_stub
_d2client_first_item_stub:
    jmp dword ptr [__imp__d2common_D2GetFirstInventoryItem]

    AT 0x8d610
    # D2Client+0x8D610: import jump stub of D2Common.dll ordinal 10464 (D2Common::D2GetNextInventoryItem)
    .globl _d2client_next_item_stub
_d2client_next_item_stub:
    jmp dword ptr [__imp__d2common_D2GetNextInventoryItem]

    AT 0x904c0
    # D2Client::VD2DisplaySocketSingleItem (chosen): raw routine; ebx = a1 unit, esi = a2 x; stack (top first): a2 x, a3 y; callee removes 8 bytes; adapter keeps all registers (adapter `D2DisplaySocketSingleItem`)
    PROBE "D2Client::VD2DisplaySocketSingleItem", 2, M_EBX | M_ESI, 0, 0

    AT 0x92f00
    # D2Client+0x92f00: item hover text, __cdecl (item). The item-description site "item_text_a":
    # `push 0x100` at +0x92fe3, with the text under construction at the site's stack pointer + 0x1948 and the
    # item in ecx; the game goes on with 0x100 pushed, ecx and edx and its callee-saved registers.
    .globl _d2client_item_text_a
_d2client_item_text_a:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, [esp + 20]                 # the item
    STACK_ALLOC (0x1948+0x800)        # the text buffer: 0x400 wide characters above the site's offset
    lea eax, [esp + 0x1948]
    push eax
    call _d2client_item_text_begin
    add esp, 4
    mov ecx, ebp                        # the item
    MARKERS M_ECX
    SITE_BEGIN
    jmp 1f
    AT 0x92fe3
1:  SITE "d2client.item_text_a", 5
    .byte 0x68                          # push 0x100
    .long 0x00000100
    CHECK_KEEPS "d2client.item_text_a", -4, M_ECX | M_EDX, K_STACK32,0,0x100
    add esp, 4
    lea eax, [esp + 0x1948]
    push eax
    push offset .Lname_item_text_a
    call _d2client_item_text_end
    add esp, 8
    add esp, 0x1948 + 0x800
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
    .section .rdata, "dr"
.Lname_item_text_a: .asciz "d2client.item_text_a"
    SD_BACK

    AT 0x93845
    # D2Client+0x93845: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_93845", 1
    .byte 0xA0

    AT 0x9384D
    # D2Client+0x9384D: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_9384d", 1
    .byte 0xC0

    AT 0x93857
    # D2Client+0x93857: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_93857", 1
    .byte 0x9D

    AT 0x93895
    # D2Client+0x93895: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_93895", 1
    .byte 0x13

    AT 0x9389E
    # D2Client+0x9389E: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_9389e", 1
    .byte 0xBB

    AT 0x938FA
    # D2Client+0x938FA: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_938fa", 1
    .byte 0xA7

    AT 0x93FA0
    # D2Client+0x93FA0: jnz +0x34 (75 34; game-rule group 4)
    SITE "d2client.rule_4", 2
    .byte 0x75, 0x34

    AT 0x94009
    # D2Client+0x94009: jnz +0x13 (75 13; game-rule group 8)
    SITE "d2client.rule_8", 2
    .byte 0x75, 0x13

    AT 0x94100
    # D2Client+0x94100: item hover text, __cdecl (item). The item-description site "item_text_b":
    # `push 0x100` at +0x941c0, with the text under construction at the site's stack pointer + 0x1e60 and the
    # item in eax; the game goes on with 0x100 pushed, eax and ecx and its callee-saved registers.
    .globl _d2client_item_text_b
_d2client_item_text_b:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, [esp + 20]                 # the item
    STACK_ALLOC (0x1e60+0x800)        # the text buffer: 0x400 wide characters above the site's offset
    lea eax, [esp + 0x1e60]
    push eax
    call _d2client_item_text_begin
    add esp, 4
    mov eax, ebp                        # the item
    MARKERS M_EAX
    SITE_BEGIN
    jmp 1f
    AT 0x941c0
1:  SITE "d2client.item_text_b", 5
    .byte 0x68                          # push 0x100
    .long 0x00000100
    CHECK_KEEPS "d2client.item_text_b", -4, M_EAX | M_ECX, K_STACK32,0,0x100
    add esp, 4
    lea eax, [esp + 0x1e60]
    push eax
    push offset .Lname_item_text_b
    call _d2client_item_text_end
    add esp, 8
    add esp, 0x1e60 + 0x800
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
    .section .rdata, "dr"
.Lname_item_text_b: .asciz "d2client.item_text_b"
    SD_BACK

    AT 0x9425C
    # D2Client+0x9425C: the game's byte 3 (game-rule group 1)
    SITE "d2client.rule_1", 1
    .byte 0x03

    AT 0x97cd0
    # D2Client::GetMercUnit (public): UnitAny* __fastcall ()
    ROUTINE "D2Client::GetMercUnit", C_FASTCALL, 0

    AT 0x9963C
    # D2Client+0x9963C: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_9963c", 1
    .byte 0xBF

    AT 0x99648
    # D2Client+0x99648: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_99648", 1
    .byte 0x13

    AT 0x99758
    # D2Client+0x99758: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_99758", 1
    .byte 0x9C

    AT 0x99A12
    # D2Client+0x99A12: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_99a12", 6
    .byte 0x94, 0x90, 0x61, 0xFE, 0xFF, 0xFF

    AT 0x99a20
    # D2Client+0x99A20: the stash window's drawing, __cdecl (): at +0x99A55 it calls
    # D2Client::D2LoadBuySelBtn (+0x509C0, stdcall, no arguments) with markers in every register but esp,
    # and goes on with its result in eax and its callee-saved registers.
    .globl _d2client_draw_stash
_d2client_draw_stash:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    SITE_BEGIN
    jmp 1f
    AT 0x99A55
1:  SITE "d2client.stash_buttons_call", 5
    call _d2client_load_buy_sel_btn
    CHECK_KEEPS "d2client.stash_buttons", 0, 0, K_CONST,R_EAX,0x509C0B17
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0x99A84
    # D2Client+0x99A84: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_99a84", 1
    .byte 0x10

    AT 0x9A70A
    # D2Client+0x9A70A: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_9a70a", 1
    .byte 0xC0

    AT 0x9A716
    # D2Client+0x9A716: the game's bytes of the client byte table (0x90 between its entries)
    SITE "d2client.byte_table_9a716", 1
    .byte 0x2E

    AT 0x9b600
    # D2Client+0x9B600: the stash window's handling of a mouse button release, __stdcall (sWinMessage*
    # message). It saves ecx (its local), ebx, ebp, esi, edi; at +0x9B6D8, with ebx = the message, it calls
    # D2Client::D2ClickOnStashButton (+0x70740, stdcall (x, y): the message's 16-bit x and y at 0x0C and
    # 0x0E, pushed y first); the field 0x1A bytes after that call's return address (+0x9B6F7, in
    # `mov [+0x11C708], eax` at +0x9B6F6) holds the address of the release state +0x11C708, where the game
    # keeps the click's result. Then it pops its registers and returns removing 4 bytes.
    .globl _d2client_stash_release
_d2client_stash_release:
    push ecx
    push ebx
    push ebp
    push esi
    push edi
    mov ebx, [esp + 24]                 # the message
    movzx eax, word ptr [ebx + 0x0E]
    push eax                            # y
    movzx eax, word ptr [ebx + 0x0C]
    push eax                            # x
    MARKERS M_EBX
    SITE_BEGIN
    jmp 1f
    AT 0x9B6D8
1:  SITE "d2client.stash_release_call", 5
    call _d2client_click_stash_button
    # the callee-saved registers, both arguments gone, the click's result (0) in eax
    CHECK_KEEPS "d2client.stash_release", 8, 0, K_CONST,R_EAX,0
    jmp 2f
    AT 0x9B6F6
2:  .byte 0xA3                          # mov [release state], eax
    .long _d2client_stash_release_state
    .if (0x9B6F7 - 0x9B6DD) != 0x1A
    .error "the release state's address is not 0x1A bytes after the click's return address"
    .endif
    pop edi
    pop esi
    pop ebp
    pop ebx
    pop ecx
    ret 4

    AT 0x9b800
    # D2Client+0x9B800: the stash window's handling of a mouse button press, __stdcall (sWinMessage*
    # message). It saves ebx, ebp, esi, edi; at +0x9B8A5, with ebp = the message, it calls
    # D2Client::D2ClickOnStashButton (x, y as at the release); the field 0x10 bytes after that call's return
    # address (+0x9B8BA, in `mov [+0x11C600], eax` at +0x9B8B9) holds the address of the press state
    # +0x11C600, where the game keeps the click's result. Then it pops its registers and returns removing 4
    # bytes.
    .globl _d2client_stash_press
_d2client_stash_press:
    push ebx
    push ebp
    push esi
    push edi
    mov ebp, [esp + 20]                 # the message
    movzx eax, word ptr [ebp + 0x0E]
    push eax                            # y
    movzx eax, word ptr [ebp + 0x0C]
    push eax                            # x
    MARKERS M_EBP
    SITE_BEGIN
    jmp 1f
    AT 0x9B8A5
1:  SITE "d2client.stash_press_call", 5
    call _d2client_click_stash_button
    CHECK_KEEPS "d2client.stash_press", 8, 0, K_CONST,R_EAX,0
    jmp 2f
    AT 0x9B8B9
2:  .byte 0xA3                          # mov [press state], eax
    .long _d2client_stash_press_state
    .if (0x9B8BA - 0x9B8AA) != 0x10
    .error "the press state's address is not 0x10 bytes after the click's return address"
    .endif
    pop edi
    pop esi
    pop ebp
    pop ebx
    ret 4

    AT 0x9ba00
    # D2Client+0x9BA00 (the stand-in's own): the window's dispatch of one mouse message, __cdecl (routine,
    # sWinMessage* message): calls the press (+0x9B800) or release (+0x9B600) handling with markers in
    # every register but esp and checks after it that the callee-saved registers come back and the message
    # is off the stack; the routine's result is recorded.
    .globl _d2client_stash_mouse
_d2client_stash_mouse:
    push ebx
    push esi
    push edi
    push ebp
    mov eax, [esp + 20]                 # the routine
    push dword ptr [esp + 24]           # the message
    MARKERS M_EAX
    SITE_BEGIN_OUTER
    call eax
    CHECK_KEEPS "d2client.stash_mouse", 4, 0, K_OUTER,0,0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xa0380
    # D2Client::D2CloseInventory (chosen): void __fastcall ()
    ROUTINE "D2Client::D2CloseInventory", C_FASTCALL, 0

    AT 0xa4d60
    # D2Client::GetPlayerUnit (public): UnitAny* __stdcall () (the world's player)
    jmp _d2client_GetPlayerUnit

    AT 0xa5b40
    # D2Client::D2GetClientUnitFromGUID: UnitAny* __fastcall (DWORD unitId, int unitType)
    jmp _d2client_D2GetClientUnitFromGUID

    AT 0xa5c40
    # D2Client+0xA5C40: the client's release of a unit's items, __stdcall (UnitAny* unit), ebx = the unit:
    # from the first item of its inventory, each next one is fetched before the item is released (+0xA5D00,
    # recorded). At +0xA5C93 the call of D2Common::D2GetNextInventoryItem (item) through its import stub
    # +0xC3008 (E8, field +0xA5C94); the item and the next one are kept in its frame.
    .globl _d2client_release_items
_d2client_release_items:
    push ebx
    push esi
    push edi
    push ebp
    sub esp, 8
    mov ebx, [esp + 28]
    push dword ptr [ebx + 0x60]
    call _d2client_stub_first_item
.Lrelease_next:
    test eax, eax
    jz .Lrelease_done
    mov [esp], eax
    push eax
    MARKERS M_EBX
    SITE_BEGIN
    jmp 1f
    AT 0xA5C93
1:  SITE "d2client.release_items_call", 5
    call _d2client_stub_next_item
    # the callee-saved registers (ebx the unit) and the argument gone; eax the next item
    CHECK_KEEPS "d2client.release_items", 4, 0
    mov [esp + 4], eax
    push dword ptr [esp]
    call _d2client_release_item
    mov eax, [esp + 4]
    jmp .Lrelease_next
.Lrelease_done:
    add esp, 8
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0xa5d00
    # D2Client+0xA5D00 (the stand-in's own): the client releases an item, __stdcall (item): recorded, then
    # the item is freed (d2client.c)
    .globl _d2client_release_item
_d2client_release_item:
    jmp _d2client_free_item

    AT 0xae800
    # D2Client+0xAE800: the game's handling of the received message 0x9D, __cdecl (const BYTE* message),
    # result 1 handled, 0 not. It copies the 36 bytes into its frame (ebp - 36, just above its saved esi and
    # edi) and at +0xAE895 jumps to its own handling at +0xAE900, which leaves with pop edi, pop esi,
    # mov esp, ebp, pop ebp, ret. The dormant InstallCustomPackets writes that jump's field.
    .globl _d2client_message_9d
_d2client_message_9d:
    push ebp
    mov ebp, esp
    sub esp, 36
    push esi
    push edi
    mov esi, [ebp + 8]
    lea edi, [esp + 8]
    mov ecx, 9
    rep movsd
    mov esi, 0x59595959
    mov edi, 0xD9D9D9D9
    jmp 1f
    AT 0xAE895
1:  SITE "d2client.custom_message_jump", 5
    .byte 0xE9                          # jmp D2Client+0xAE900
    .long 0x00000066
    .if (0xAE89A + 0x66) != 0xAE900
    .error "the custom message jump does not lead to D2Client+0xAE900"
    .endif

    AT 0xae900
    # D2Client+0xAE900 (the stand-in's own): the game's handling of a 0x9D message it knows nothing of:
    # recorded (d2client_own_message, the copy's address), answers 0.
    lea eax, [esp + 8]
    push eax
    call _d2client_own_message
    add esp, 4
    xor eax, eax
    pop edi
    pop esi
    mov esp, ebp
    pop ebp
    ret

    AT 0xaea00
    # D2Client+0xAEA00 (the stand-in's own): the client's dispatch of one received 0x9D message, __cdecl
    # (const BYTE* message): calls +0xAE800 with every register but esp filled with markers and checks
    # after it that the callee-saved ones and the stack come back as the game left them.
    .globl _d2client_receive_9d
_d2client_receive_9d:
    push ebx
    push esi
    push edi
    push ebp
    push dword ptr [esp + 20]           # the message
    MARKERS
    SITE_BEGIN
    call _d2client_message_9d
    # the handler's result in eax (recorded); its saved registers back and the stack as before
    CHECK_KEEPS "d2client.custom_message", 0, 0
    add esp, 4
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xb0240
    # D2Client::SKILLS_DrawSkillIcon (chosen): void __stdcall (DWORD skillId, int x, int y, DWORD mode)
    ROUTINE "D2Client::SKILLS_DrawSkillIcon", C_STDCALL, 4

    AT 0xbd900
    # D2Client+0xBD900: a value with a floor of -100, __cdecl (int value). At +0xBD929 `cmp esi, -100`,
    # `jg +5`, `mov esi, -100`; then the game hands esi on to +0xBDA00 and goes on with its other
    # callee-saved registers.
    .globl _d2client_floor_value
_d2client_floor_value:
    push ebx
    push esi
    push edi
    push ebp
    MARKERS
    mov esi, [esp + 20]                 # the value
    SITE_BEGIN
    jmp 1f
    AT 0xBD929
1:  SITE "d2client.value_floor", 10
    .byte 0x83, 0xFE, 0x9C              # cmp esi, -100
    .byte 0x7F, 0x05                    # jg +5 (behind the mov)
    .byte 0xBE                          # mov esi, -100
    .long 0xFFFFFF9C
    # every register but esi, which the clamp may set (the value it hands on is recorded)
    CHECK "d2client.value_floor", K_KEPT,(M_CALLEE & ~M_ESI) | M_EAX | M_ECX | M_EDX,0, K_ESP,0,0
    push esi
    call _d2client_use_value
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret

    AT 0xbda00
    # D2Client+0xBDA00 (chosen): what the game does with the value after its floor, __stdcall (int value); recorded
    .globl _d2client_use_value
_d2client_use_value:
    ROUTINE "D2Client+0xBDA00", C_STDCALL, 1

    AT 0xbe400
    # D2Client::VD2GetUIToggle: raw routine; eax = panel; result in eax; nothing kept (adapter `D2GetUIToggle`)
    PROBE "D2Client::VD2GetUIToggle", 0, M_EAX, _d2client_ui_toggle_answer, 0

    AT 0xbf5f0
    # D2Client::VD2SetColorPopup: raw routine; edi = a1 text; stack: a2 colour; callee removes 4 bytes; result text in eax; adapter keeps edi (adapter `D2SetColorPopup`)
    PROBE "D2Client::VD2SetColorPopup", 1, M_EDI, _d2client_color_popup_answer, 0

    AT 0xc2790
    # D2Client::D2SetUIToggle / D2Client::D2TogglePage: DWORD __fastcall (int panel, int state, int)
    ROUTINE "D2Client::D2SetUIToggle", C_FASTCALL, 3

    AT 0xc3000
    # D2Client+0xC3000: import jump stubs (FF 25 and the import slot), 8 apart
    .globl _d2client_save_path_stub
_d2client_save_path_stub:
    jmp dword ptr [__imp__fog_D2FogGetSavePath]         # Fog.dll ordinal 10115
    AT 0xc3008
    .globl _d2client_stub_next_item
_d2client_stub_next_item:
    jmp dword ptr [__imp__d2common_D2GetNextInventoryItem]  # D2Common.dll ordinal 10464
    AT 0xc3010
    .globl _d2client_stub_first_item
_d2client_stub_first_item:
    jmp dword ptr [__imp__d2common_D2GetFirstInventoryItem] # D2Common.dll ordinal 10460


# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    VAR 0xd05c0
    # D2Client::VideoOptionCellFileStart (chosen): CellFile**
    .globl _d2client_VideoOptionCellFileStart
_d2client_VideoOptionCellFileStart:
    .long 0


    VAR 0xd06a8
    # D2Client::PanelBorderImage (chosen): CellFile**
    .globl _d2client_PanelBorderImage
_d2client_PanelBorderImage:
    .long 0


    VAR 0xd0800
    # D2Client+0xD0800 (the stand-in's own): the draw descriptor the animated image routine at +0x6B600
    # copies onto its stack: frame at 0, frame count at 48, cell file at 52 (world: standin_set_animated_image)
    .globl _d2client_animated_image
_d2client_animated_image:
    .long 0
    .fill 11, 4, 0
    .long 1
    .long 0
    .fill 3, 4, 0


    VAR 0xd0880
    # D2Client+0xD0880 (the stand-in's own): the local character's name, 16 bytes (the world's player name when Game.exe saves or loads)
    .globl _d2client_character_name
_d2client_character_name:
    .fill 16, 1, 0

    VAR 0xdbc48
    # D2Client::ptScreenSize / D2Client::WindowWidth: D2Point* (screen width, height)
    .globl _d2client_ptScreenSize
_d2client_ptScreenSize:
    .long 0


    VAR 0xdbc4c
    # D2Client::WindowHeight: DWORD*
    .globl _d2client_WindowHeight
_d2client_WindowHeight:
    .long 0


    VAR 0xf16b0
    # D2Client::ptDivisor (public): DWORD*
    .globl _d2client_ptDivisor
_d2client_ptDivisor:
    .long 0


    VAR 0xfada4
    # D2Client::EscMenuOpened (public, single source): DWORD*
    .globl _d2client_EscMenuOpened
_d2client_EscMenuOpened:
    .long 0


    VAR 0xfada8
    # D2Client::ptAutomapOn (public): DWORD*
    .globl _d2client_ptAutomapOn
_d2client_ptAutomapOn:
    .long 0


    VAR 0x10b2d0
    # D2Client::StashGrid (public): InventoryGrid* (opaque)
    .globl _d2client_StashGrid
_d2client_StashGrid:
    .long 0


    VAR 0x10b3c8
    # D2Client::CubeGrid (public): InventoryGrid* (opaque)
    .globl _d2client_CubeGrid
_d2client_CubeGrid:
    .long 0


    VAR 0x10b3e0
    # D2Client::InvGrid (public): InventoryGrid* (opaque)
    .globl _d2client_InvGrid
_d2client_InvGrid:
    .long 0


    VAR 0x11b824
    # D2Client::ptMouseY (public): DWORD*
    .globl _d2client_ptMouseY
_d2client_ptMouseY:
    .long 0


    VAR 0x11b828
    # D2Client::ptMouseX (public): DWORD*
    .globl _d2client_ptMouseX
_d2client_ptMouseX:
    .long 0


    VAR 0x11b99c
    # D2Client::InventoryArrangeMode (public, single source): DWORD*
    .globl _d2client_InventoryArrangeMode
_d2client_InventoryArrangeMode:
    .long 0


    VAR 0x11b9a0
    # D2Client::ptWindowStartX (public): int*
    .globl _d2client_ptWindowStartX
_d2client_ptWindowStartX:
    .long 0


    VAR 0x11b9a4
    # D2Client::ptNegWindowStartY (public): int*
    .globl _d2client_ptNegWindowStartY
_d2client_ptNegWindowStartY:
    .long 0


    VAR 0x11bbfc
    # D2Client::ptPlayerClient: UnitAny** (the local player's unit)
    .globl _d2client_ptPlayerClient
_d2client_ptPlayerClient:
    .long 0


    VAR 0x11c1b0
    # D2Client::ptMinmapType (public, single source): DWORD*
    .globl _d2client_ptMinmapType
_d2client_ptMinmapType:
    .long 0


    VAR 0x11c1e8
    # D2Client::ptAutomapPos (public, single source): D2Point*
    .globl _d2client_ptAutomapPos
_d2client_ptAutomapPos:
    .long 0, 0


    VAR 0x11c1f8
    # D2Client::ptOffset (public): D2Point* (x, y: signed 32 each)
    .globl _d2client_ptOffset
_d2client_ptOffset:
    .long 0, 0


    VAR 0x11c228
    # D2Client::ptMinimapOffset (public, single source): D2Point*
    .globl _d2client_ptMinimapOffset
_d2client_ptMinimapOffset:
    .long 0, 0


    VAR 0x11c230
    # D2Client::ptAutoMapSize (public, single source): D2Point*
    .globl _d2client_ptAutoMapSize
_d2client_ptAutoMapSize:
    .long 0, 0


    VAR 0x11c390
    # D2Client::ptDifficulty (public): DWORD* (difficulty 0..2)
    .globl _d2client_ptDifficulty
_d2client_ptDifficulty:
    .long 0


    VAR 0x11c3dc
    # D2Client::StatMouse1: DWORD*
    .globl _d2client_StatMouse1
_d2client_StatMouse1:
    .long 0


    VAR 0x11c3e0
    # D2Client::StatMouse2: DWORD*
    .globl _d2client_StatMouse2
_d2client_StatMouse2:
    .long 0


    VAR 0x11c3f8
    # D2Client::StatMouse3: DWORD*
    .globl _d2client_StatMouse3
_d2client_StatMouse3:
    .long 0


    VAR 0x11c3fc
    # D2Client::StatMouse4: DWORD*
    .globl _d2client_StatMouse4
_d2client_StatMouse4:
    .long 0

    VAR 0x11c414
    # D2Client::PanelOpenMode (public): DWORD*
    .globl _d2client_PanelOpenMode
_d2client_PanelOpenMode:
    .long 0


    VAR 0x11c4d4
    # D2Client::PetUnitList (public, single source): UnitAny** (head of the pet list)
    .globl _d2client_PetUnitList
_d2client_PetUnitList:
    .long 0


    VAR 0x11c600
    # D2Client+0x11C600 (the stand-in's own): the stash window's press state, where the press handling at
    # +0x9B800 keeps the click's result (its address lies 0x10 bytes after that call's return address)
    .globl _d2client_stash_press_state
_d2client_stash_press_state:
    .long 0


    VAR 0x11c700
    # D2Client+0x11C700 (the stand-in's own): the stash window's release state, four words read by a test:
    # +0x11C700, +0x11C704, +0x11C708 (where the release handling at +0x9B600 keeps the click's result; its
    # address lies 0x1A bytes after that call's return address) and +0x11C76C
    .globl _d2client_stash_release_block
_d2client_stash_release_block:
    .long 0, 0
    .globl _d2client_stash_release_state
_d2client_stash_release_state:
    .long 0
    .fill 0x18, 4, 0
    .long 0


    SITES_END
