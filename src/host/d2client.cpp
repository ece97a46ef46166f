#include "host/d2client.h"

#include "host/adapters.h"
#include "host/binding_table.h"

decltype(D2Client::VD2SendPacket26ToServer) D2Client::VD2SendPacket26ToServer = 0;
decltype(D2Client::D2GetClientUnitFromGUID) D2Client::D2GetClientUnitFromGUID = nullptr;
decltype(D2Client::D2GetPlayerXOffest) D2Client::D2GetPlayerXOffest = nullptr;
decltype(D2Client::D2GetPlayerYOffest) D2Client::D2GetPlayerYOffest = nullptr;
decltype(D2Client::VD2GetUIToggle) D2Client::VD2GetUIToggle = 0;
decltype(D2Client::D2SetUIToggle) D2Client::D2SetUIToggle = nullptr;
decltype(D2Client::VD2PrintStat) D2Client::VD2PrintStat = 0;
decltype(D2Client::D2PrintStatsPage) D2Client::D2PrintStatsPage = nullptr;
decltype(D2Client::D2PrintGameString) D2Client::D2PrintGameString = nullptr;
decltype(D2Client::VD2LoadImage) D2Client::VD2LoadImage = 0;
decltype(D2Client::D2LoadBuySelBtn) D2Client::D2LoadBuySelBtn = nullptr;
decltype(D2Client::VD2PlaySound) D2Client::VD2PlaySound = 0;
decltype(D2Client::D2TogglePage) D2Client::D2TogglePage = nullptr;
decltype(D2Client::VD2SetColorPopup) D2Client::VD2SetColorPopup = 0;
decltype(D2Client::D2ClientMsgTop) D2Client::D2ClientMsgTop = nullptr;
decltype(D2Client::D2ClientMsgBottom) D2Client::D2ClientMsgBottom = nullptr;
decltype(D2Client::D2GetSelectedUnit) D2Client::D2GetSelectedUnit = nullptr;
decltype(D2Client::VD2SendToServer3) D2Client::VD2SendToServer3 = 0;
decltype(D2Client::D2ClickOnStashButton) D2Client::D2ClickOnStashButton = nullptr;
decltype(D2Client::D2DisplaySocketImage) D2Client::D2DisplaySocketImage = nullptr;
decltype(D2Client::VD2DisplaySocketSingleItem) D2Client::VD2DisplaySocketSingleItem = 0;
decltype(D2Client::D2CloseInventory) D2Client::D2CloseInventory = nullptr;
decltype(D2Client::GetPlayerUnit) D2Client::GetPlayerUnit = nullptr;
decltype(D2Client::GetMercUnit) D2Client::GetMercUnit = nullptr;
decltype(D2Client::ptDifficulty) D2Client::ptDifficulty = nullptr;
decltype(D2Client::ptPlayerClient) D2Client::ptPlayerClient = nullptr;
decltype(D2Client::ptDrawClient6FAD7290) D2Client::ptDrawClient6FAD7290 = nullptr;
decltype(D2Client::ptAutomapOn) D2Client::ptAutomapOn = nullptr;
decltype(D2Client::ptDivisor) D2Client::ptDivisor = nullptr;
decltype(D2Client::ptOffset) D2Client::ptOffset = nullptr;
decltype(D2Client::ptAutomapPos) D2Client::ptAutomapPos = nullptr;
decltype(D2Client::ptAutoMapSize) D2Client::ptAutoMapSize = nullptr;
decltype(D2Client::ptMinmapType) D2Client::ptMinmapType = nullptr;
decltype(D2Client::ptMinimapOffset) D2Client::ptMinimapOffset = nullptr;
decltype(D2Client::ptScreenSize) D2Client::ptScreenSize = nullptr;
decltype(D2Client::WindowWidth) D2Client::WindowWidth = nullptr;
decltype(D2Client::WindowHeight) D2Client::WindowHeight = nullptr;
decltype(D2Client::ptNegWindowStartY) D2Client::ptNegWindowStartY = nullptr;
decltype(D2Client::ptWindowStartX) D2Client::ptWindowStartX = nullptr;
decltype(D2Client::ptMouseX) D2Client::ptMouseX = nullptr;
decltype(D2Client::ptMouseY) D2Client::ptMouseY = nullptr;
decltype(D2Client::StatMouse1) D2Client::StatMouse1 = nullptr;
decltype(D2Client::StatMouse2) D2Client::StatMouse2 = nullptr;
decltype(D2Client::StatMouse3) D2Client::StatMouse3 = nullptr;
decltype(D2Client::StatMouse4) D2Client::StatMouse4 = nullptr;
decltype(D2Client::InventoryArrangeMode) D2Client::InventoryArrangeMode = nullptr;
decltype(D2Client::VideoOptionCellFileStart) D2Client::VideoOptionCellFileStart = nullptr;
decltype(D2Client::PanelOpenMode) D2Client::PanelOpenMode = nullptr;
decltype(D2Client::EscMenuOpened) D2Client::EscMenuOpened = nullptr;
decltype(D2Client::PanelBorderImage) D2Client::PanelBorderImage = nullptr;
decltype(D2Client::InvGrid) D2Client::InvGrid = nullptr;
decltype(D2Client::CubeGrid) D2Client::CubeGrid = nullptr;
decltype(D2Client::StashGrid) D2Client::StashGrid = nullptr;
decltype(D2Client::PetUnitList) D2Client::PetUnitList = nullptr;
decltype(D2Client::SKILLS_DrawSkillIcon) D2Client::SKILLS_DrawSkillIcon = nullptr;
decltype(D2Client::D2GetUIToggle) D2Client::D2GetUIToggle = nullptr;
decltype(D2Client::D2PrintStat) D2Client::D2PrintStat = nullptr;
decltype(D2Client::D2LoadImage) D2Client::D2LoadImage = nullptr;
decltype(D2Client::D2PlaySound) D2Client::D2PlaySound = nullptr;
decltype(D2Client::D2SetColorPopup) D2Client::D2SetColorPopup = nullptr;
decltype(D2Client::D2SendToServer3) D2Client::D2SendToServer3 = nullptr;
decltype(D2Client::D2DisplaySocketSingleItem) D2Client::D2DisplaySocketSingleItem = nullptr;

void D2Client::Init()
{
    Library<D2Client>::Name = "D2Client.dll";
    Library<D2Client>::Offset = Library<D2Client>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Client::SetFunctions()
{
    const Binding table[] = {
        {&VD2SendPacket26ToServer, 0x10EC0, ByOffset, Unverified},
        {&D2GetClientUnitFromGUID, 0xA5B40, ByOffset, Given},
        {&D2GetPlayerXOffest, 0x3F6C0, ByOffset, Unverified},
        {&D2GetPlayerYOffest, 0x20D80, ByOffset, Unverified},
        {&VD2GetUIToggle, 0xBE400, ByOffset, Given},
        {&D2SetUIToggle, 0xC2790, ByOffset, Given},
        {&VD2PrintStat, 0x54E10, ByOffset, Given},
        {&D2PrintStatsPage, 0x30C40, ByOffset, Unverified},
        {&D2PrintGameString, 0x7D850, ByOffset, Given},
        {&VD2LoadImage, 0x40B00, ByOffset, Unverified},
        {&D2LoadBuySelBtn, 0x509C0, ByOffset, Unverified},
        {&VD2PlaySound, 0x88A70, ByOffset, Unverified},
        {&D2TogglePage, 0xC2790, ByOffset, Given},
        {&VD2SetColorPopup, 0xBF5F0, ByOffset, Given},
        {&D2ClientMsgTop, 0x7D850, ByOffset, Given},
        {&D2ClientMsgBottom, 0x7D610, ByOffset, Unverified},
        {&D2GetSelectedUnit, 0x51A80, ByOffset, Unverified},
        {&VD2SendToServer3, 0x60880, ByOffset, Unverified},
        {&D2ClickOnStashButton, 0x70740, ByOffset, Unverified},
        {&D2DisplaySocketImage, 0x80600, ByOffset, Unverified},
        {&VD2DisplaySocketSingleItem, 0x904C0, ByOffset, Unverified},
        {&D2CloseInventory, 0xA0380, ByOffset, Unverified},
        {&GetPlayerUnit, 0xA4D60, ByOffset, Verified},
        {&GetMercUnit, 0x78A90, ByOffset, Unverified},
        {&ptDifficulty, 0x11C390, ByOffset, Unverified},
        {&ptPlayerClient, 0x11BBFC, ByOffset, Given},
        {&ptDrawClient6FAD7290, 0x27290, ByOffset, Given},
        {&ptAutomapOn, 0xFADA8, ByOffset, Unverified},
        {&ptDivisor, 0xF16B0, ByOffset, Unverified},
        {&ptOffset, 0x11C1F8, ByOffset, Unverified},
        {&ptAutomapPos, 0xD0400, ByOffset, Unverified},
        {&ptAutoMapSize, 0xD0440, ByOffset, Unverified},
        {&ptMinmapType, 0xD0480, ByOffset, Unverified},
        {&ptMinimapOffset, 0xD04C0, ByOffset, Unverified},
        {&ptScreenSize, 0xDBC48, ByOffset, Given},
        {&WindowWidth, 0xDBC48, ByOffset, Given},
        {&WindowHeight, 0xDBC4C, ByOffset, Given},
        {&ptNegWindowStartY, 0xD0500, ByOffset, Unverified},
        {&ptWindowStartX, 0xD0540, ByOffset, Unverified},
        {&ptMouseX, 0x11B828, ByOffset, Unverified},
        {&ptMouseY, 0x11B824, ByOffset, Unverified},
        {&StatMouse1, 0x11C3DC, ByOffset, Given},
        {&StatMouse2, 0x11C3E0, ByOffset, Given},
        {&StatMouse3, 0x11C3F8, ByOffset, Given},
        {&StatMouse4, 0x11C3FC, ByOffset, Given},
        {&InventoryArrangeMode, 0xD0580, ByOffset, Unverified},
        {&VideoOptionCellFileStart, 0xD05C0, ByOffset, Unverified},
        {&PanelOpenMode, 0xD0600, ByOffset, Unverified},
        {&EscMenuOpened, 0xD0668, ByOffset, Unverified},
        {&PanelBorderImage, 0xD06A8, ByOffset, Unverified},
        {&InvGrid, 0xD06E8, ByOffset, Unverified},
        {&CubeGrid, 0xD0728, ByOffset, Unverified},
        {&StashGrid, 0xD0768, ByOffset, Unverified},
        {&PetUnitList, 0xD07A8, ByOffset, Unverified},
        {&SKILLS_DrawSkillIcon, 0xB0240, ByOffset, Unverified},
        {&D2GetUIToggle, AdapterAddress(Adapter_D2Client_D2GetUIToggle), ToAdapter, Own},
        {&D2PrintStat, AdapterAddress(Adapter_D2Client_D2PrintStat), ToAdapter, Own},
        {&D2LoadImage, AdapterAddress(Adapter_D2Client_D2LoadImage), ToAdapter, Own},
        {&D2PlaySound, AdapterAddress(Adapter_D2Client_D2PlaySound), ToAdapter, Own},
        {&D2SetColorPopup, AdapterAddress(Adapter_D2Client_D2SetColorPopup), ToAdapter, Own},
        {&D2SendToServer3, AdapterAddress(Adapter_D2Client_D2SendToServer3), ToAdapter, Own},
        {&D2DisplaySocketSingleItem, AdapterAddress(Adapter_D2Client_D2DisplaySocketSingleItem), ToAdapter, Own},
    };
    FillBindings<D2Client>(table);
}
