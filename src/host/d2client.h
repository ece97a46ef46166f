#pragma once
// D2Client.dll: the game client.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Client {
public:
    static void Init();

    static DWORD VD2SendPacket26ToServer;  // raw game routine, register convention of its own
    static UnitAny* (__fastcall* D2GetClientUnitFromGUID)(DWORD unitId, int unitType);
    static int (__fastcall* D2GetPlayerXOffest)();
    static int (__fastcall* D2GetPlayerYOffest)();
    static DWORD VD2GetUIToggle;  // raw game routine, register convention of its own
    static DWORD (__fastcall* D2SetUIToggle)(int panel, int state, int);
    static DWORD VD2PrintStat;  // raw game routine, register convention of its own
    static void (__stdcall* D2PrintStatsPage)();
    static void (__stdcall* D2PrintGameString)(const wchar_t* text, int colour);
    static DWORD VD2LoadImage;  // raw game routine, register convention of its own
    static DWORD (__stdcall* D2LoadBuySelBtn)();
    static DWORD VD2PlaySound;  // raw game routine, register convention of its own
    static void (__fastcall* D2TogglePage)(DWORD, DWORD, DWORD);
    static DWORD VD2SetColorPopup;  // raw game routine, register convention of its own
    static void (__stdcall* D2ClientMsgTop)(const wchar_t* text, int colour);
    static void (__stdcall* D2ClientMsgBottom)(const wchar_t* text, int colour);
    static UnitAny* (__stdcall* D2GetSelectedUnit)();
    static DWORD VD2SendToServer3;  // raw game routine, register convention of its own
    static DWORD (__stdcall* D2ClickOnStashButton)(DWORD x, DWORD y);
    static void (__stdcall* D2DisplaySocketImage)(DWORD x, DWORD y, DWORD width, DWORD height);
    static DWORD VD2DisplaySocketSingleItem;  // raw game routine, register convention of its own
    static void (__fastcall* D2CloseInventory)();
    static UnitAny* (__stdcall* GetPlayerUnit)();
    static UnitAny* (__fastcall* GetMercUnit)();
    static DWORD* ptDifficulty;
    static UnitAny** ptPlayerClient;
    static DWORD* ptDrawClient6FAD7290;
    static DWORD* ptAutomapOn;
    static DWORD* ptDivisor;
    static D2Point* ptOffset;
    static D2Point* ptAutomapPos;
    static D2Point* ptAutoMapSize;
    static DWORD* ptMinmapType;
    static D2Point* ptMinimapOffset;
    static D2Point* ptScreenSize;
    static DWORD* WindowWidth;
    static DWORD* WindowHeight;
    static int* ptNegWindowStartY;
    static int* ptWindowStartX;
    static DWORD* ptMouseX;
    static DWORD* ptMouseY;
    static DWORD* StatMouse1;
    static DWORD* StatMouse2;
    static DWORD* StatMouse3;
    static DWORD* StatMouse4;
    static DWORD* InventoryArrangeMode;
    static CellFile** VideoOptionCellFileStart;
    static DWORD* PanelOpenMode;
    static DWORD* EscMenuOpened;
    static CellFile** PanelBorderImage;
    static InventoryGrid* InvGrid;
    static InventoryGrid* CubeGrid;
    static InventoryGrid* StashGrid;
    static UnitAny** PetUnitList;
    static void (__stdcall* SKILLS_DrawSkillIcon)(DWORD skillId, int x, int y, DWORD mode);
    static DWORD (__fastcall* D2GetUIToggle)(int panel);  // adapter (Velmora)
    // adapter (Velmora)
    static DWORD (__fastcall* D2PrintStat)(UnitAny* unit, StatsList* list, DWORD statId, DWORD, DWORD,
            wchar_t* text);
    static CellFile* (__fastcall* D2LoadImage)(const char* path, DWORD type);  // adapter (Velmora)
    static void (__fastcall* D2PlaySound)(DWORD soundId, DWORD, DWORD, DWORD, DWORD);  // adapter (Velmora)
    static wchar_t* (__fastcall* D2SetColorPopup)(wchar_t* text, DWORD colour);  // adapter (Velmora)
    static DWORD (__fastcall* D2SendToServer3)(BYTE type, WORD value);  // adapter (Velmora)
    // adapter (Velmora)
    static void (__fastcall* D2DisplaySocketSingleItem)(UnitAny* item, DWORD x, DWORD y);

    // Clears the four mouse-up stat values (StatMouse4 down to StatMouse1).
    static void __fastcall D2CleanStatMouseUp();

private:
    static void SetFunctions();
};
