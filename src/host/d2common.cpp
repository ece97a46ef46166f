/*
 * Gives the plug-in callable pointers into D2Common.dll, plus lookups that Velmora supplies
 * itself. Control runs from Init to SetFunctions, which fills 86 variables from the binding rows
 * and then five from adapter addresses. Each variable is written through an untyped address, so
 * the type declared in the class is a promise about the game routine that the compiler cannot
 * confirm. All of it is static state shared by every user of the class, so Init has to come before
 * their first call.
 */
#include "host/d2common.h"

#include "host/adapters.h"
#include "host/binding_table.h"
#include "host/bindings/d2common_rows.h"

// These are constant initialisers: the pointers are null before any static constructor runs, and
// no later start-up step resets one that is already filled. The order of the definitions has no
// effect; the order that counts is that of the array in SetFunctions.
decltype(D2Common::D2SetItemPage) D2Common::D2SetItemPage = nullptr;
decltype(D2Common::D2GetItemPage) D2Common::D2GetItemPage = nullptr;
decltype(D2Common::D2GetClassSkillID) D2Common::D2GetClassSkillID = nullptr;
decltype(D2Common::D2InventoryAddToContainer) D2Common::D2InventoryAddToContainer = nullptr;
decltype(D2Common::ADDD10061) D2Common::ADDD10061 = nullptr;
// Separate from D2ITEMS_GetItemType on the next line: each has its own variable and its own row,
// so one cannot stand in for the other without checking both signatures.
decltype(D2Common::D2GetItemType) D2Common::D2GetItemType = nullptr;
decltype(D2Common::D2ITEMS_GetItemType) D2Common::D2ITEMS_GetItemType = nullptr;
decltype(D2Common::D2GetItemLevel) D2Common::D2GetItemLevel = nullptr;
decltype(D2Common::D2GetItemQuality) D2Common::D2GetItemQuality = nullptr;
decltype(D2Common::D2GetItemSize) D2Common::D2GetItemSize = nullptr;
decltype(D2Common::D2CanPutItemInInv) D2Common::D2CanPutItemInInv = nullptr;
decltype(D2Common::D2GetUnitXY) D2Common::D2GetUnitXY = nullptr;
// D2SetUnitStat2 further down is a second variable with a row of its own. Correcting the binding
// of one leaves the other as it was.
decltype(D2Common::D2SetUnitStat) D2Common::D2SetUnitStat = nullptr;
decltype(D2Common::D2GetStatsFromListflag) D2Common::D2GetStatsFromListflag = nullptr;
decltype(D2Common::D2CheckItemFlag) D2Common::D2CheckItemFlag = nullptr;
decltype(D2Common::D2GetDifficultyLevelsBIN) D2Common::D2GetDifficultyLevelsBIN = nullptr;
decltype(D2Common::D2CheckItemRequirements) D2Common::D2CheckItemRequirements = nullptr;
decltype(D2Common::D2GetSkillLevel) D2Common::D2GetSkillLevel = nullptr;
decltype(D2Common::SKILLS_GetQuantity) D2Common::SKILLS_GetQuantity = nullptr;
decltype(D2Common::D2GetRoomFromUnit) D2Common::D2GetRoomFromUnit = nullptr;
decltype(D2Common::IsRoomInTown) D2Common::IsRoomInTown = nullptr;
decltype(D2Common::D2GetAdjacentRoomsListFromRoom) D2Common::D2GetAdjacentRoomsListFromRoom = nullptr;
decltype(D2Common::D2UpdateRoomFlags) D2Common::D2UpdateRoomFlags = nullptr;
decltype(D2Common::D2GetItemSockets) D2Common::D2GetItemSockets = nullptr;
decltype(D2Common::D2GetBodyloc) D2Common::D2GetBodyloc = nullptr;
decltype(D2Common::D2UpdateSkills) D2Common::D2UpdateSkills = nullptr;
decltype(D2Common::D2EvalItemCalc) D2Common::D2EvalItemCalc = nullptr;
decltype(D2Common::D2GetActFromLevel) D2Common::D2GetActFromLevel = nullptr;
decltype(D2Common::D2GetFirstInventoryItem) D2Common::D2GetFirstInventoryItem = nullptr;
decltype(D2Common::D2GetNextInventoryItem) D2Common::D2GetNextInventoryItem = nullptr;
decltype(D2Common::D2GetUnitState) D2Common::D2GetUnitState = nullptr;
decltype(D2Common::D2InitializeSkillList) D2Common::D2InitializeSkillList = nullptr;
decltype(D2Common::D2AddUnitStat) D2Common::D2AddUnitStat = nullptr;
decltype(D2Common::D2GetUnitBaseStat) D2Common::D2GetUnitBaseStat = nullptr;
decltype(D2Common::D2GetUniqueID) D2Common::D2GetUniqueID = nullptr;
decltype(D2Common::D2GetSkill) D2Common::D2GetSkill = nullptr;
decltype(D2Common::D2GetSkillInfo) D2Common::D2GetSkillInfo = nullptr;
decltype(D2Common::UNITS_GetLeftSkill) D2Common::UNITS_GetLeftSkill = nullptr;
decltype(D2Common::UNITS_GetRightSkill) D2Common::UNITS_GetRightSkill = nullptr;
decltype(D2Common::SKILLS_GetSkillIdFromSkill) D2Common::SKILLS_GetSkillIdFromSkill = nullptr;
decltype(D2Common::LeftActiveSkill) D2Common::LeftActiveSkill = nullptr;
decltype(D2Common::SKILLS_RemoveSkill) D2Common::SKILLS_RemoveSkill = nullptr;
decltype(D2Common::DATATBLS_GetLevelThreshold) D2Common::DATATBLS_GetLevelThreshold = nullptr;
decltype(D2Common::DATATBLS_GetMaxLevel) D2Common::DATATBLS_GetMaxLevel = nullptr;
decltype(D2Common::D2InvRemoveItem) D2Common::D2InvRemoveItem = nullptr;
// The D2Game routine of the same name is reached through an adapter, while this pointer is filled
// straight from its row, so a call goes directly into D2Common.
decltype(D2Common::D2GetFreeCoords) D2Common::D2GetFreeCoords = nullptr;
decltype(D2Common::D2GetItemTxt) D2Common::D2GetItemTxt = nullptr;
decltype(D2Common::D2GetItemNodePage) D2Common::D2GetItemNodePage = nullptr;
decltype(D2Common::D2CheckItemType) D2Common::D2CheckItemType = nullptr;
// The position getters form two pairs, this one with D2GetUnitPosYFromPath, and D2GetUnitPosX with
// D2GetUnitPosY. The halves of a pair are not neighbours in the array, and exchanging them there
// would still compile while callers got the wrong axis.
decltype(D2Common::D2GetUnitPosXFromPath) D2Common::D2GetUnitPosXFromPath = nullptr;
decltype(D2Common::D2GetItemIndexFromCode) D2Common::D2GetItemIndexFromCode = nullptr;
decltype(D2Common::D2GetLevelNoFromRoom) D2Common::D2GetLevelNoFromRoom = nullptr;
decltype(D2Common::D2GetItemFlags) D2Common::D2GetItemFlags = nullptr;
decltype(D2Common::D2CompileTxtFile) D2Common::D2CompileTxtFile = nullptr;
decltype(D2Common::D2GetUnitPosYFromPath) D2Common::D2GetUnitPosYFromPath = nullptr;
decltype(D2Common::D2SetUnitStat2) D2Common::D2SetUnitStat2 = nullptr;
decltype(D2Common::D2GetPlayerData) D2Common::D2GetPlayerData = nullptr;
decltype(D2Common::D2GetUnitStat) D2Common::D2GetUnitStat = nullptr;
decltype(D2Common::D2SaveItem) D2Common::D2SaveItem = nullptr;
decltype(D2Common::D2GetCursorItem) D2Common::D2GetCursorItem = nullptr;
decltype(D2Common::D2GetUnitPosX) D2Common::D2GetUnitPosX = nullptr;
decltype(D2Common::D2MapToAbsScreen) D2Common::D2MapToAbsScreen = nullptr;
decltype(D2Common::D2SetAnimMode) D2Common::D2SetAnimMode = nullptr;
decltype(D2Common::D2InvAddItem) D2Common::D2InvAddItem = nullptr;
decltype(D2Common::D2GetClassSkillCount) D2Common::D2GetClassSkillCount = nullptr;
decltype(D2Common::D2GetItemByBodyLoc) D2Common::D2GetItemByBodyLoc = nullptr;
decltype(D2Common::D2UnitIsItem) D2Common::D2UnitIsItem = nullptr;
decltype(D2Common::D2GetUnitPosY) D2Common::D2GetUnitPosY = nullptr;
decltype(D2Common::D2GetInventoryGoldLimit) D2Common::D2GetInventoryGoldLimit = nullptr;
decltype(D2Common::D2GetStashGoldLimit) D2Common::D2GetStashGoldLimit = nullptr;
decltype(D2Common::D2SetItemFlag) D2Common::D2SetItemFlag = nullptr;
decltype(D2Common::D2RefreshInventory) D2Common::D2RefreshInventory = nullptr;
decltype(D2Common::D2GetMaxStack) D2Common::D2GetMaxStack = nullptr;
decltype(D2Common::D2GetTotalMaxStack) D2Common::D2GetTotalMaxStack = nullptr;
decltype(D2Common::D2GetBooksTxtRecord) D2Common::D2GetBooksTxtRecord = nullptr;
decltype(D2Common::D2GetSuffixId) D2Common::D2GetSuffixId = nullptr;
decltype(D2Common::D2AllocStatList) D2Common::D2AllocStatList = nullptr;
decltype(D2Common::D2GetStatListFromUnitAndState) D2Common::D2GetStatListFromUnitAndState = nullptr;
decltype(D2Common::D2GetExpireFrame) D2Common::D2GetExpireFrame = nullptr;
decltype(D2Common::D2GetSkillsTxtRecordFromSkill) D2Common::D2GetSkillsTxtRecordFromSkill = nullptr;
// Raw address of a game routine with a register convention of its own. Callers go through
// D2GetCharStatsBIN below, whose adapter moves the arguments into the registers the routine
// expects. VD2GetItemStatCostBIN is paired with D2GetItemStatCostBIN in the same way.
decltype(D2Common::VD2GetCharStatsBIN) D2Common::VD2GetCharStatsBIN = 0;
decltype(D2Common::VD2GetItemStatCostBIN) D2Common::VD2GetItemStatCostBIN = 0;
// This and the next three are pointers to data rather than routines. Filling them stores an
// address only; the content is read through the pointer at the time of use.
decltype(D2Common::nWeaponsTxt) D2Common::nWeaponsTxt = nullptr;
decltype(D2Common::nArmorTxt) D2Common::nArmorTxt = nullptr;
decltype(D2Common::pInventoryTxt) D2Common::pInventoryTxt = nullptr;
decltype(D2Common::SgptDataTables) D2Common::SgptDataTables = nullptr;
// The five variables from here on are absent from the binding rows, because their addresses are
// those of Velmora's routines and do not depend on where D2Common.dll is loaded.
decltype(D2Common::D2GetCharStatsBIN) D2Common::D2GetCharStatsBIN = nullptr;
decltype(D2Common::D2GetItemStatCostBIN) D2Common::D2GetItemStatCostBIN = nullptr;
// This and the next two point to ordinary __fastcall functions that take an index, so unlike the
// two above they have no raw V variable beside them.
decltype(D2Common::D2GetLevelTxt) D2Common::D2GetLevelTxt = nullptr;
decltype(D2Common::D2GetSkillsTxt) D2Common::D2GetSkillsTxt = nullptr;
decltype(D2Common::D2GetItemTypeBin) D2Common::D2GetItemTypeBin = nullptr;

void D2Common::Init()
{
    Library<D2Common>::Name = "D2Common.dll";
    // The result is kept because every later lookup depends on it: an offset row becomes an
    // address only when added to the module's load address.
    Library<D2Common>::Offset = Library<D2Common>::LoadDiabloLibrary();
    // Last on purpose: it resolves addresses at once and stores the results, so a load address set
    // afterwards would not reach variables already filled.
    SetFunctions();
}

// Addresses of the variables are collected, not their contents, since those are still null on the
// first run. Position alone links a variable to its row: VD2GetCharStatsBIN stands at index 80, so
// D2CommonRows[80] must be its row, and one row inserted earlier without its variable would shift
// all that follow.
void D2Common::SetFunctions()
{
    // One address a row of D2CommonRows, in the rows' order.
    void* const variables[] = {
        &D2SetItemPage,
        &D2GetItemPage,
        &D2GetClassSkillID,
        &D2InventoryAddToContainer,
        &ADDD10061,
        &D2GetItemType,
        &D2ITEMS_GetItemType,
        &D2GetItemLevel,
        &D2GetItemQuality,
        &D2GetItemSize,
        &D2CanPutItemInInv,
        &D2GetUnitXY,
        &D2SetUnitStat,
        &D2GetStatsFromListflag,
        &D2CheckItemFlag,
        &D2GetDifficultyLevelsBIN,
        &D2CheckItemRequirements,
        &D2GetSkillLevel,
        &SKILLS_GetQuantity,
        &D2GetRoomFromUnit,
        &IsRoomInTown,
        &D2GetAdjacentRoomsListFromRoom,
        &D2UpdateRoomFlags,
        &D2GetItemSockets,
        &D2GetBodyloc,
        &D2UpdateSkills,
        &D2EvalItemCalc,
        &D2GetActFromLevel,
        &D2GetFirstInventoryItem,
        &D2GetNextInventoryItem,
        &D2GetUnitState,
        &D2InitializeSkillList,
        &D2AddUnitStat,
        &D2GetUnitBaseStat,
        &D2GetUniqueID,
        &D2GetSkill,
        &D2GetSkillInfo,
        &UNITS_GetLeftSkill,
        &UNITS_GetRightSkill,
        &SKILLS_GetSkillIdFromSkill,
        &LeftActiveSkill,
        &SKILLS_RemoveSkill,
        &DATATBLS_GetLevelThreshold,
        &DATATBLS_GetMaxLevel,
        &D2InvRemoveItem,
        &D2GetFreeCoords,
        &D2GetItemTxt,
        &D2GetItemNodePage,
        &D2CheckItemType,
        &D2GetUnitPosXFromPath,
        &D2GetItemIndexFromCode,
        &D2GetLevelNoFromRoom,
        &D2GetItemFlags,
        &D2CompileTxtFile,
        &D2GetUnitPosYFromPath,
        &D2SetUnitStat2,
        &D2GetPlayerData,
        &D2GetUnitStat,
        &D2SaveItem,
        &D2GetCursorItem,
        &D2GetUnitPosX,
        &D2MapToAbsScreen,
        &D2SetAnimMode,
        &D2InvAddItem,
        &D2GetClassSkillCount,
        &D2GetItemByBodyLoc,
        &D2UnitIsItem,
        &D2GetUnitPosY,
        &D2GetInventoryGoldLimit,
        &D2GetStashGoldLimit,
        &D2SetItemFlag,
        &D2RefreshInventory,
        &D2GetMaxStack,
        &D2GetTotalMaxStack,
        &D2GetBooksTxtRecord,
        &D2GetSuffixId,
        &D2AllocStatList,
        &D2GetStatListFromUnitAndState,
        &D2GetExpireFrame,
        &D2GetSkillsTxtRecordFromSkill,
        &VD2GetCharStatsBIN,
        &VD2GetItemStatCostBIN,
        &nWeaponsTxt,
        &nArmorTxt,
        &pInventoryTxt,
        &SgptDataTables,
    };
    // With 86 addresses in the array, D2CommonRows must have 86 rows or the build stops. The class
    // given as template argument selects the Library whose load address is used, so it must match
    // the module the rows describe.
    FillBindings<D2Common>(D2CommonRows, variables);
    // Two kinds of routine meet here: the Adapter_ entries are declared without parameters, while
    // the TableAdapter_ functions carry their real signatures. AdapterAddress accepts both by
    // reducing them to a 32-bit address, which also drops the type, so a mismatched pair would
    // compile.
    const AdapterBinding adapters[] = {
        {&D2GetCharStatsBIN, AdapterAddress(Adapter_D2Common_D2GetCharStatsBIN)},
        {&D2GetItemStatCostBIN, AdapterAddress(Adapter_D2Common_D2GetItemStatCostBIN)},
        {&D2GetLevelTxt, AdapterAddress(TableAdapter_D2GetLevelTxt)},
        {&D2GetSkillsTxt, AdapterAddress(TableAdapter_D2GetSkillsTxt)},
        {&D2GetItemTypeBin, AdapterAddress(TableAdapter_D2GetItemTypeBin)},
    };
    // The two fills touch different variables, VD2GetCharStatsBIN above and D2GetCharStatsBIN
    // here, so neither overwrites the other. Without this call the five adapter pointers would
    // stay null and a call through one would jump to address 0.
    FillAdapters(adapters);
}
