/*
 * Connects the server library's routines to the static members of D2Game in two passes. Init loads
 * the library and stores its offset, then SetFunctions fills one group of members from the binding
 * rows and a second group with adapter functions built into this program. Many routines therefore
 * appear twice: a raw address held as a number, and a typed pointer that C++ can call. Members
 * start as null or zero, so Init must run before any of them is used.
 */
#include "host/d2game.h"

#include "host/adapters.h"
#include "host/binding_table.h"
#include "host/bindings/d2game_rows.h"

// decltype takes each type from the class declaration, so a changed signature is edited in the
// header alone and the definition follows.
decltype(D2Game::D2GetSpace) D2Game::D2GetSpace = nullptr;
// Raw addresses are DWORDs and start at 0 rather than nullptr. The callable partner,
// D2GetFreeCoords, is defined further down.
decltype(D2Game::VD2GetFreeCoords) D2Game::VD2GetFreeCoords = 0;
decltype(D2Game::VD2CreateUnit) D2Game::VD2CreateUnit = 0;
decltype(D2Game::VD2SpawnMonster) D2Game::VD2SpawnMonster = 0;
decltype(D2Game::D2SpawnSuperUniqueMonster) D2Game::D2SpawnSuperUniqueMonster = nullptr;
decltype(D2Game::VD2DropTreasureClass) D2Game::VD2DropTreasureClass = 0;
decltype(D2Game::VD2SendPacketToClient) D2Game::VD2SendPacketToClient = 0;
decltype(D2Game::D2CreateLinkedPortalInLevel) D2Game::D2CreateLinkedPortalInLevel = nullptr;
decltype(D2Game::VD2StartActPlayerStats) D2Game::VD2StartActPlayerStats = 0;
// No typed partner exists in this class for this routine, nor for VD2ProduceCubeItem,
// VD2SaveItemToStream, VD2SaveUnitToStream and VD2CheckTwoUnitIsFriendly. C++ code cannot call
// these five as they stand, since they are only numbers.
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
// This is data, not a routine, yet it is bound through the same row table as the functions.
decltype(D2Game::ptClientTable) D2Game::ptClientTable = nullptr;
decltype(D2Game::ADDR06820) D2Game::ADDR06820 = 0;
decltype(D2Game::VADDR53260) D2Game::VADDR53260 = 0;
// From here on the members are filled by the adapter pass and have no binding row of their own.
decltype(D2Game::D2GetFreeCoords) D2Game::D2GetFreeCoords = nullptr;
decltype(D2Game::D2CreateUnit) D2Game::D2CreateUnit = nullptr;
decltype(D2Game::D2SpawnMonster) D2Game::D2SpawnMonster = nullptr;
decltype(D2Game::D2DropTreasureClass) D2Game::D2DropTreasureClass = nullptr;
decltype(D2Game::D2SendPacketToClient) D2Game::D2SendPacketToClient = nullptr;
decltype(D2Game::D2StartActPlayerStats) D2Game::D2StartActPlayerStats = nullptr;
decltype(D2Game::D2DeleteItem) D2Game::D2DeleteItem = nullptr;
// D2Common::SetItemStatFromFlag0x40 calls this once per matching stat entry without testing the
// pointer, so it depends on Init having finished.
decltype(D2Game::D2UpdateClientItemStat) D2Game::D2UpdateClientItemStat = nullptr;
decltype(D2Game::D2SpawnItem) D2Game::D2SpawnItem = nullptr;
decltype(D2Game::D2LoadInventory) D2Game::D2LoadInventory = nullptr;
decltype(D2Game::D2GameGetObject) D2Game::D2GameGetObject = nullptr;
decltype(D2Game::D2VerifIfNotCarry1) D2Game::D2VerifIfNotCarry1 = nullptr;
decltype(D2Game::D2SendPacket21ToUpdateSkills) D2Game::D2SendPacket21ToUpdateSkills = nullptr;
decltype(D2Game::D2GetPlayerPet) D2Game::D2GetPlayerPet = nullptr;
decltype(D2Game::D2GetPlayerFromPet) D2Game::D2GetPlayerFromPet = nullptr;
decltype(D2Game::ADDR53260) D2Game::ADDR53260 = nullptr;

void D2Game::Init()
{
    // The name is set before LoadDiabloLibrary, which takes no argument and so has only the static
    // state of Library<D2Game> to work from.
    Library<D2Game>::Name = "D2Game.dll";
    // Stored before SetFunctions runs, so the library's offset is already in place when the
    // bindings are filled.
    Library<D2Game>::Offset = Library<D2Game>::LoadDiabloLibrary();
    SetFunctions();
}

// Position is the only link between a variable and its row. Swapping the first two entries would
// put the D2GetSpace address in VD2GetFreeCoords and the reverse, and the void* array hides the
// type mismatch from the compiler. Add, remove or move an entry together with its row.
void D2Game::SetFunctions()
{
    // One address a row of D2GameRows, in the rows' order.
    void* const variables[] = {
        &D2GetSpace,
        &VD2GetFreeCoords,
        &VD2CreateUnit,
        &VD2SpawnMonster,
        &D2SpawnSuperUniqueMonster,
        &VD2DropTreasureClass,
        &VD2SendPacketToClient,
        &D2CreateLinkedPortalInLevel,
        &VD2StartActPlayerStats,
        &VD2ApplyDamage,
        &VD2DeleteItem,
        &VD2UpdateClientItemStat,
        &D2UpdateClientItem,
        &D2UpdateInventoryItems,
        &VD2SpawnItem,
        &VD2LoadInventory,
        &D2SavePlayerServer,
        &D2SaveGame,
        &VD2GameGetObject,
        &VD2VerifIfNotCarry1,
        &VD2SendPacket21ToUpdateSkills,
        &VD2ProduceCubeItem,
        &VD2SaveItemToStream,
        &VD2SaveUnitToStream,
        &VD2GetPlayerPet,
        &VD2GetPlayerFromPet,
        &VD2CheckTwoUnitIsFriendly,
        &D2EVENTS_RegenerationHPSMMP,
        &D2SKILLITEM_pSpell03_Potion,
        &ptClientTable,
        &ADDR06820,
        &VADDR53260,
    };
    FillBindings<D2Game>(D2GameRows, variables);
    // Each entry names both its target and its function, so unlike the list above the order here
    // is free. A new adapter needs a typed member, a definition and an entry here; without the
    // entry its pointer stays null.
    const AdapterBinding adapters[] = {
        {&D2GetFreeCoords, AdapterAddress(Adapter_D2Game_D2GetFreeCoords)},
        {&D2CreateUnit, AdapterAddress(Adapter_D2Game_D2CreateUnit)},
        {&D2SpawnMonster, AdapterAddress(Adapter_D2Game_D2SpawnMonster)},
        {&D2DropTreasureClass, AdapterAddress(Adapter_D2Game_D2DropTreasureClass)},
        {&D2SendPacketToClient, AdapterAddress(Adapter_D2Game_D2SendPacketToClient)},
        {&D2StartActPlayerStats, AdapterAddress(Adapter_D2Game_D2StartActPlayerStats)},
        {&D2DeleteItem, AdapterAddress(Adapter_D2Game_D2DeleteItem)},
        {&D2UpdateClientItemStat, AdapterAddress(Adapter_D2Game_D2UpdateClientItemStat)},
        {&D2SpawnItem, AdapterAddress(Adapter_D2Game_D2SpawnItem)},
        {&D2LoadInventory, AdapterAddress(Adapter_D2Game_D2LoadInventory)},
        {&D2GameGetObject, AdapterAddress(Adapter_D2Game_D2GameGetObject)},
        {&D2VerifIfNotCarry1, AdapterAddress(Adapter_D2Game_D2VerifIfNotCarry1)},
        {&D2SendPacket21ToUpdateSkills, AdapterAddress(Adapter_D2Game_D2SendPacket21ToUpdateSkills)},
        {&D2GetPlayerPet, AdapterAddress(Adapter_D2Game_D2GetPlayerPet)},
        {&D2GetPlayerFromPet, AdapterAddress(Adapter_D2Game_D2GetPlayerFromPet)},
        {&ADDR53260, AdapterAddress(Adapter_D2Game_ADDR53260)},
    };
    // These addresses belong to functions of this program, not to the game library, which is why
    // they are kept apart from the rows.
    FillAdapters(adapters);
}
