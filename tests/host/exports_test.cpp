// Velmora.dll exports every name that other code in the game process may use: the bindings, the pointer
// variables and adapters of every module class, their Init and SetFunctions, the service routines and
// every operation of the patch cursor. The lists are written from what those classes promise, not taken
// from the code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Joins fixed lists of names into qualified names such as "D2Client::Init" and looks each one up
// in the DLL's export table. Each test first asserts that VelmoraImage gave an image, then passes
// its names to ExpectExported, which records a miss and lets the test go on. The image is mapped
// once and shared by all the tests. Only the presence of a name is checked, not what the export
// holds or does, so nothing has to be bound or called.
struct ClassNames {
    const char* module;
    std::vector<const char*> names;
};

// Every pointer variable and adapter, module by module, as the module tables list them.
const std::vector<ClassNames> Variables = {
    {"D2Client", {
        "VD2SendPacket26ToServer", "D2GetClientUnitFromGUID", "D2GetPlayerXOffest", "D2GetPlayerYOffest",
        "VD2GetUIToggle", "D2SetUIToggle", "VD2PrintStat", "D2PrintStatsPage", "D2PrintGameString",
        "VD2LoadImage", "D2LoadBuySelBtn", "VD2PlaySound", "D2TogglePage", "VD2SetColorPopup",
        "D2ClientMsgTop", "D2ClientMsgBottom", "D2GetSelectedUnit", "VD2SendToServer3",
        "D2ClickOnStashButton", "D2DisplaySocketImage", "VD2DisplaySocketSingleItem", "D2CloseInventory",
        "GetPlayerUnit", "GetMercUnit", "ptDifficulty", "ptPlayerClient", "ptDrawClient6FAD7290",
        "ptAutomapOn", "ptDivisor", "ptOffset", "ptAutomapPos", "ptAutoMapSize", "ptMinmapType",
        "ptMinimapOffset", "ptScreenSize", "WindowWidth", "WindowHeight", "ptNegWindowStartY",
        "ptWindowStartX", "ptMouseX", "ptMouseY", "StatMouse1", "StatMouse2", "StatMouse3", "StatMouse4",
        "InventoryArrangeMode", "VideoOptionCellFileStart", "PanelOpenMode", "EscMenuOpened",
        "PanelBorderImage", "InvGrid", "CubeGrid", "StashGrid", "PetUnitList", "SKILLS_DrawSkillIcon",
        "D2GetUIToggle", "D2PrintStat", "D2LoadImage", "D2PlaySound", "D2SetColorPopup", "D2SendToServer3",
        "D2DisplaySocketSingleItem",
    }},
    {"D2Common", {
        "D2SetItemPage", "D2GetItemPage", "D2GetClassSkillID", "D2InventoryAddToContainer", "ADDD10061",
        "D2GetItemType", "D2ITEMS_GetItemType", "D2GetItemLevel", "D2GetItemQuality", "D2GetItemSize",
        "D2CanPutItemInInv", "D2GetUnitXY", "D2SetUnitStat", "D2GetStatsFromListflag", "D2CheckItemFlag",
        "D2GetDifficultyLevelsBIN", "D2CheckItemRequirements", "D2GetSkillLevel", "SKILLS_GetQuantity",
        "D2GetRoomFromUnit", "IsRoomInTown", "D2GetAdjacentRoomsListFromRoom", "D2UpdateRoomFlags",
        "D2GetItemSockets", "D2GetBodyloc", "D2UpdateSkills", "D2EvalItemCalc", "D2GetActFromLevel",
        "D2GetFirstInventoryItem", "D2GetNextInventoryItem", "D2GetUnitState", "D2InitializeSkillList",
        "D2AddUnitStat", "D2GetUnitBaseStat", "D2GetUniqueID", "D2GetSkill", "D2GetSkillInfo",
        "UNITS_GetLeftSkill", "UNITS_GetRightSkill", "SKILLS_GetSkillIdFromSkill", "LeftActiveSkill",
        "SKILLS_RemoveSkill", "DATATBLS_GetLevelThreshold", "DATATBLS_GetMaxLevel", "D2InvRemoveItem",
        "D2GetFreeCoords", "D2GetItemTxt", "D2GetItemNodePage", "D2CheckItemType", "D2GetUnitPosXFromPath",
        "D2GetItemIndexFromCode", "D2GetLevelNoFromRoom", "D2GetItemFlags", "D2CompileTxtFile",
        "D2GetUnitPosYFromPath", "D2SetUnitStat2", "D2GetPlayerData", "D2GetUnitStat", "D2SaveItem",
        "D2GetCursorItem", "D2GetUnitPosX", "D2MapToAbsScreen", "D2SetAnimMode", "D2InvAddItem",
        "D2GetClassSkillCount", "D2GetItemByBodyLoc", "D2UnitIsItem", "D2GetUnitPosY",
        "D2GetInventoryGoldLimit", "D2GetStashGoldLimit", "D2SetItemFlag", "D2RefreshInventory",
        "D2GetMaxStack", "D2GetTotalMaxStack", "D2GetBooksTxtRecord", "D2GetSuffixId", "D2AllocStatList",
        "D2GetStatListFromUnitAndState", "D2GetExpireFrame", "D2GetSkillsTxtRecordFromSkill",
        "VD2GetCharStatsBIN", "VD2GetItemStatCostBIN", "nWeaponsTxt", "nArmorTxt", "pInventoryTxt",
        "SgptDataTables", "D2GetCharStatsBIN", "D2GetItemStatCostBIN", "D2GetLevelTxt", "D2GetSkillsTxt",
        "D2GetItemTypeBin",
    }},
    {"D2Game", {
        "D2GetSpace", "VD2GetFreeCoords", "VD2CreateUnit", "VD2SpawnMonster", "D2SpawnSuperUniqueMonster",
        "VD2DropTreasureClass", "VD2SendPacketToClient", "D2CreateLinkedPortalInLevel",
        "VD2StartActPlayerStats", "VD2ApplyDamage", "VD2DeleteItem", "VD2UpdateClientItemStat",
        "D2UpdateClientItem", "D2UpdateInventoryItems", "VD2SpawnItem", "VD2LoadInventory",
        "D2SavePlayerServer", "D2SaveGame", "VD2GameGetObject", "VD2VerifIfNotCarry1",
        "VD2SendPacket21ToUpdateSkills", "VD2ProduceCubeItem", "VD2SaveItemToStream", "VD2SaveUnitToStream",
        "VD2GetPlayerPet", "VD2GetPlayerFromPet", "VD2CheckTwoUnitIsFriendly", "D2EVENTS_RegenerationHPSMMP",
        "D2SKILLITEM_pSpell03_Potion", "ptClientTable", "ADDR06820", "VADDR53260", "D2GetFreeCoords",
        "D2CreateUnit", "D2SpawnMonster", "D2DropTreasureClass", "D2SendPacketToClient",
        "D2StartActPlayerStats", "D2DeleteItem", "D2UpdateClientItemStat", "D2SpawnItem", "D2LoadInventory",
        "D2GameGetObject", "D2VerifIfNotCarry1", "D2SendPacket21ToUpdateSkills", "D2GetPlayerPet",
        "D2GetPlayerFromPet", "ADDR53260",
    }},
    {"D2Gfx", {
        "D2GetResolution", "D2DrawLine", "D2FillArea", "D2DrawImage", "D2DrawVerticalCropImage",
        "D2GetRenderMode", "WindowWidth", "WindowHeight",
    }},
    {"D2Win", {
        "D2GetPixelLen", "D2PrintPopup", "D2LoadCellFile", "D2PrintString", "D2DisplayBlendedText",
        "D2SetFontSize", "D2CreateTextBox", "D2PrintLineOnTextBox", "GetTextWidthFileNo", "D2UnloadCellFile",
        "D2SetTextFont",
    }},
    {"D2Lang", {
        "D2GetStringFromIndex",
    }},
    {"D2Net", {
        "D2NetSendPacketToClient", "D2SendToServer",
    }},
    {"Fog", {
        "D2FogAssert", "D2FogMemAlloc", "D2FogMemDeAlloc", "D2AllocMem", "D2FreeMem", "D2FogGetSavePath",
        "D2EncodeValue", "D2DecodeValue", "D2Fog10212", "D2GetInstructionPointer",
    }},
    {"Storm", {
        "D2StormMPQOpenFile", "D2Storm503", "D2FreeWinMessage",
    }},
    {"D2Cmp", {
        "VD2FreeImage",
    }},
    {"D2DDraw", {
        "WindowHeight",
    }},
    {"D2Direct3D", {
        "WindowWidth", "WindowHeight",
    }},
    {"D2Gdi", {
        "ForegroundRenderWidth",
    }},
    {"D2Glide", {
        "WindowWidth", "WindowHeight", "SpritesInited",
    }},
};

// These names are used for the Library bindings and for Init and SetFunctions. The table of
// variables has its own module names and no entry for D2Launch or TDAgg3, so a new module may have
// to be added in both places.
const char* const Modules[] = {"D2Client", "D2Common", "D2Game",  "D2Gfx",  "D2Win",      "D2Lang",
                               "D2Net",    "Fog",      "Storm",   "D2Cmp",  "D2Launch",   "D2DDraw",
                               "D2Direct3D", "D2Gdi",  "D2Glide", "TDAgg3"};

// Each of these is looked up once for every module, inside the template's name, as in
// "Library<Fog>::Offset".
const char* const LibraryMembers[] = {"Name",       "Offset",      "LoadDiabloLibrary", "GetAddress",
                                      "GetAddressByOrdinal", "HookLibrary", "UnhookLibrary"};

// These are already qualified, unlike the other lists, so their test passes them on unchanged.
// They are not part of the 244 names counted for the variables and adapters.
const char* const ServiceRoutines[] = {"D2Client::D2CleanStatMouseUp", "D2Common::GetItemStatFromFlag0x40",
                                       "D2Common::SetItemStatFromFlag0x40", "Storm::D2FreeMessage"};

// Bare member names; the test puts "Memory::" in front. Data and routines can stand side by side
// here because a lookup by name gives an address for either.
const char* const MemoryMembers[] = {
    "currentMemoryPos", "SetCursor",  "ChangeByte",  "ChangeDword",     "ChangeDwordA",     "ChangeCallA",
    "ChangeCallB",      "ChangeCallC", "ChangeCallD", "ChangeCallAQZ",  "mem_seek",         "getMemory1",
    "getMemory4",       "patchMemory1", "patchMemory4", "testIfAlreadySet", "testMemory4",  "testMemory4A",
    "memt_byte",        "memt_dword", "memt_dwordA", "memt_ref4",       "memj_ref4",        "memc_ref4",
    "memd_ref4",        "memt_ref4QZ", "mem_showbox",
};

// The library's image without running its entry point (which would bind the game's modules).
HMODULE VelmoraImage()
{
    // The static makes the first call load the image and later calls reuse the handle, which is
    // kept until the process ends. A failed load is kept too, so every test then stops at its own
    // assertion. With this flag the DLL's imports are not resolved either, so the image serves for
    // looking up names and none of its routines may be called through it.
    static HMODULE image = LoadLibraryExA("Velmora.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
    return image;
}

// GetProcAddress matches the whole name and its case, so the lists must keep the exported
// spelling, as in D2GetPlayerXOffest. The expectation is not fatal: one run lists every missing
// name, each printed with its failure.
void ExpectExported(const std::string& name)
{
    EXPECT_NE(GetProcAddress(VelmoraImage(), name.c_str()), nullptr) << name;
}

}  // namespace

// Seven members for each of sixteen modules make 112 lookups. The module's name stands inside the
// angle brackets, so a module whose Library instance is not exported fails seven times, once for
// each member.
TEST(Exports, EveryBindingOfTheSixteenModules)
{
    // Fatal on purpose: without an image every lookup below would fail and bury the real cause.
    ASSERT_NE(VelmoraImage(), nullptr);
    for (const char* module : Modules) {
        for (const char* member : LibraryMembers)
            ExpectExported(std::string("Library<") + module + ">::" + member);
    }
}

// Sixteen Init and fifteen SetFunctions give 31 names. D2Launch is expected to export SetFunctions
// although no variables are listed for it.
TEST(Exports, EveryModuleClassInitAndSetFunctions)
{
    ASSERT_NE(VelmoraImage(), nullptr);
    for (const char* module : Modules) {
        ExpectExported(std::string(module) + "::Init");
        // The name is made a std::string so that the text is compared; comparing the two character
        // pointers would compare addresses.
        if (std::string(module) != "TDAgg3")
            ExpectExported(std::string(module) + "::SetFunctions");
    }
}

// Pointer variables and adapters are looked up in the same way, and the table does not mark which
// is which. What they hold once bound is not examined here.
TEST(Exports, EveryPointerVariableAndAdapter)
{
    ASSERT_NE(VelmoraImage(), nullptr);
    std::size_t count = 0;
    for (const ClassNames& entry : Variables) {
        for (const char* name : entry.names) {
            ExpectExported(std::string(entry.module) + "::" + name);
            ++count;
        }
    }
    // The terms follow the order of the table, and the first three modules have two each, pointer
    // variables and then adapters: D2Client 55 and 7, D2Common 86 and 5, D2Game 32 and 16. The
    // total is 244, which is the 216 rows and 28 adapters that the binding rows test expects. It
    // counts the table and not the DLL, so it catches a name dropped from or added to the lists,
    // while an export that no list mentions goes unnoticed.
    EXPECT_EQ(count, 55u + 7 + 86 + 5 + 32 + 16 + 8 + 11 + 1 + 2 + 10 + 3 + 1 + 1 + 2 + 1 + 3);
}

// A routine added to the list must carry its class name, since nothing is put in front of it here.
TEST(Exports, TheServiceRoutines)
{
    ASSERT_NE(VelmoraImage(), nullptr);
    for (const char* name : ServiceRoutines)
        ExpectExported(name);
}

// C++ access control plays no part in the export table, so private members are found by name
// exactly as public ones are. Removing or renaming a member therefore fails here even when no code
// outside the class could have used it in C++.
TEST(Exports, EveryOperationOfThePatchCursorPublicAndPrivate)
{
    ASSERT_NE(VelmoraImage(), nullptr);
    for (const char* member : MemoryMembers)
        ExpectExported(std::string("Memory::") + member);
}
