/*
 * Binds the plug-in's view of D2Client.dll: static pointers that start empty and are filled once
 * the DLL is loaded. Init names the DLL, stores what the loader returns and calls SetFunctions,
 * which works in two passes, first the addresses inside the game module, then Velmora's own
 * adapter routines. Seven routines with a register convention of their own appear twice, as a raw
 * DWORD address and as a typed pointer to the adapter, which callers use like a normal function.
 * Nothing here may be called or read through before Init has run.
 */
#include "host/d2client.h"

#include "host/adapters.h"
#include "host/binding_table.h"
#include "host/bindings/d2client_rows.h"

// The decltype takes each type from the class, so a signature is changed in d2client.h alone.
// Unlike the other seven raw routines, this one has no typed adapter pointer further down, so it
// cannot be called as an ordinary function.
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
// From here to PetUnitList the variables receive the address of a datum, not its value. Each use
// must dereference the pointer, and then sees or changes the current content.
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
// From here on the variables hold addresses of Velmora's routines, not the game's, so they have no
// row in D2ClientRows and are filled from the second array in SetFunctions.
decltype(D2Client::D2GetUIToggle) D2Client::D2GetUIToggle = nullptr;
decltype(D2Client::D2PrintStat) D2Client::D2PrintStat = nullptr;
decltype(D2Client::D2LoadImage) D2Client::D2LoadImage = nullptr;
decltype(D2Client::D2PlaySound) D2Client::D2PlaySound = nullptr;
decltype(D2Client::D2SetColorPopup) D2Client::D2SetColorPopup = nullptr;
decltype(D2Client::D2SendToServer3) D2Client::D2SendToServer3 = nullptr;
decltype(D2Client::D2DisplaySocketSingleItem) D2Client::D2DisplaySocketSingleItem = nullptr;

void D2Client::Init()
{
    // Library is a template over the module class, so this name and the offset below belong to
    // D2Client alone.
    Library<D2Client>::Name = "D2Client.dll";
    // Has to come before SetFunctions: FillBindings hands Library<D2Client> just an ordinal or an
    // offset, so the load address must already be stored there.
    Library<D2Client>::Offset = Library<D2Client>::LoadDiabloLibrary();
    SetFunctions();
}

// To add a variable, declare it in d2client.h, define it above and put its address here at the
// same index as its row. Index 4, for instance, is VD2GetUIToggle, so the fifth row of
// D2ClientRows must describe that routine.
void D2Client::SetFunctions()
{
    // One address a row of D2ClientRows, in the rows' order.
    void* const variables[] = {
        &VD2SendPacket26ToServer,
        &D2GetClientUnitFromGUID,
        &D2GetPlayerXOffest,
        &D2GetPlayerYOffest,
        &VD2GetUIToggle,
        &D2SetUIToggle,
        &VD2PrintStat,
        &D2PrintStatsPage,
        &D2PrintGameString,
        &VD2LoadImage,
        &D2LoadBuySelBtn,
        &VD2PlaySound,
        &D2TogglePage,
        &VD2SetColorPopup,
        &D2ClientMsgTop,
        &D2ClientMsgBottom,
        &D2GetSelectedUnit,
        &VD2SendToServer3,
        &D2ClickOnStashButton,
        &D2DisplaySocketImage,
        &VD2DisplaySocketSingleItem,
        &D2CloseInventory,
        &GetPlayerUnit,
        &GetMercUnit,
        &ptDifficulty,
        &ptPlayerClient,
        &ptDrawClient6FAD7290,
        &ptAutomapOn,
        &ptDivisor,
        &ptOffset,
        &ptAutomapPos,
        &ptAutoMapSize,
        &ptMinmapType,
        &ptMinimapOffset,
        &ptScreenSize,
        &WindowWidth,
        &WindowHeight,
        &ptNegWindowStartY,
        &ptWindowStartX,
        &ptMouseX,
        &ptMouseY,
        &StatMouse1,
        &StatMouse2,
        &StatMouse3,
        &StatMouse4,
        &InventoryArrangeMode,
        &VideoOptionCellFileStart,
        &PanelOpenMode,
        &EscMenuOpened,
        &PanelBorderImage,
        &InvGrid,
        &CubeGrid,
        &StashGrid,
        &PetUnitList,
        &SKILLS_DrawSkillIcon,
    };
    // The array holds 55 addresses, so the build fails unless D2ClientRows has 55 rows too. A
    // wrong order is not caught.
    FillBindings<D2Client>(D2ClientRows, variables);
    // adapters.h declares these routines as void functions without parameters, so the compiler
    // cannot compare one with the signature of the variable beside it. Each pair has to be matched
    // by name.
    const AdapterBinding adapters[] = {
        {&D2GetUIToggle, AdapterAddress(Adapter_D2Client_D2GetUIToggle)},
        {&D2PrintStat, AdapterAddress(Adapter_D2Client_D2PrintStat)},
        {&D2LoadImage, AdapterAddress(Adapter_D2Client_D2LoadImage)},
        {&D2PlaySound, AdapterAddress(Adapter_D2Client_D2PlaySound)},
        {&D2SetColorPopup, AdapterAddress(Adapter_D2Client_D2SetColorPopup)},
        {&D2SendToServer3, AdapterAddress(Adapter_D2Client_D2SendToServer3)},
        {&D2DisplaySocketSingleItem, AdapterAddress(Adapter_D2Client_D2DisplaySocketSingleItem)},
    };
    FillAdapters(adapters);
}
