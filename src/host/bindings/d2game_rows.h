/*
 * Lists where each bound D2Game routine or datum lies, as offsets from the address the DLL is
 * loaded at. FillBindings walks the table by index and writes each resulting address into the
 * variable at the same index, so the order here and the order in SetFunctions form one contract.
 * It looks only at the value and the kind; the name and the status play no part in the filling.
 */
#pragma once
// The bindings of D2Game (D2Game.dll), in the order D2Game::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Game::<name>; velmora-check reads the same rows.
// The adapter variables, which hold routines of Velmora itself, follow them in SetFunctions.
#include "host/bindings/binding_row.h"

// All rows are ByOffset, so each address moves with the DLL's load address: with the module at
// 0x10000000, D2GetSpace at 0x93D0 becomes 0x100093D0. The build checks only that rows and
// variables are equal in number. Swapping two rows still compiles and puts each address in the
// other's variable, so insert, remove or move a row together with its variable.
inline constexpr BindingRow D2GameRows[] = {
    // name                           value    kind      status
    {"D2GetSpace",                    0x93D0,  ByOffset, Unverified},
    {"VD2GetFreeCoords",              0x117A0, ByOffset, Unverified},
    {"VD2CreateUnit",                 0x19B70, ByOffset, Unverified},
    {"VD2SpawnMonster",               0xEF650, ByOffset, PublicSingleSource},
    {"D2SpawnSuperUniqueMonster",     0x251F0, ByOffset, PublicSingleSource},
    {"VD2DropTreasureClass",          0x12D60, ByOffset, PublicSingleSource},
    {"VD2SendPacketToClient",         0x8A3E0, ByOffset, Given},
    {"D2CreateLinkedPortalInLevel",   0x3AAB0, ByOffset, Unverified},
    {"VD2StartActPlayerStats",        0x42E80, ByOffset, Unverified},
    {"VD2ApplyDamage",                0xDE0C0, ByOffset, PublicSingleSource},
    {"VD2DeleteItem",                 0x53620, ByOffset, Unverified},
    {"VD2UpdateClientItemStat",       0x8B010, ByOffset, Given},
    {"D2UpdateClientItem",            0x5B9F0, ByOffset, Unverified},
    {"D2UpdateInventoryItems",        0xD51A0, ByOffset, PublicSingleSource},
    {"VD2SpawnItem",                  0x6C190, ByOffset, Unverified},
    {"VD2LoadInventory",              0x74560, ByOffset, Unverified},
    {"D2SavePlayerServer",            0x7C930, ByOffset, Unverified},
    {"D2SaveGame",                    0x84D00, ByOffset, Unverified},
    {"VD2GameGetObject",              0xE03A0, ByOffset, PublicSingleSource},
    {"VD2VerifIfNotCarry1",           0x95610, ByOffset, Unverified},
    {"VD2SendPacket21ToUpdateSkills", 0x8D5F0, ByOffset, PublicSingleSource},
    {"VD2ProduceCubeItem",            0xA5DB0, ByOffset, Unverified},
    {"VD2SaveItemToStream",           0x53470, ByOffset, PublicSingleSource},
    {"VD2SaveUnitToStream",           0x537D0, ByOffset, PublicSingleSource},
    {"VD2GetPlayerPet",               0xBE920, ByOffset, Unverified},
    {"VD2GetPlayerFromPet",           0xC6CF0, ByOffset, Unverified},
    {"VD2CheckTwoUnitIsFriendly",     0xCF0C0, ByOffset, Unverified},
    {"D2EVENTS_RegenerationHPSMMP",   0xD7490, ByOffset, Unverified},
    {"D2SKILLITEM_pSpell03_Potion",   0xDF860, ByOffset, Unverified},
    {"ptClientTable",                 0x1107B8, ByOffset, PublicSingleSource},
    {"ADDR06820",                     0x6820,  ByOffset, Unverified},
    {"VADDR53260",                    0x53260, ByOffset, PublicSingleSource},
};
