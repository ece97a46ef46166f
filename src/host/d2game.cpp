#include "host/d2game.h"

#include "host/adapters.h"
#include "host/binding_table.h"

decltype(D2Game::D2GetSpace) D2Game::D2GetSpace = nullptr;
decltype(D2Game::VD2GetFreeCoords) D2Game::VD2GetFreeCoords = 0;
decltype(D2Game::VD2CreateUnit) D2Game::VD2CreateUnit = 0;
decltype(D2Game::VD2SpawnMonster) D2Game::VD2SpawnMonster = 0;
decltype(D2Game::D2SpawnSuperUniqueMonster) D2Game::D2SpawnSuperUniqueMonster = nullptr;
decltype(D2Game::VD2DropTreasureClass) D2Game::VD2DropTreasureClass = 0;
decltype(D2Game::VD2SendPacketToClient) D2Game::VD2SendPacketToClient = 0;
decltype(D2Game::D2CreateLinkedPortalInLevel) D2Game::D2CreateLinkedPortalInLevel = nullptr;
decltype(D2Game::VD2StartActPlayerStats) D2Game::VD2StartActPlayerStats = 0;
decltype(D2Game::VD2ApplyDamage) D2Game::VD2ApplyDamage = 0;
decltype(D2Game::VD2DeleteItem) D2Game::VD2DeleteItem = 0;
decltype(D2Game::VD2UpdateClientItemStat) D2Game::VD2UpdateClientItemStat = 0;
decltype(D2Game::D2UpdateClientItem) D2Game::D2UpdateClientItem = nullptr;
decltype(D2Game::D2UpdateInventoryItems) D2Game::D2UpdateInventoryItems = nullptr;
decltype(D2Game::VD2SpawnItem) D2Game::VD2SpawnItem = 0;
decltype(D2Game::VD2LoadInventory) D2Game::VD2LoadInventory = 0;
decltype(D2Game::D2SavePlayerServer) D2Game::D2SavePlayerServer = nullptr;
decltype(D2Game::D2SaveGame) D2Game::D2SaveGame = nullptr;
decltype(D2Game::VD2GameGetObject) D2Game::VD2GameGetObject = 0;
decltype(D2Game::VD2VerifIfNotCarry1) D2Game::VD2VerifIfNotCarry1 = 0;
decltype(D2Game::VD2SendPacket21ToUpdateSkills) D2Game::VD2SendPacket21ToUpdateSkills = 0;
decltype(D2Game::VD2ProduceCubeItem) D2Game::VD2ProduceCubeItem = 0;
decltype(D2Game::VD2SaveItemToStream) D2Game::VD2SaveItemToStream = 0;
decltype(D2Game::VD2SaveUnitToStream) D2Game::VD2SaveUnitToStream = 0;
decltype(D2Game::VD2GetPlayerPet) D2Game::VD2GetPlayerPet = 0;
decltype(D2Game::VD2GetPlayerFromPet) D2Game::VD2GetPlayerFromPet = 0;
decltype(D2Game::VD2CheckTwoUnitIsFriendly) D2Game::VD2CheckTwoUnitIsFriendly = 0;
decltype(D2Game::D2EVENTS_RegenerationHPSMMP) D2Game::D2EVENTS_RegenerationHPSMMP = nullptr;
decltype(D2Game::D2SKILLITEM_pSpell03_Potion) D2Game::D2SKILLITEM_pSpell03_Potion = nullptr;
decltype(D2Game::ptClientTable) D2Game::ptClientTable = nullptr;
decltype(D2Game::ADDR06820) D2Game::ADDR06820 = 0;
decltype(D2Game::ADDR53260) D2Game::ADDR53260 = nullptr;
decltype(D2Game::D2GetFreeCoords) D2Game::D2GetFreeCoords = nullptr;
decltype(D2Game::D2CreateUnit) D2Game::D2CreateUnit = nullptr;
decltype(D2Game::D2SpawnMonster) D2Game::D2SpawnMonster = nullptr;
decltype(D2Game::D2DropTreasureClass) D2Game::D2DropTreasureClass = nullptr;
decltype(D2Game::D2SendPacketToClient) D2Game::D2SendPacketToClient = nullptr;
decltype(D2Game::D2StartActPlayerStats) D2Game::D2StartActPlayerStats = nullptr;
decltype(D2Game::D2DeleteItem) D2Game::D2DeleteItem = nullptr;
decltype(D2Game::D2UpdateClientItemStat) D2Game::D2UpdateClientItemStat = nullptr;
decltype(D2Game::D2SpawnItem) D2Game::D2SpawnItem = nullptr;
decltype(D2Game::D2LoadInventory) D2Game::D2LoadInventory = nullptr;
decltype(D2Game::D2GameGetObject) D2Game::D2GameGetObject = nullptr;
decltype(D2Game::D2VerifIfNotCarry1) D2Game::D2VerifIfNotCarry1 = nullptr;
decltype(D2Game::D2SendPacket21ToUpdateSkills) D2Game::D2SendPacket21ToUpdateSkills = nullptr;
decltype(D2Game::D2GetPlayerPet) D2Game::D2GetPlayerPet = nullptr;
decltype(D2Game::D2GetPlayerFromPet) D2Game::D2GetPlayerFromPet = nullptr;

void D2Game::Init()
{
    Library<D2Game>::Name = "D2Game.dll";
    Library<D2Game>::Offset = Library<D2Game>::LoadDiabloLibrary();
    SetFunctions();
}

void D2Game::SetFunctions()
{
    const Binding table[] = {
        {&D2GetSpace, 0x93D0, ByOffset, Unverified},
        {&VD2GetFreeCoords, 0x117A0, ByOffset, Unverified},
        {&VD2CreateUnit, 0x19B70, ByOffset, Unverified},
        {&VD2SpawnMonster, 0x21F40, ByOffset, Unverified},
        {&D2SpawnSuperUniqueMonster, 0x2A310, ByOffset, Unverified},
        {&VD2DropTreasureClass, 0x326E0, ByOffset, Unverified},
        {&VD2SendPacketToClient, 0x8A3E0, ByOffset, Given},
        {&D2CreateLinkedPortalInLevel, 0x3AAB0, ByOffset, Unverified},
        {&VD2StartActPlayerStats, 0x42E80, ByOffset, Unverified},
        {&VD2ApplyDamage, 0x4B250, ByOffset, Unverified},
        {&VD2DeleteItem, 0x53620, ByOffset, Unverified},
        {&VD2UpdateClientItemStat, 0x8B010, ByOffset, Given},
        {&D2UpdateClientItem, 0x5B9F0, ByOffset, Unverified},
        {&D2UpdateInventoryItems, 0x63DC0, ByOffset, Unverified},
        {&VD2SpawnItem, 0x6C190, ByOffset, Unverified},
        {&VD2LoadInventory, 0x74560, ByOffset, Unverified},
        {&D2SavePlayerServer, 0x7C930, ByOffset, Unverified},
        {&D2SaveGame, 0x84D00, ByOffset, Unverified},
        {&VD2GameGetObject, 0x8D240, ByOffset, Unverified},
        {&VD2VerifIfNotCarry1, 0x95610, ByOffset, Unverified},
        {&VD2SendPacket21ToUpdateSkills, 0x9D9E0, ByOffset, Unverified},
        {&VD2ProduceCubeItem, 0xA5DB0, ByOffset, Unverified},
        {&VD2SaveItemToStream, 0xAE180, ByOffset, Unverified},
        {&VD2SaveUnitToStream, 0xB6550, ByOffset, Unverified},
        {&VD2GetPlayerPet, 0xBE920, ByOffset, Unverified},
        {&VD2GetPlayerFromPet, 0xC6CF0, ByOffset, Unverified},
        {&VD2CheckTwoUnitIsFriendly, 0xCF0C0, ByOffset, Unverified},
        {&D2EVENTS_RegenerationHPSMMP, 0xD7490, ByOffset, Unverified},
        {&D2SKILLITEM_pSpell03_Potion, 0xDF860, ByOffset, Unverified},
        {&ptClientTable, 0xF0400, ByOffset, Unverified},
        {&ADDR06820, 0x6820, ByOffset, Unverified},
        {&ADDR53260, 0x53260, ByOffset, Unverified},
        {&D2GetFreeCoords, AdapterAddress(Adapter_D2Game_D2GetFreeCoords), ToAdapter, Own},
        {&D2CreateUnit, AdapterAddress(Adapter_D2Game_D2CreateUnit), ToAdapter, Own},
        {&D2SpawnMonster, AdapterAddress(Adapter_D2Game_D2SpawnMonster), ToAdapter, Own},
        {&D2DropTreasureClass, AdapterAddress(Adapter_D2Game_D2DropTreasureClass), ToAdapter, Own},
        {&D2SendPacketToClient, AdapterAddress(Adapter_D2Game_D2SendPacketToClient), ToAdapter, Own},
        {&D2StartActPlayerStats, AdapterAddress(Adapter_D2Game_D2StartActPlayerStats), ToAdapter, Own},
        {&D2DeleteItem, AdapterAddress(Adapter_D2Game_D2DeleteItem), ToAdapter, Own},
        {&D2UpdateClientItemStat, AdapterAddress(Adapter_D2Game_D2UpdateClientItemStat), ToAdapter, Own},
        {&D2SpawnItem, AdapterAddress(Adapter_D2Game_D2SpawnItem), ToAdapter, Own},
        {&D2LoadInventory, AdapterAddress(Adapter_D2Game_D2LoadInventory), ToAdapter, Own},
        {&D2GameGetObject, AdapterAddress(Adapter_D2Game_D2GameGetObject), ToAdapter, Own},
        {&D2VerifIfNotCarry1, AdapterAddress(Adapter_D2Game_D2VerifIfNotCarry1), ToAdapter, Own},
        {&D2SendPacket21ToUpdateSkills, AdapterAddress(Adapter_D2Game_D2SendPacket21ToUpdateSkills), ToAdapter, Own},
        {&D2GetPlayerPet, AdapterAddress(Adapter_D2Game_D2GetPlayerPet), ToAdapter, Own},
        {&D2GetPlayerFromPet, AdapterAddress(Adapter_D2Game_D2GetPlayerFromPet), ToAdapter, Own},
    };
    FillBindings<D2Game>(table);
}
