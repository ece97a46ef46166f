#pragma once
// D2Game.dll: the game server.
// Every value, type and status: docs/bindings.md.
#include "host/game_types.h"
#include "host/library.h"

class D2Game {
public:
    static void Init();

    static DWORD (__stdcall* D2GetSpace)(UnitAny* unit, DWORD x, DWORD y, DWORD size);
    static DWORD VD2GetFreeCoords;  // raw game routine, register convention of its own
    static DWORD VD2CreateUnit;  // raw game routine, register convention of its own
    static DWORD VD2SpawnMonster;  // raw game routine, register convention of its own
    static UnitAny* (__fastcall* D2SpawnSuperUniqueMonster)(GameStruct* game, Room* room, DWORD x, DWORD y,
            DWORD superUniqueId);
    static DWORD VD2DropTreasureClass;  // raw game routine, register convention of its own
    static DWORD VD2SendPacketToClient;  // raw game routine, register convention of its own
    static UnitAny* (__fastcall* D2CreateLinkedPortalInLevel)(GameStruct* game, UnitAny* portal,
            DWORD levelNo, DWORD);
    static DWORD VD2StartActPlayerStats;  // raw game routine, register convention of its own
    static DWORD VD2ApplyDamage;  // raw game routine, register convention of its own
    static DWORD VD2DeleteItem;  // raw game routine, register convention of its own
    static DWORD VD2UpdateClientItemStat;  // raw game routine, register convention of its own
    static void (__fastcall* D2UpdateClientItem)(NetClient* client, UnitAny* item);
    static void (__fastcall* D2UpdateInventoryItems)(GameStruct* game, UnitAny* unit);
    static DWORD VD2SpawnItem;  // raw game routine, register convention of its own
    static DWORD VD2LoadInventory;  // raw game routine, register convention of its own
    static DWORD (__fastcall* D2SavePlayerServer)(GameStruct* game, UnitAny* player, DWORD, DWORD);
    static void (__fastcall* D2SaveGame)(GameStruct* game);
    static DWORD VD2GameGetObject;  // raw game routine, register convention of its own
    static DWORD VD2VerifIfNotCarry1;  // raw game routine, register convention of its own
    static DWORD VD2SendPacket21ToUpdateSkills;  // raw game routine, register convention of its own
    static DWORD VD2ProduceCubeItem;  // raw game routine, register convention of its own
    static DWORD VD2SaveItemToStream;  // raw game routine, register convention of its own
    static DWORD VD2SaveUnitToStream;  // raw game routine, register convention of its own
    static DWORD VD2GetPlayerPet;  // raw game routine, register convention of its own
    static DWORD VD2GetPlayerFromPet;  // raw game routine, register convention of its own
    static DWORD VD2CheckTwoUnitIsFriendly;  // raw game routine, register convention of its own
    static void (__fastcall* D2EVENTS_RegenerationHPSMMP)(GameStruct* game, UnitAny* unit);
    static DWORD (__fastcall* D2SKILLITEM_pSpell03_Potion)(GameStruct* game, UnitAny* player, UnitAny* item,
            UnitAny* unit, DWORD, DWORD, DWORD);
    static NetClient** ptClientTable;
    static DWORD ADDR06820;
    static DWORD VADDR53260;  // raw game routine, register convention of its own
    // adapter (Velmora)
    static Room* (__fastcall* D2GetFreeCoords)(Room* room, D2Point* wanted, D2Point* found, DWORD);
    // adapter (Velmora)
    static UnitAny* (__fastcall* D2CreateUnit)(GameStruct* game, Room* room, DWORD classId, DWORD unitType,
            DWORD x, DWORD y, DWORD, DWORD, DWORD);
    // adapter (Velmora)
    static UnitAny* (__fastcall* D2SpawnMonster)(GameStruct* game, Room* room, DWORD, DWORD, DWORD, DWORD,
            DWORD, DWORD);
    // adapter (Velmora)
    static void (__fastcall* D2DropTreasureClass)(GameStruct* game, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
            DWORD, DWORD, DWORD);
    // adapter (Velmora)
    static void (__fastcall* D2SendPacketToClient)(NetClient* client, const void* data, DWORD size);
    // adapter (Velmora)
    static void (__fastcall* D2StartActPlayerStats)(GameStruct* game, UnitAny* unit, BYTE act);
    // adapter (Velmora)
    static void (__fastcall* D2DeleteItem)(GameStruct* game, UnitAny* unit, UnitAny* item);
    // adapter (Velmora)
    static DWORD (__fastcall* D2UpdateClientItemStat)(NetClient* client, UnitAny* unit, int, DWORD statId,
            int value);
    // adapter (Velmora)
    static UnitAny* (__fastcall* D2SpawnItem)(GameStruct* game, UnitAny* unit, DWORD itemCode, DWORD, DWORD,
            DWORD);
    // adapter (Velmora)
    static DWORD (__fastcall* D2LoadInventory)(GameStruct* game, UnitAny* unit, const BYTE* data, DWORD,
            DWORD size, DWORD, DWORD* bytesRead);
    // adapter (Velmora)
    static UnitAny* (__fastcall* D2GameGetObject)(GameStruct* game, DWORD type, DWORD id);
    // adapter (Velmora)
    static DWORD (__fastcall* D2VerifIfNotCarry1)(UnitAny* item, ItemBIN* record, UnitAny* firstItem);
    // adapter (Velmora)
    static void (__fastcall* D2SendPacket21ToUpdateSkills)(NetClient* client, UnitAny* unit, DWORD, DWORD,
            DWORD);
    // adapter (Velmora)
    static UnitAny* (__fastcall* D2GetPlayerPet)(UnitAny* unit, DWORD type, DWORD, GameStruct* game);
    // adapter (Velmora)
    static UnitAny* (__fastcall* D2GetPlayerFromPet)(GameStruct* game, UnitAny* unit, UnitAny* pet);
    // adapter (Velmora): the number of items an inventory would save
    static DWORD (__fastcall* ADDR53260)(Inventory* inventory);

private:
    static void SetFunctions();
};
