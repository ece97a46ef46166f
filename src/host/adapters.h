#pragma once
// Velmora's adapter routines: standard __fastcall entries (ecx, edx, then the stack, callee removes its
// stack arguments) that move their arguments into the registers of a game routine with a convention of its
// own. Only their addresses are taken here: the module tables store them in the adapter variables, whose
// types carry the real signatures. The register moves are in adapters.S; the three D2Common table
// adapters are ordinary functions (d2common_tables.cpp).
#include "host/game_types.h"

extern "C" {
void Adapter_D2Client_D2GetUIToggle();
void Adapter_D2Client_D2PrintStat();
void Adapter_D2Client_D2LoadImage();
void Adapter_D2Client_D2PlaySound();
void Adapter_D2Client_D2SetColorPopup();
void Adapter_D2Client_D2SendToServer3();
void Adapter_D2Client_D2DisplaySocketSingleItem();
void Adapter_D2Common_D2GetCharStatsBIN();
void Adapter_D2Common_D2GetItemStatCostBIN();
void Adapter_D2Game_D2GetFreeCoords();
void Adapter_D2Game_D2CreateUnit();
void Adapter_D2Game_D2SpawnMonster();
void Adapter_D2Game_D2DropTreasureClass();
void Adapter_D2Game_D2SendPacketToClient();
void Adapter_D2Game_D2StartActPlayerStats();
void Adapter_D2Game_D2DeleteItem();
void Adapter_D2Game_D2UpdateClientItemStat();
void Adapter_D2Game_D2SpawnItem();
void Adapter_D2Game_D2LoadInventory();
void Adapter_D2Game_D2GameGetObject();
void Adapter_D2Game_D2VerifIfNotCarry1();
void Adapter_D2Game_D2SendPacket21ToUpdateSkills();
void Adapter_D2Game_D2GetPlayerPet();
void Adapter_D2Game_D2GetPlayerFromPet();
void Adapter_D2Game_ADDR53260();
}

LevelTxt* __fastcall TableAdapter_D2GetLevelTxt(DWORD index);
SkillsBIN* __fastcall TableAdapter_D2GetSkillsTxt(DWORD index);
ItemTypeBIN* __fastcall TableAdapter_D2GetItemTypeBin(DWORD index);
