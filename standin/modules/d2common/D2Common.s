# D2Common.dll: the stand-in module's fixed layout. Every routine and variable the plug-in binds, and
# every site it patches, at the offset (from the load address) or export ordinal of the game's 1.13c
# module; code at the sites holds the game's bytes and is reached with the registers and stack the
# game would have. Values marked "chosen" are the bindings list's own choices (docs/bindings.md).
    .include "standin_module.inc"
    .set DATA_RVA, 0x90000

    SITES_BEGIN

# ---- code, ordered by offset ----------------------------------------------------------------------
    .section .text.fixed, "ax"
    AT 0x21b00
    # D2Common+0x21B00: a bound of the game, __stdcall (DWORD value): 1 when the value is below the game's
    # byte 0x0D at +0x21B23 (the immediate of 83 F8 0D, cmp eax, 0x0D, at +0x21B21), else 0.
    .globl _d2common_below_bound
_d2common_below_bound:
    mov eax, [esp + 4]
    jmp 1f
    AT 0x21B21
1:  SITE "d2common.bound_byte", 3
    .byte 0x83, 0xF8, 0x0D              # cmp eax, 0x0D
    setb al
    movzx eax, al
    ret 4

    AT 0x24bf0
    # D2Common::VD2GetCharStatsBIN (chosen): raw routine; eax = a1 class; result CharStatsBIN* in eax; no stack arguments (the adapter jumps; adapter `D2GetCharStatsBIN`)
    PROBE "D2Common::VD2GetCharStatsBIN", 0, M_EAX, 0, 0

    AT 0x26BC1
    # D2Common+0x26BC1: the game's bytes 04 7C (game-rule group 5)
    SITE "d2common.rule_5", 2
    .byte 0x04, 0x7C

    AT 0x2E9C1
    # D2Common+0x2E9C1: the game's word 2500000 (game-rule group 6)
    SITE "d2common.rule_6", 4
    .byte 0xA0, 0x25, 0x26, 0x00

    AT 0x308c0
    # D2Common+0x308C0: the game releases a player's data record, __stdcall (UnitAny* player): at +0x3093C
    # it calls Fog::D2FreeMem (ecx = the game's pool, edx = the record; stack: file, line, 0) through its
    # import stub +0x48808 (E8, field +0x3093D), then clears the player's data pointer.
    .globl _d2common_free_player_data
_d2common_free_player_data:
    push ebx
    push esi
    push edi
    push ebp
    mov esi, [esp + 20]
    mov eax, [esi + 0x80]
    mov ecx, [eax + 0x1C]
    mov edx, [esi + 0x14]
    push 0
    push 0x4D2
    push offset .Lplayer_data_file
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp 1f
    AT 0x3093C
1:  SITE "d2common.free_player_data_call", 5
    call _d2common_stub_free_mem
    # the callee-saved registers and the three stack arguments gone
    CHECK_KEEPS "d2common.free_player_data", 12, 0
    mov esi, [esp + 20]
    mov dword ptr [esi + 0x14], 0
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0x30980
    # D2Common+0x30980: the game makes a player's data record, __stdcall (void* pool): at +0x309BD it calls
    # Fog::D2AllocMem (ecx = the pool, edx = 0x16C; stack: file, line, 0) through its import stub +0x48800
    # (E8, field +0x309BE), then zeroes the 0x16C bytes; answers the record (null when none came).
    .globl _d2common_new_player_data
_d2common_new_player_data:
    push ebx
    push esi
    push edi
    push ebp
    mov ecx, [esp + 20]
    mov edx, 0x16C
    push 0
    push 0x4C1
    push offset .Lplayer_data_file
    MARKERS M_ECX | M_EDX
    SITE_BEGIN
    jmp 1f
    AT 0x309BD
1:  SITE "d2common.new_player_data_call", 5
    call _d2common_stub_alloc_mem
    # the callee-saved registers and the three stack arguments gone; eax the record
    CHECK_KEEPS "d2common.new_player_data", 12, 0
    test eax, eax
    jz 2f
    mov edx, eax
    mov edi, eax
    mov ecx, 0x16C / 4
    xor eax, eax
    rep stosd
    mov eax, edx
2:  pop ebp
    pop edi
    pop esi
    pop ebx
    ret 4

    AT 0x3194A
    # D2Common+0x3194A: the game's word 10000 (game-rule group 7)
    SITE "d2common.rule_7a", 4
    .byte 0x10, 0x27, 0x00, 0x00

    AT 0x3195E
    # D2Common+0x3195E: the game's word 10000 (game-rule group 7)
    SITE "d2common.rule_7b", 4
    .byte 0x10, 0x27, 0x00, 0x00

    AT 0x3198E
    # D2Common+0x3198E: the game's word 10000 (game-rule group 7)
    SITE "d2common.rule_7c", 4
    .byte 0x10, 0x27, 0x00, 0x00

    AT 0x37D54
    # D2Common+0x37D54: mov eax, [eax+0x1C] (8B 40 1C; game-rule group 3 and the item-type rules)
    SITE "d2common.rule_3", 3
    .byte 0x8B, 0x40, 0x1C

    AT 0x487e0
    # D2Common::VD2GetItemStatCostBIN (chosen): raw routine; eax = a1 stat id; result ItemStatCostBIN* in eax; no stack arguments (the adapter jumps; adapter `D2GetItemStatCostBIN`)
    PROBE "D2Common::VD2GetItemStatCostBIN", 0, M_EAX, 0, 0

    AT 0x48800
    # D2Common+0x48800: import jump stubs (FF 25 and the import slot), 8 apart
    .globl _d2common_stub_alloc_mem
_d2common_stub_alloc_mem:
    jmp dword ptr [__imp__fog_D2AllocMem]             # Fog.dll ordinal 10045
    AT 0x48808
    .globl _d2common_stub_free_mem
_d2common_stub_free_mem:
    jmp dword ptr [__imp__fog_D2FreeMem]              # Fog.dll ordinal 10046

    .section .rdata, "dr"
.Lplayer_data_file: .asciz "..\\Source\\D2Common\\PLAYER\\Player.cpp"
    SD_BACK

    AT 0x4FD7B
    # D2Common+0x4FD7B and +0x4FD7F: the game's bytes 3 (game-rule group 10), three bytes apart
    SITE "d2common.rule_10", 5
    .byte 0x03, 0x90, 0x90, 0x90, 0x03

# ---- variables, ordered by offset ------------------------------------------------------------------
    .section .data.fixed, "aw"
    VAR 0x99e1c
    # D2Common::SgptDataTables: DataTables** (the data-table block pointer)
    .globl _d2common_SgptDataTables
_d2common_SgptDataTables:
    .long 0

    VAR 0x9fa5c
    # D2Common::pInventoryTxt (public, single source): void** (inventory.txt records)
    .globl _d2common_pInventoryTxt
_d2common_pInventoryTxt:
    .long 0

    VAR 0x9fba0
    # D2Common::nWeaponsTxt (public, single source): DWORD* (number of weapon records)
    .globl _d2common_nWeaponsTxt
_d2common_nWeaponsTxt:
    .long 0

    VAR 0x9fba8
    # D2Common::nArmorTxt (public): DWORD* (number of armor records)
    .globl _d2common_nArmorTxt
_d2common_nArmorTxt:
    .long 0

# ---- routines exported by ordinal that no live feature uses (the others are C, see the .def) --------
    .set SD_CODE_FIXED, 0
    .text
    # D2Common::D2GetItemLevel, ordinal 10086 (public, single source): DWORD __stdcall (UnitAny* item)
    .globl _d2common_D2GetItemLevel
_d2common_D2GetItemLevel:
    ROUTINE "D2Common::D2GetItemLevel", C_STDCALL, 1

    # D2Common::ADDD10061, ordinal 10061: DWORD** (pointer to pointer to 32; the dormant save code calls it with an inventory)
    .globl _d2common_ADDD10061
_d2common_ADDD10061:
    ROUTINE "D2Common::ADDD10061", C_STDCALL, 1

    # D2Common::D2InventoryAddToContainer, ordinal 10066 (chosen): DWORD __stdcall (Inventory* inventory, UnitAny* item, DWORD x, DWORD y, DWORD, DWORD, DWORD page)
    .globl _d2common_D2InventoryAddToContainer
_d2common_D2InventoryAddToContainer:
    ROUTINE "D2Common::D2InventoryAddToContainer", C_STDCALL, 7

    # D2Common::SKILLS_GetQuantity, ordinal 10353 (public, single source): DWORD __stdcall (void* skill)
    .globl _d2common_SKILLS_GetQuantity
_d2common_SKILLS_GetQuantity:
    ROUTINE "D2Common::SKILLS_GetQuantity", C_STDCALL, 1

    # D2Common::D2GetItemSize, ordinal 10129 (chosen): DWORD __stdcall (UnitAny* item, DWORD* width, DWORD* height, const char* file, DWORD line)
    .globl _d2common_D2GetItemSize
_d2common_D2GetItemSize:
    ROUTINE "D2Common::D2GetItemSize", C_STDCALL, 5

    # D2Common::D2GetMaxStack, ordinal 10141 (chosen): DWORD __stdcall (DWORD classId)
    .globl _d2common_D2GetMaxStack
_d2common_D2GetMaxStack:
    ROUTINE "D2Common::D2GetMaxStack", C_STDCALL, 1

    # D2Common::SKILLS_GetSkillIdFromSkill, ordinal 10601 (public, single source): DWORD __stdcall (void* skill, const char* file, DWORD line)
    .globl _d2common_SKILLS_GetSkillIdFromSkill
_d2common_SKILLS_GetSkillIdFromSkill:
    ROUTINE "D2Common::SKILLS_GetSkillIdFromSkill", C_STDCALL, 3

    # D2Common::D2SetAnimMode, ordinal 11090 (public, single source): void __stdcall (UnitAny* unit, DWORD mode)
    .globl _d2common_D2SetAnimMode
_d2common_D2SetAnimMode:
    ROUTINE "D2Common::D2SetAnimMode", C_STDCALL, 2

    # D2Common::D2GetStatsFromListflag, ordinal 10195: StatsList* __stdcall (UnitAny* unit, DWORD flag)
    .globl _d2common_D2GetStatsFromListflag
_d2common_D2GetStatsFromListflag:
    ROUTINE "D2Common::D2GetStatsFromListflag", C_STDCALL, 2

    # D2Common::D2GetUnitXY, ordinal 10202 (chosen): void __stdcall (UnitAny* unit, D2Point* position)
    .globl _d2common_D2GetUnitXY
_d2common_D2GetUnitXY:
    ROUTINE "D2Common::D2GetUnitXY", C_STDCALL, 2

    # D2Common::IsRoomInTown, ordinal 10057 (public): DWORD __stdcall (Room* room)
    .globl _d2common_IsRoomInTown
_d2common_IsRoomInTown:
    ROUTINE "D2Common::IsRoomInTown", C_STDCALL, 1

    # D2Common::LeftActiveSkill, ordinal 10276 (chosen): void* __stdcall (UnitAny* unit)
    .globl _d2common_LeftActiveSkill
_d2common_LeftActiveSkill:
    ROUTINE "D2Common::LeftActiveSkill", C_STDCALL, 1

    # D2Common::D2GetItemFlags, ordinal 10303 (chosen): DWORD __stdcall (UnitAny* item)
    .globl _d2common_D2GetItemFlags
_d2common_D2GetItemFlags:
    ROUTINE "D2Common::D2GetItemFlags", C_STDCALL, 1

    # D2Common::D2GetItemIndexFromCode, ordinal 10450 (public, single source): DWORD __stdcall (DWORD itemCode, DWORD* index)
    .globl _d2common_D2GetItemIndexFromCode
_d2common_D2GetItemIndexFromCode:
    ROUTINE "D2Common::D2GetItemIndexFromCode", C_STDCALL, 2

    # D2Common::D2SetItemFlag, ordinal 10339 (chosen): void __stdcall (UnitAny* item, DWORD flag, DWORD on)
    .globl _d2common_D2SetItemFlag
_d2common_D2SetItemFlag:
    ROUTINE "D2Common::D2SetItemFlag", C_STDCALL, 3

    # D2Common::D2UpdateRoomFlags, ordinal 10348 (chosen): void __stdcall (Room* room, DWORD flags)
    .globl _d2common_D2UpdateRoomFlags
_d2common_D2UpdateRoomFlags:
    ROUTINE "D2Common::D2UpdateRoomFlags", C_STDCALL, 2

    # D2Common::D2GetItemSockets, ordinal 10351 (chosen): DWORD __stdcall (UnitAny* item)
    .globl _d2common_D2GetItemSockets
_d2common_D2GetItemSockets:
    ROUTINE "D2Common::D2GetItemSockets", C_STDCALL, 1

    # D2Common::D2GetSuffixId, ordinal 10366 (chosen): DWORD __stdcall (UnitAny* item, DWORD index)
    .globl _d2common_D2GetSuffixId
_d2common_D2GetSuffixId:
    ROUTINE "D2Common::D2GetSuffixId", C_STDCALL, 2

    # D2Common::D2GetStatListFromUnitAndState, ordinal 10871 (public, single source): StatsList* __stdcall (UnitAny* unit, DWORD stateId)
    .globl _d2common_D2GetStatListFromUnitAndState
_d2common_D2GetStatListFromUnitAndState:
    ROUTINE "D2Common::D2GetStatListFromUnitAndState", C_STDCALL, 2

    # D2Common::DATATBLS_GetLevelThreshold, ordinal 10399 (public): DWORD __stdcall (DWORD charClass, DWORD level)
    .globl _d2common_DATATBLS_GetLevelThreshold
_d2common_DATATBLS_GetLevelThreshold:
    ROUTINE "D2Common::DATATBLS_GetLevelThreshold", C_STDCALL, 2

    # D2Common::D2GetUnitPosXFromPath, ordinal 10750 (public): DWORD __stdcall (void* path)
    .globl _d2common_D2GetUnitPosXFromPath
_d2common_D2GetUnitPosXFromPath:
    ROUTINE "D2Common::D2GetUnitPosXFromPath", C_STDCALL, 1

    # D2Common::D2EvalItemCalc, ordinal 10414 (chosen): int __stdcall (UnitAny* unit, UnitAny* item, DWORD calc)
    .globl _d2common_D2EvalItemCalc
_d2common_D2EvalItemCalc:
    ROUTINE "D2Common::D2EvalItemCalc", C_STDCALL, 3

    # D2Common::D2GetInventoryGoldLimit, ordinal 10049 (public, single source): DWORD __stdcall (UnitAny* unit)
    .globl _d2common_D2GetInventoryGoldLimit
_d2common_D2GetInventoryGoldLimit:
    ROUTINE "D2Common::D2GetInventoryGoldLimit", C_STDCALL, 1

    # D2Common::D2CheckItemFlag, ordinal 10458 (chosen): DWORD __stdcall (UnitAny* item, DWORD flag, DWORD line, const char* file)
    .globl _d2common_D2CheckItemFlag
_d2common_D2CheckItemFlag:
    ROUTINE "D2Common::D2CheckItemFlag", C_STDCALL, 4

    # D2Common::D2UpdateSkills, ordinal 10466 (chosen): void __stdcall (UnitAny* unit)
    .globl _d2common_D2UpdateSkills
_d2common_D2UpdateSkills:
    ROUTINE "D2Common::D2UpdateSkills", C_STDCALL, 1

    # D2Common::D2GetBooksTxtRecord, ordinal 10480 (chosen): void* __stdcall (DWORD index)
    .globl _d2common_D2GetBooksTxtRecord
_d2common_D2GetBooksTxtRecord:
    ROUTINE "D2Common::D2GetBooksTxtRecord", C_STDCALL, 1

    # D2Common::D2InitializeSkillList, ordinal 10502 (chosen): void __stdcall (UnitAny* unit)
    .globl _d2common_D2InitializeSkillList
_d2common_D2InitializeSkillList:
    ROUTINE "D2Common::D2InitializeSkillList", C_STDCALL, 1

    # D2Common::D2RefreshInventory, ordinal 10527 (chosen): void __stdcall (UnitAny* unit, DWORD)
    .globl _d2common_D2RefreshInventory
_d2common_D2RefreshInventory:
    ROUTINE "D2Common::D2RefreshInventory", C_STDCALL, 2

    # D2Common::D2GetAdjacentRoomsListFromRoom, ordinal 10529 (chosen): void __stdcall (Room* room, Room*** list, int* count)
    .globl _d2common_D2GetAdjacentRoomsListFromRoom
_d2common_D2GetAdjacentRoomsListFromRoom:
    ROUTINE "D2Common::D2GetAdjacentRoomsListFromRoom", C_STDCALL, 3

    # D2Common::D2GetSkillsTxtRecordFromSkill, ordinal 10858 (public, single source): void* __fastcall (void* skill)
    .globl _d2common_D2GetSkillsTxtRecordFromSkill
_d2common_D2GetSkillsTxtRecordFromSkill:
    ROUTINE "D2Common::D2GetSkillsTxtRecordFromSkill", C_FASTCALL, 1

    # D2Common::D2GetUnitBaseStat, ordinal 10587 (public): DWORD __stdcall (UnitAny* unit, DWORD statId, DWORD index)
    .globl _d2common_D2GetUnitBaseStat
_d2common_D2GetUnitBaseStat:
    ROUTINE "D2Common::D2GetUnitBaseStat", C_STDCALL, 3

    # D2Common::D2AddUnitStat, ordinal 10551 (public, single source): void __stdcall (UnitAny* unit, DWORD statId, int value, DWORD index)
    .globl _d2common_D2AddUnitStat
_d2common_D2AddUnitStat:
    ROUTINE "D2Common::D2AddUnitStat", C_STDCALL, 4

    # D2Common::D2GetExpireFrame, ordinal 10412 (public, single source): DWORD __stdcall (StatsList* list)
    .globl _d2common_D2GetExpireFrame
_d2common_D2GetExpireFrame:
    ROUTINE "D2Common::D2GetExpireFrame", C_STDCALL, 1

    # D2Common::D2GetSkillInfo, ordinal 10620 (chosen): void* __stdcall (void* skill)
    .globl _d2common_D2GetSkillInfo
_d2common_D2GetSkillInfo:
    ROUTINE "D2Common::D2GetSkillInfo", C_STDCALL, 1

    # D2Common::DATATBLS_GetMaxLevel, ordinal 10591 (public, single source): DWORD __stdcall (DWORD charClass)
    .globl _d2common_DATATBLS_GetMaxLevel
_d2common_DATATBLS_GetMaxLevel:
    ROUTINE "D2Common::DATATBLS_GetMaxLevel", C_STDCALL, 1

    # D2Common::D2GetDifficultyLevelsBIN, ordinal 10655 (chosen): void* __stdcall (DWORD difficulty)
    .globl _d2common_D2GetDifficultyLevelsBIN
_d2common_D2GetDifficultyLevelsBIN:
    ROUTINE "D2Common::D2GetDifficultyLevelsBIN", C_STDCALL, 1

    # D2Common::SKILLS_RemoveSkill, ordinal 10677 (chosen): void __stdcall (UnitAny* unit, DWORD skillId)
    .globl _d2common_SKILLS_RemoveSkill
_d2common_SKILLS_RemoveSkill:
    ROUTINE "D2Common::SKILLS_RemoveSkill", C_STDCALL, 2

    # D2Common::D2AllocStatList, ordinal 11013 (public, single source): StatsList* __stdcall (void* pool, DWORD flags, DWORD, DWORD unitType, DWORD unitId)
    .globl _d2common_D2AllocStatList
_d2common_D2AllocStatList:
    ROUTINE "D2Common::D2AllocStatList", C_STDCALL, 5


    # D2Common::D2GetFreeCoords, ordinal 10956 (public, single source): DWORD __stdcall (Inventory* inventory, UnitAny* item, DWORD inventoryRecord, DWORD* x, DWORD* y, BYTE page)
    .globl _d2common_D2GetFreeCoords
_d2common_D2GetFreeCoords:
    ROUTINE "D2Common::D2GetFreeCoords", C_STDCALL, 6

    # D2Common::D2GetTotalMaxStack, ordinal 10789 (chosen): DWORD __stdcall (UnitAny* item)
    .globl _d2common_D2GetTotalMaxStack
_d2common_D2GetTotalMaxStack:
    ROUTINE "D2Common::D2GetTotalMaxStack", C_STDCALL, 1

    # D2Common::D2CompileTxtFile, ordinal 10849 (chosen): void* __stdcall (DWORD, const char* name, void* fields, DWORD* count, DWORD recordSize)
    .globl _d2common_D2CompileTxtFile
_d2common_D2CompileTxtFile:
    ROUTINE "D2Common::D2CompileTxtFile", C_STDCALL, 5


    # D2Common::D2SetUnitStat, ordinal 10887 (public, single source): void __stdcall (UnitAny* unit, DWORD statId, DWORD value, DWORD index)
    .globl _d2common_D2SetUnitStat
_d2common_D2SetUnitStat:
    ROUTINE "D2Common::D2SetUnitStat", C_STDCALL, 4

    # D2Common::D2GetUnitPosYFromPath, ordinal 10867 (public, single source): DWORD __stdcall (void* path)
    .globl _d2common_D2GetUnitPosYFromPath
_d2common_D2GetUnitPosYFromPath:
    ROUTINE "D2Common::D2GetUnitPosYFromPath", C_STDCALL, 1

    # D2Common::UNITS_GetLeftSkill, ordinal 10926 (public, single source): void* __stdcall (UnitAny* unit)
    .globl _d2common_UNITS_GetLeftSkill
_d2common_UNITS_GetLeftSkill:
    ROUTINE "D2Common::UNITS_GetLeftSkill", C_STDCALL, 1

    # D2Common::D2GetStashGoldLimit, ordinal 11060 (public, single source): DWORD __stdcall (UnitAny* unit)
    .globl _d2common_D2GetStashGoldLimit
_d2common_D2GetStashGoldLimit:
    ROUTINE "D2Common::D2GetStashGoldLimit", C_STDCALL, 1

    # D2Common::UNITS_GetRightSkill, ordinal 10557 (public, single source): void* __stdcall (UnitAny* unit)
    .globl _d2common_UNITS_GetRightSkill
_d2common_UNITS_GetRightSkill:
    ROUTINE "D2Common::UNITS_GetRightSkill", C_STDCALL, 1

    SITES_END
