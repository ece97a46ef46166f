#pragma once
// The plug-in's bindings, module by module in the order of each module's SetFunctions: every export
// ordinal and module offset, and what the value rests on. The plug-in's own tables (src/host/*.cpp) pair
// each row with its exported variable and need the Windows headers, so this program keeps a copy of
// their values; tests/check compares the copy with the plug-in's bound variables and with its tables.
// The adapter rows, which hold the plug-in's own routines, are left out: nothing of them is in the game.
#include <cstdint>
#include <span>
#include <string_view>

#include "game_modules.h"

namespace gamecheck {

enum class BindingKind : std::uint8_t {
    Ordinal,  // value = export ordinal
    Offset,   // value = offset from the module's load address
};

enum class BindingStatus : std::uint8_t {
    Given,       // fixed by the design: the live features depend on it
    Verified,    // the real 1.13c value
    Unverified,  // chosen; the real module may differ (a player's report settles it)
};

struct BindingRow {
    GameModule module;
    std::string_view name;  // the variable, without its class ("D2GetUnitStat" of D2Common)
    std::uint32_t value;
    BindingKind kind;
    BindingStatus status;
};

namespace binding_rows {
using enum GameModule;
using enum BindingKind;
using enum BindingStatus;

inline constexpr BindingRow All[] = {
    {D2Client, "VD2SendPacket26ToServer", 0x10EC0, Offset, Unverified},
    {D2Client, "D2GetClientUnitFromGUID", 0xA5B40, Offset, Given},
    {D2Client, "D2GetPlayerXOffest", 0x3F6C0, Offset, Unverified},
    {D2Client, "D2GetPlayerYOffest", 0x20D80, Offset, Unverified},
    {D2Client, "VD2GetUIToggle", 0xBE400, Offset, Given},
    {D2Client, "D2SetUIToggle", 0xC2790, Offset, Given},
    {D2Client, "VD2PrintStat", 0x54E10, Offset, Given},
    {D2Client, "D2PrintStatsPage", 0x30C40, Offset, Unverified},
    {D2Client, "D2PrintGameString", 0x7D850, Offset, Given},
    {D2Client, "VD2LoadImage", 0x40B00, Offset, Unverified},
    {D2Client, "D2LoadBuySelBtn", 0x509C0, Offset, Unverified},
    {D2Client, "VD2PlaySound", 0x88A70, Offset, Unverified},
    {D2Client, "D2TogglePage", 0xC2790, Offset, Given},
    {D2Client, "VD2SetColorPopup", 0xBF5F0, Offset, Given},
    {D2Client, "D2ClientMsgTop", 0x7D850, Offset, Given},
    {D2Client, "D2ClientMsgBottom", 0x7D610, Offset, Unverified},
    {D2Client, "D2GetSelectedUnit", 0x51A80, Offset, Unverified},
    {D2Client, "VD2SendToServer3", 0x60880, Offset, Unverified},
    {D2Client, "D2ClickOnStashButton", 0x70740, Offset, Unverified},
    {D2Client, "D2DisplaySocketImage", 0x80600, Offset, Unverified},
    {D2Client, "VD2DisplaySocketSingleItem", 0x904C0, Offset, Unverified},
    {D2Client, "D2CloseInventory", 0xA0380, Offset, Unverified},
    {D2Client, "GetPlayerUnit", 0xA4D60, Offset, Verified},
    {D2Client, "GetMercUnit", 0x78A90, Offset, Unverified},
    {D2Client, "ptDifficulty", 0x11C390, Offset, Unverified},
    {D2Client, "ptPlayerClient", 0x11BBFC, Offset, Given},
    {D2Client, "ptDrawClient6FAD7290", 0x27290, Offset, Given},
    {D2Client, "ptAutomapOn", 0xFADA8, Offset, Unverified},
    {D2Client, "ptDivisor", 0xF16B0, Offset, Unverified},
    {D2Client, "ptOffset", 0x11C1F8, Offset, Unverified},
    {D2Client, "ptAutomapPos", 0xD0400, Offset, Unverified},
    {D2Client, "ptAutoMapSize", 0xD0440, Offset, Unverified},
    {D2Client, "ptMinmapType", 0xD0480, Offset, Unverified},
    {D2Client, "ptMinimapOffset", 0xD04C0, Offset, Unverified},
    {D2Client, "ptScreenSize", 0xDBC48, Offset, Given},
    {D2Client, "WindowWidth", 0xDBC48, Offset, Given},
    {D2Client, "WindowHeight", 0xDBC4C, Offset, Given},
    {D2Client, "ptNegWindowStartY", 0xD0500, Offset, Unverified},
    {D2Client, "ptWindowStartX", 0xD0540, Offset, Unverified},
    {D2Client, "ptMouseX", 0x11B828, Offset, Unverified},
    {D2Client, "ptMouseY", 0x11B824, Offset, Unverified},
    {D2Client, "StatMouse1", 0x11C3DC, Offset, Given},
    {D2Client, "StatMouse2", 0x11C3E0, Offset, Given},
    {D2Client, "StatMouse3", 0x11C3F8, Offset, Given},
    {D2Client, "StatMouse4", 0x11C3FC, Offset, Given},
    {D2Client, "InventoryArrangeMode", 0xD0580, Offset, Unverified},
    {D2Client, "VideoOptionCellFileStart", 0xD05C0, Offset, Unverified},
    {D2Client, "PanelOpenMode", 0xD0600, Offset, Unverified},
    {D2Client, "EscMenuOpened", 0xD0668, Offset, Unverified},
    {D2Client, "PanelBorderImage", 0xD06A8, Offset, Unverified},
    {D2Client, "InvGrid", 0xD06E8, Offset, Unverified},
    {D2Client, "CubeGrid", 0xD0728, Offset, Unverified},
    {D2Client, "StashGrid", 0xD0768, Offset, Unverified},
    {D2Client, "PetUnitList", 0xD07A8, Offset, Unverified},
    {D2Client, "SKILLS_DrawSkillIcon", 0xB0240, Offset, Unverified},

    {D2Common, "D2SetItemPage", 10719, Ordinal, Unverified},
    {D2Common, "D2GetItemPage", 10020, Ordinal, Given},
    {D2Common, "D2GetClassSkillID", 10943, Ordinal, Unverified},
    {D2Common, "D2InventoryAddToContainer", 10066, Ordinal, Unverified},
    {D2Common, "ADDD10061", 10061, Ordinal, Given},
    {D2Common, "D2GetItemType", 10082, Ordinal, Unverified},
    {D2Common, "D2ITEMS_GetItemType", 10121, Ordinal, Unverified},
    {D2Common, "D2GetItemLevel", 10016, Ordinal, Unverified},
    {D2Common, "D2GetItemQuality", 10106, Ordinal, Unverified},
    {D2Common, "D2GetItemSize", 10129, Ordinal, Unverified},
    {D2Common, "D2CanPutItemInInv", 10570, Ordinal, Unverified},
    {D2Common, "D2GetUnitXY", 10202, Ordinal, Unverified},
    {D2Common, "D2SetUnitStat", 10887, Ordinal, Unverified},
    {D2Common, "D2GetStatsFromListflag", 10195, Ordinal, Given},
    {D2Common, "D2CheckItemFlag", 10458, Ordinal, Unverified},
    {D2Common, "D2GetDifficultyLevelsBIN", 10655, Ordinal, Unverified},
    {D2Common, "D2CheckItemRequirements", 10244, Ordinal, Given},
    {D2Common, "D2GetSkillLevel", 10007, Ordinal, Unverified},
    {D2Common, "SKILLS_GetQuantity", 10109, Ordinal, Unverified},
    {D2Common, "D2GetRoomFromUnit", 10846, Ordinal, Unverified},
    {D2Common, "IsRoomInTown", 10227, Ordinal, Unverified},
    {D2Common, "D2GetAdjacentRoomsListFromRoom", 10529, Ordinal, Unverified},
    {D2Common, "D2UpdateRoomFlags", 10348, Ordinal, Unverified},
    {D2Common, "D2GetItemSockets", 10351, Ordinal, Unverified},
    {D2Common, "D2GetBodyloc", 10409, Ordinal, Unverified},
    {D2Common, "D2UpdateSkills", 10466, Ordinal, Unverified},
    {D2Common, "D2EvalItemCalc", 10414, Ordinal, Unverified},
    {D2Common, "D2GetActFromLevel", 10864, Ordinal, Unverified},
    {D2Common, "D2GetFirstInventoryItem", 10460, Ordinal, Unverified},
    {D2Common, "D2GetNextInventoryItem", 10464, Ordinal, Unverified},
    {D2Common, "D2GetUnitState", 10494, Ordinal, Given},
    {D2Common, "D2InitializeSkillList", 10502, Ordinal, Unverified},
    {D2Common, "D2AddUnitStat", 10551, Ordinal, Unverified},
    {D2Common, "D2GetUnitBaseStat", 10550, Ordinal, Unverified},
    {D2Common, "D2GetUniqueID", 10583, Ordinal, Unverified},
    {D2Common, "D2GetSkill", 10984, Ordinal, Unverified},
    {D2Common, "D2GetSkillInfo", 10620, Ordinal, Unverified},
    {D2Common, "UNITS_GetLeftSkill", 10909, Ordinal, Unverified},
    {D2Common, "UNITS_GetRightSkill", 10942, Ordinal, Unverified},
    {D2Common, "SKILLS_GetSkillIdFromSkill", 10170, Ordinal, Unverified},
    {D2Common, "LeftActiveSkill", 10276, Ordinal, Unverified},
    {D2Common, "SKILLS_RemoveSkill", 10677, Ordinal, Unverified},
    {D2Common, "DATATBLS_GetLevelThreshold", 10399, Ordinal, Unverified},
    {D2Common, "DATATBLS_GetMaxLevel", 10628, Ordinal, Unverified},
    {D2Common, "D2InvRemoveItem", 10243, Ordinal, Unverified},
    {D2Common, "D2GetFreeCoords", 10760, Ordinal, Unverified},
    {D2Common, "D2GetItemTxt", 10695, Ordinal, Unverified},
    {D2Common, "D2GetItemNodePage", 10698, Ordinal, Given},
    {D2Common, "D2CheckItemType", 10744, Ordinal, Given},
    {D2Common, "D2GetUnitPosXFromPath", 10411, Ordinal, Unverified},
    {D2Common, "D2GetItemIndexFromCode", 10322, Ordinal, Unverified},
    {D2Common, "D2GetLevelNoFromRoom", 10691, Ordinal, Unverified},
    {D2Common, "D2GetItemFlags", 10303, Ordinal, Unverified},
    {D2Common, "D2CompileTxtFile", 10849, Ordinal, Unverified},
    {D2Common, "D2GetUnitPosYFromPath", 10893, Ordinal, Unverified},
    {D2Common, "D2SetUnitStat2", 10590, Ordinal, Unverified},
    {D2Common, "D2GetPlayerData", 10424, Ordinal, Unverified},
    {D2Common, "D2GetUnitStat", 10973, Ordinal, Given},
    {D2Common, "D2SaveItem", 10881, Ordinal, Unverified},
    {D2Common, "D2GetCursorItem", 10191, Ordinal, Unverified},
    {D2Common, "D2GetUnitPosX", 11080, Ordinal, Given},
    {D2Common, "D2MapToAbsScreen", 11087, Ordinal, Given},
    {D2Common, "D2SetAnimMode", 10193, Ordinal, Unverified},
    {D2Common, "D2InvAddItem", 10249, Ordinal, Unverified},
    {D2Common, "D2GetClassSkillCount", 10226, Ordinal, Unverified},
    {D2Common, "D2GetItemByBodyLoc", 10292, Ordinal, Unverified},
    {D2Common, "D2UnitIsItem", 10304, Ordinal, Unverified},
    {D2Common, "D2GetUnitPosY", 11168, Ordinal, Given},
    {D2Common, "D2GetInventoryGoldLimit", 10439, Ordinal, Unverified},
    {D2Common, "D2GetStashGoldLimit", 10933, Ordinal, Unverified},
    {D2Common, "D2SetItemFlag", 10339, Ordinal, Unverified},
    {D2Common, "D2RefreshInventory", 10527, Ordinal, Unverified},
    {D2Common, "D2GetMaxStack", 10141, Ordinal, Unverified},
    {D2Common, "D2GetTotalMaxStack", 10789, Ordinal, Unverified},
    {D2Common, "D2GetBooksTxtRecord", 10480, Ordinal, Unverified},
    {D2Common, "D2GetSuffixId", 10366, Ordinal, Unverified},
    {D2Common, "D2AllocStatList", 10678, Ordinal, Unverified},
    {D2Common, "D2GetStatListFromUnitAndState", 10375, Ordinal, Unverified},
    {D2Common, "D2GetExpireFrame", 10617, Ordinal, Unverified},
    {D2Common, "D2GetSkillsTxtRecordFromSkill", 10534, Ordinal, Unverified},
    {D2Common, "VD2GetCharStatsBIN", 0x24BF0, Offset, Unverified},
    {D2Common, "VD2GetItemStatCostBIN", 0x487E0, Offset, Unverified},
    {D2Common, "nWeaponsTxt", 0x90400, Offset, Unverified},
    {D2Common, "nArmorTxt", 0x90440, Offset, Unverified},
    {D2Common, "pInventoryTxt", 0x90480, Offset, Unverified},
    {D2Common, "SgptDataTables", 0x99E1C, Offset, Given},

    {D2Game, "D2GetSpace", 0x93D0, Offset, Unverified},
    {D2Game, "VD2GetFreeCoords", 0x117A0, Offset, Unverified},
    {D2Game, "VD2CreateUnit", 0x19B70, Offset, Unverified},
    {D2Game, "VD2SpawnMonster", 0x21F40, Offset, Unverified},
    {D2Game, "D2SpawnSuperUniqueMonster", 0x2A310, Offset, Unverified},
    {D2Game, "VD2DropTreasureClass", 0x326E0, Offset, Unverified},
    {D2Game, "VD2SendPacketToClient", 0x8A3E0, Offset, Given},
    {D2Game, "D2CreateLinkedPortalInLevel", 0x3AAB0, Offset, Unverified},
    {D2Game, "VD2StartActPlayerStats", 0x42E80, Offset, Unverified},
    {D2Game, "VD2ApplyDamage", 0x4B250, Offset, Unverified},
    {D2Game, "VD2DeleteItem", 0x53620, Offset, Unverified},
    {D2Game, "VD2UpdateClientItemStat", 0x8B010, Offset, Given},
    {D2Game, "D2UpdateClientItem", 0x5B9F0, Offset, Unverified},
    {D2Game, "D2UpdateInventoryItems", 0x63DC0, Offset, Unverified},
    {D2Game, "VD2SpawnItem", 0x6C190, Offset, Unverified},
    {D2Game, "VD2LoadInventory", 0x74560, Offset, Unverified},
    {D2Game, "D2SavePlayerServer", 0x7C930, Offset, Unverified},
    {D2Game, "D2SaveGame", 0x84D00, Offset, Unverified},
    {D2Game, "VD2GameGetObject", 0x8D240, Offset, Unverified},
    {D2Game, "VD2VerifIfNotCarry1", 0x95610, Offset, Unverified},
    {D2Game, "VD2SendPacket21ToUpdateSkills", 0x9D9E0, Offset, Unverified},
    {D2Game, "VD2ProduceCubeItem", 0xA5DB0, Offset, Unverified},
    {D2Game, "VD2SaveItemToStream", 0xAE180, Offset, Unverified},
    {D2Game, "VD2SaveUnitToStream", 0xB6550, Offset, Unverified},
    {D2Game, "VD2GetPlayerPet", 0xBE920, Offset, Unverified},
    {D2Game, "VD2GetPlayerFromPet", 0xC6CF0, Offset, Unverified},
    {D2Game, "VD2CheckTwoUnitIsFriendly", 0xCF0C0, Offset, Unverified},
    {D2Game, "D2EVENTS_RegenerationHPSMMP", 0xD7490, Offset, Unverified},
    {D2Game, "D2SKILLITEM_pSpell03_Potion", 0xDF860, Offset, Unverified},
    {D2Game, "ptClientTable", 0xF0400, Offset, Unverified},
    {D2Game, "ADDR06820", 0x6820, Offset, Unverified},
    {D2Game, "ADDR53260", 0x53260, Offset, Unverified},

    {D2Gfx, "D2GetResolution", 10031, Ordinal, Unverified},
    {D2Gfx, "D2DrawLine", 10010, Ordinal, Unverified},
    {D2Gfx, "D2FillArea", 10014, Ordinal, Given},
    {D2Gfx, "D2DrawImage", 10041, Ordinal, Given},
    {D2Gfx, "D2DrawVerticalCropImage", 10074, Ordinal, Given},
    {D2Gfx, "D2GetRenderMode", 10005, Ordinal, Unverified},
    {D2Gfx, "WindowWidth", 0x20400, Offset, Unverified},
    {D2Gfx, "WindowHeight", 0x20440, Offset, Unverified},

    {D2Win, "D2GetPixelLen", 10028, Ordinal, Given},
    {D2Win, "D2PrintPopup", 10085, Ordinal, Unverified},
    {D2Win, "D2LoadCellFile", 10111, Ordinal, Given},
    {D2Win, "D2PrintString", 10150, Ordinal, Given},
    {D2Win, "D2DisplayBlendedText", 10047, Ordinal, Unverified},
    {D2Win, "D2SetFontSize", 10184, Ordinal, Given},
    {D2Win, "D2CreateTextBox", 10017, Ordinal, Unverified},
    {D2Win, "D2PrintLineOnTextBox", 10098, Ordinal, Unverified},
    {D2Win, "GetTextWidthFileNo", 10177, Ordinal, Given},
    {D2Win, "D2UnloadCellFile", 10126, Ordinal, Unverified},
    {D2Win, "D2SetTextFont", 0x12FE0, Offset, Given},

    {D2Lang, "D2GetStringFromIndex", 10004, Ordinal, Unverified},

    {D2Net, "D2NetSendPacketToClient", 10002, Ordinal, Unverified},
    {D2Net, "D2SendToServer", 10024, Ordinal, Unverified},

    {Fog, "D2FogAssert", 10024, Ordinal, Unverified},
    {Fog, "D2FogMemAlloc", 10042, Ordinal, Unverified},
    {Fog, "D2FogMemDeAlloc", 10043, Ordinal, Given},
    {Fog, "D2AllocMem", 10045, Ordinal, Unverified},
    {Fog, "D2FreeMem", 10046, Ordinal, Unverified},
    {Fog, "D2FogGetSavePath", 10115, Ordinal, Unverified},
    {Fog, "D2EncodeValue", 10128, Ordinal, Unverified},
    {Fog, "D2DecodeValue", 10130, Ordinal, Unverified},
    {Fog, "D2Fog10212", 10212, Ordinal, Unverified},
    {Fog, "D2GetInstructionPointer", 10265, Ordinal, Unverified},

    {Storm, "D2StormMPQOpenFile", 268, Ordinal, Unverified},
    {Storm, "D2Storm503", 503, Ordinal, Unverified},
    {Storm, "D2FreeWinMessage", 511, Ordinal, Given},

    {D2Cmp, "VD2FreeImage", 10065, Ordinal, Given},

    {D2DDraw, "WindowHeight", 0x20400, Offset, Unverified},

    {D2Direct3D, "WindowWidth", 0x20400, Offset, Unverified},
    {D2Direct3D, "WindowHeight", 0x20440, Offset, Unverified},

    {D2Gdi, "ForegroundRenderWidth", 0x20400, Offset, Unverified},

    {D2Glide, "WindowWidth", 0x20400, Offset, Unverified},
    {D2Glide, "WindowHeight", 0x20440, Offset, Unverified},
    {D2Glide, "SpritesInited", 0x20480, Offset, Unverified},
};

}  // namespace binding_rows

inline constexpr std::span<const BindingRow> BindingRows = binding_rows::All;

}  // namespace gamecheck
