/*
 * Gathers the callable routines and data tables of one game library as static pointers, so callers
 * reach them by ordinary C++ syntax and no object is ever needed. Members typed as functions are
 * called directly, while data members must be dereferenced to reach the game's own memory. The
 * record adapters read through SgptDataTables, and the flag-0x40 setter relies on
 * D2GetStatsFromListflag and on D2Game, so those pointers have to be filled before such calls. All
 * of it is shared, process-wide state.
 */
#pragma once
// D2Common.dll: the rules shared by client and server (units, items, stats, data tables).
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

// The two stat helpers at the end differ on purpose-relevant points. The getter returns the first
// entry matching both stat and index, and reads the unit's own entry array when there is no
// flagged list. The setter does nothing without that list, but writes every match: two matching
// entries mean two writes and two client updates. Entry indexes are 16-bit unsigned, so a negative
// index matches nothing. A returned 0 may be a stored zero or a missing entry.
class D2Common {
public:
    static void Init();

    static void (__stdcall* D2SetItemPage)(UnitAny* item, BYTE page);
    static BYTE (__stdcall* D2GetItemPage)(UnitAny* item);
    static DWORD (__stdcall* D2GetClassSkillID)(DWORD charClass, DWORD index);
    static DWORD (__stdcall* D2InventoryAddToContainer)(Inventory* inventory, UnitAny* item, DWORD x, DWORD y,
            DWORD, DWORD, DWORD page);
    static DWORD** ADDD10061;
    static DWORD (__stdcall* D2GetItemType)(UnitAny* item);
    static DWORD (__stdcall* D2ITEMS_GetItemType)(UnitAny* item);
    static DWORD (__stdcall* D2GetItemLevel)(UnitAny* item);
    static DWORD (__stdcall* D2GetItemQuality)(UnitAny* item);
    // The size comes back through width and height; the return value is separate from both.
    static DWORD (__stdcall* D2GetItemSize)(UnitAny* item, DWORD* width, DWORD* height, const char* file,
            DWORD line);
    static DWORD (__stdcall* D2CanPutItemInInv)(Inventory* inventory, UnitAny* item, DWORD x, DWORD y, DWORD,
            DWORD, DWORD);
    static void (__stdcall* D2GetUnitXY)(UnitAny* unit, D2Point* position);
    // Has exactly the same signature as D2SetUnitStat2, so the compiler cannot notice one being
    // used in place of the other.
    static void (__stdcall* D2SetUnitStat)(UnitAny* unit, DWORD statId, DWORD value, DWORD index);
    // SetItemStatFromFlag0x40 passes 0x40 and takes null to mean there is nothing to update. From
    // a non-null result it reads the entry pointer at offset 0x24 and the 16-bit count at 0x28.
    static StatsList* (__stdcall* D2GetStatsFromListflag)(UnitAny* unit, DWORD flag);
    // Here line comes before file, the reverse of D2GetItemSize and SKILLS_GetSkillIdFromSkill.
    static DWORD (__stdcall* D2CheckItemFlag)(UnitAny* item, DWORD flag, DWORD line, const char* file);
    static void* (__stdcall* D2GetDifficultyLevelsBIN)(DWORD difficulty);
    static int (__stdcall* D2CheckItemRequirements)(UnitAny* item, UnitAny* unit, int flag, int* a, int* b,
            int* c);
    static int (__stdcall* D2GetSkillLevel)(UnitAny* unit, void* skill, DWORD includeBonus);
    static DWORD (__stdcall* SKILLS_GetQuantity)(void* skill);
    static Room* (__stdcall* D2GetRoomFromUnit)(UnitAny* unit);
    static DWORD (__stdcall* IsRoomInTown)(Room* room);
    static void (__stdcall* D2GetAdjacentRoomsListFromRoom)(Room* room, Room*** list, int* count);
    static void (__stdcall* D2UpdateRoomFlags)(Room* room, DWORD flags);
    static DWORD (__stdcall* D2GetItemSockets)(UnitAny* item);
    static DWORD (__stdcall* D2GetBodyloc)(UnitAny* item);
    static void (__stdcall* D2UpdateSkills)(UnitAny* unit);
    static int (__stdcall* D2EvalItemCalc)(UnitAny* unit, UnitAny* item, DWORD calc);
    static DWORD (__stdcall* D2GetActFromLevel)(DWORD levelNo);
    static UnitAny* (__stdcall* D2GetFirstInventoryItem)(Inventory* inventory);
    static UnitAny* (__stdcall* D2GetNextInventoryItem)(UnitAny* item);
    static int (__stdcall* D2GetUnitState)(UnitAny* unit, DWORD stateId);
    static void (__stdcall* D2InitializeSkillList)(UnitAny* unit);
    // The value is signed, unlike in D2SetUnitStat, so a negative amount can be passed without a
    // cast.
    static void (__stdcall* D2AddUnitStat)(UnitAny* unit, DWORD statId, int value, DWORD index);
    static DWORD (__stdcall* D2GetUnitBaseStat)(UnitAny* unit, DWORD statId, DWORD index);
    static DWORD (__stdcall* D2GetUniqueID)(UnitAny* item);
    // Being __fastcall, it takes unit and skillId in registers and ownerId on the stack. Declaring
    // it __stdcall like its neighbours would compile but pass the arguments in the wrong places.
    static void* (__fastcall* D2GetSkill)(UnitAny* unit, DWORD skillId, DWORD ownerId);  // ownerId -1: any
    static void* (__stdcall* D2GetSkillInfo)(void* skill);
    static void* (__stdcall* UNITS_GetLeftSkill)(UnitAny* unit);
    static void* (__stdcall* UNITS_GetRightSkill)(UnitAny* unit);
    static DWORD (__stdcall* SKILLS_GetSkillIdFromSkill)(void* skill, const char* file, DWORD line);
    static void* (__stdcall* LeftActiveSkill)(UnitAny* unit);
    static void (__stdcall* SKILLS_RemoveSkill)(UnitAny* unit, DWORD skillId);
    static DWORD (__stdcall* DATATBLS_GetLevelThreshold)(DWORD charClass, DWORD level);
    static DWORD (__stdcall* DATATBLS_GetMaxLevel)(DWORD charClass);
    static UnitAny* (__stdcall* D2InvRemoveItem)(Inventory* inventory, UnitAny* item);
    // x and y are pointers here, whereas D2InvAddItem takes the coordinates by value.
    static DWORD (__stdcall* D2GetFreeCoords)(Inventory* inventory, UnitAny* item, DWORD inventoryRecord,
            DWORD* x, DWORD* y, BYTE page);
    static ItemBIN* (__stdcall* D2GetItemTxt)(DWORD classId);
    static int (__stdcall* D2GetItemNodePage)(UnitAny* item);
    static int (__stdcall* D2CheckItemType)(UnitAny* item, int type);
    // Expects the path, not the unit that D2GetUnitPosX takes. The parameter is void*, so a
    // UnitAny* passed by mistake compiles silently.
    static DWORD (__stdcall* D2GetUnitPosXFromPath)(void* path);
    static DWORD (__stdcall* D2GetItemIndexFromCode)(DWORD itemCode, DWORD* index);
    static DWORD (__stdcall* D2GetLevelNoFromRoom)(Room* room);
    static DWORD (__stdcall* D2GetItemFlags)(UnitAny* item);
    static void* (__stdcall* D2CompileTxtFile)(DWORD, const char* name, void* fields, DWORD* count,
            DWORD recordSize);
    static DWORD (__stdcall* D2GetUnitPosYFromPath)(void* path);
    static void (__stdcall* D2SetUnitStat2)(UnitAny* unit, DWORD statId, DWORD value, DWORD index);
    static void* (__stdcall* D2GetPlayerData)(UnitAny* player);
    static DWORD (__stdcall* D2GetUnitStat)(UnitAny* unit, DWORD statId, int index);
    static int (__stdcall* D2SaveItem)(UnitAny* item, BYTE* buffer, DWORD size, DWORD, DWORD, DWORD);
    static UnitAny* (__stdcall* D2GetCursorItem)(Inventory* inventory);
    static DWORD (__stdcall* D2GetUnitPosX)(UnitAny* unit);
    static void (__stdcall* D2MapToAbsScreen)(int* x, int* y);
    static void (__stdcall* D2SetAnimMode)(UnitAny* unit, DWORD mode);
    static DWORD (__stdcall* D2InvAddItem)(Inventory* inventory, UnitAny* item, DWORD x, DWORD y,
            DWORD inventoryRecord, DWORD onClient, BYTE page);
    static DWORD (__stdcall* D2GetClassSkillCount)(DWORD charClass);
    static UnitAny* (__stdcall* D2GetItemByBodyLoc)(Inventory* inventory, DWORD bodyLocation);
    static UnitAny* (__stdcall* D2UnitIsItem)(UnitAny* unit);
    static DWORD (__stdcall* D2GetUnitPosY)(UnitAny* unit);
    static DWORD (__stdcall* D2GetInventoryGoldLimit)(UnitAny* unit);
    static DWORD (__stdcall* D2GetStashGoldLimit)(UnitAny* unit);
    static void (__stdcall* D2SetItemFlag)(UnitAny* item, DWORD flag, DWORD on);
    static void (__stdcall* D2RefreshInventory)(UnitAny* unit, DWORD);
    static DWORD (__stdcall* D2GetMaxStack)(DWORD classId);
    static DWORD (__stdcall* D2GetTotalMaxStack)(UnitAny* item);
    static void* (__stdcall* D2GetBooksTxtRecord)(DWORD index);
    static DWORD (__stdcall* D2GetSuffixId)(UnitAny* item, DWORD index);
    static StatsList* (__stdcall* D2AllocStatList)(void* pool, DWORD flags, DWORD, DWORD unitType,
            DWORD unitId);
    static StatsList* (__stdcall* D2GetStatListFromUnitAndState)(UnitAny* unit, DWORD stateId);
    static DWORD (__stdcall* D2GetExpireFrame)(StatsList* list);
    static void* (__fastcall* D2GetSkillsTxtRecordFromSkill)(void* skill);
    // Kept as a plain number so that C++ code cannot call it with the wrong convention;
    // D2GetCharStatsBIN is the callable form.
    static DWORD VD2GetCharStatsBIN;  // raw game routine, register convention of its own
    static DWORD VD2GetItemStatCostBIN;  // raw game routine, register convention of its own
    static DWORD* nWeaponsTxt;
    static DWORD* nArmorTxt;
    static void** pInventoryTxt;
    // Points at the game's own pointer to the table block, hence two levels. TableRecord follows
    // both on each call, so it sees the block once the game has loaded it, and returns null while
    // either level is null.
    static DataTables** SgptDataTables;
    static CharStatsBIN* (__fastcall* D2GetCharStatsBIN)(DWORD charClass);  // adapter (Velmora)
    static ItemStatCostBIN* (__fastcall* D2GetItemStatCostBIN)(DWORD statId);  // adapter (Velmora)
    // Valid indexes run from 0 to the table's count minus one; anything else gives null, so test
    // the result. Records are 0x220 bytes apart: index 3 lies 0x660 bytes past the first. The
    // result points into the game's table, not to a copy, so a write changes the game's data.
    static LevelTxt* (__fastcall* D2GetLevelTxt)(DWORD index);  // adapter (Velmora)
    // The index is checked as a signed number: 0xFFFFFFFF becomes -1 and gives null instead of an
    // address far outside the table. Records are 0x23C bytes apart.
    static SkillsBIN* (__fastcall* D2GetSkillsTxt)(DWORD index);  // adapter (Velmora)
    // Same bounds rule, with records 0xE4 bytes apart, so index 2 lies 0x1C8 bytes past the first.
    static ItemTypeBIN* (__fastcall* D2GetItemTypeBin)(DWORD index);  // adapter (Velmora)

    // The value of a stat entry of the unit's flag-0x40 stat list, 0 when absent.
    static DWORD __stdcall GetItemStatFromFlag0x40(UnitAny* unit, DWORD stat, int index);
    // Stores value in every matching entry of that list and reports each to the client.
    static void __stdcall SetItemStatFromFlag0x40(UnitAny* unit, DWORD stat, DWORD value, int index,
                                                 NetClient* client);

private:
    static void SetFunctions();
};
