#pragma once
// Every change that the feature installers make to the game's code through the patch cursor, one table
// per installer, in the order the installer applies them. Each row is one cursor operation: the cursor
// is set on the row's offset, then the row's change tests what is there and writes the new value.
// Plain data with no dependency on the plug-in: the installers loop over these tables, and a checking
// program can include this header to compare them with a module's code.
//
// Offsets are from the load address of the 1.13c module named. A call at X has its opcode byte at X and
// its 32-bit displacement at X+1; a call redirection sets the cursor on the displacement.
// The dormant installers' rows carry row 0; they are the same kinds of change on more modules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class SiteModule : std::uint8_t { D2Client, D2Win, D2Game, D2Common, D2gfx, D2Launch };

enum class SiteChangeKind : std::uint8_t {
    Byte,   // ChangeByte(expected, written)
    Dword,  // ChangeDword(expected, written)
    CallA,  // ChangeCallA(expected, target): the raw relative field must hold `expected`
    CallB,  // ChangeCallB(expectedRoutine, target): the call must reach `expectedRoutine` through an import stub
    CallC,  // ChangeCallC(expected destination, target): the field must lead to the module offset `expected`
    Unchecked,  // ChangeCallAQZ(target): the field is overwritten whatever it holds; `expected` is not read
    Address,    // ChangeDword(expected, address of target): a word of a game table takes a plug-in routine
};

// Routines whose address is known only at run time: the plug-in's entry points that a changed site leads
// to, and the bound game routines that redirected calls expect behind their import stubs (row 4, the
// stash's hooks).
enum class SiteSymbol : std::uint8_t {
    None,
    DrawDamageHook,
    InterfaceLoadHook,
    InterfaceReleaseHook,
    FillAreaHook,
    DrawManaOrb,
    DrawLifeOrb,
    ItemTextStubB,
    ItemTextStubA,
    ValueFloorStub,
    AnimatedImageStub,
    CaptureDamageStub,
    CustomPacketStub,
    StashCommandStub,
    UsePortalItem,
    UseRuneItem,
    UsePortalSkill,
    CheckItemTypeStub,
    SecondRingStub,
    PrintModVersion,
    DrawStashButtons,
    StashButtonDownStub,
    StashButtonUpStub,
    StashWindowEndStub,
    FirstItemOnClient,
    NextItemOnClient,
    SetItemPageCarryStub,
    GetItemPageCarryStub,
    CanPutItemCarryStub,
    StashItemSkipStub,
    AllocPlayerData,
    FreePlayerData,
    ItemOnOtherPageEsiStub,
    ItemOnOtherPageEcxStub,
    EnterGameStub,
    NextItemServerStub,
    NextItemClientStub,
    LoadExtendedDataStubA,
    LoadExtendedDataStubB,
    ReceiveSaveFileChunkStub,
    UploadExtendedFileStub,
    SaveExtendedDataAtPathStub,
    PrepareSaveTransferStub,
    SendSaveChunkStub,
    SavePlayerServerStub,
    SaveItemListCursorOnly,
    ReceiveSaveChunkStub,
    D2Gfx_D2FillArea,          // the value of D2Gfx::D2FillArea
    D2Common_D2CheckItemType,  // the value of D2Common::D2CheckItemType
    D2Common_D2GetFirstInventoryItem,  // the value of D2Common::D2GetFirstInventoryItem
    D2Common_D2SetItemPage,
    D2Common_D2GetItemPage,
    D2Common_D2CanPutItemInInv,
    D2Common_D2GetNextInventoryItem,
    Fog_D2AllocMem,
    Fog_D2FreeMem,
    Fog_D2FogGetSavePath,
};

struct SiteChange {
    int row;                     // row of the hook table; 0 for the dormant installers' sites
    SiteModule module;
    std::uint32_t offset;        // where the cursor is set
    SiteChangeKind kind;
    std::uint32_t expected;      // Byte, Dword, CallA: what the game's code holds there; CallC: the module
                                 // offset the field leads to
    std::uint32_t written;       // Byte, Dword: what is written there
    SiteSymbol target;           // CallA, CallB, CallC, Unchecked: where the changed call or jump leads
    SiteSymbol expectedRoutine;  // CallB: the routine that the import slot must hold
};

using SiteTable = std::span<const SiteChange>;

// The build-time value a game-rule row writes in place of its table value, when it has one
// (dormant/rule_patches.h holds the values).
enum class RuleValue : std::uint8_t {
    Fixed,  // the row's own `written`
    Value10, Value13, Value14, Value16a, Value16b, Value18, Value19a, Value19b, Value19c, Value21,
};

// A row of ApplyGameRulePatches: its group (1 to 23, each behind its own switch) and where its new value
// comes from. `change.written` is the value at load for the rows with a RuleValue.
struct RuleSite {
    int group;
    RuleValue value;
    SiteChange change;
};

constexpr std::string_view SiteModuleFile(SiteModule module)
{
    switch (module) {
    case SiteModule::D2Client: return "D2Client.dll";
    case SiteModule::D2Win: return "D2Win.dll";
    case SiteModule::D2Game: return "D2Game.dll";
    case SiteModule::D2Common: return "D2Common.dll";
    case SiteModule::D2gfx: return "D2gfx.dll";
    case SiteModule::D2Launch: return "D2Launch.dll";
    }
    return "";
}

constexpr std::string_view SiteSymbolName(SiteSymbol symbol)
{
    switch (symbol) {
    case SiteSymbol::None: return "";
    case SiteSymbol::DrawDamageHook: return "DrawDamageHook";
    case SiteSymbol::InterfaceLoadHook: return "InterfaceLoadHook";
    case SiteSymbol::InterfaceReleaseHook: return "InterfaceReleaseHook";
    case SiteSymbol::FillAreaHook: return "FillAreaHook";
    case SiteSymbol::DrawManaOrb: return "DrawManaOrb";
    case SiteSymbol::DrawLifeOrb: return "DrawLifeOrb";
    case SiteSymbol::ItemTextStubB: return "ItemTextStubB";
    case SiteSymbol::ItemTextStubA: return "ItemTextStubA";
    case SiteSymbol::ValueFloorStub: return "ValueFloorStub";
    case SiteSymbol::AnimatedImageStub: return "AnimatedImageStub";
    case SiteSymbol::CaptureDamageStub: return "CaptureDamageStub";
    case SiteSymbol::CustomPacketStub: return "CustomPacketStub";
    case SiteSymbol::StashCommandStub: return "StashCommandStub";
    case SiteSymbol::UsePortalItem: return "UsePortalItem";
    case SiteSymbol::UseRuneItem: return "UseRuneItem";
    case SiteSymbol::UsePortalSkill: return "UsePortalSkill";
    case SiteSymbol::CheckItemTypeStub: return "CheckItemTypeStub";
    case SiteSymbol::SecondRingStub: return "SecondRingStub";
    case SiteSymbol::PrintModVersion: return "PrintModVersion";
    case SiteSymbol::DrawStashButtons: return "DrawStashButtons";
    case SiteSymbol::StashButtonDownStub: return "StashButtonDownStub";
    case SiteSymbol::StashButtonUpStub: return "StashButtonUpStub";
    case SiteSymbol::StashWindowEndStub: return "StashWindowEndStub";
    case SiteSymbol::FirstItemOnClient: return "FirstItemOnClient";
    case SiteSymbol::NextItemOnClient: return "NextItemOnClient";
    case SiteSymbol::D2Gfx_D2FillArea: return "D2Gfx::D2FillArea";
    case SiteSymbol::D2Common_D2CheckItemType: return "D2Common::D2CheckItemType";
    case SiteSymbol::D2Common_D2GetFirstInventoryItem: return "D2Common::D2GetFirstInventoryItem";
    case SiteSymbol::LoadExtendedDataStubA: return "LoadExtendedDataStubA";
    case SiteSymbol::LoadExtendedDataStubB: return "LoadExtendedDataStubB";
    case SiteSymbol::ReceiveSaveFileChunkStub: return "ReceiveSaveFileChunkStub";
    case SiteSymbol::UploadExtendedFileStub: return "UploadExtendedFileStub";
    case SiteSymbol::SaveExtendedDataAtPathStub: return "SaveExtendedDataAtPathStub";
    case SiteSymbol::PrepareSaveTransferStub: return "PrepareSaveTransferStub";
    case SiteSymbol::SendSaveChunkStub: return "SendSaveChunkStub";
    case SiteSymbol::SavePlayerServerStub: return "SavePlayerServerStub";
    case SiteSymbol::SaveItemListCursorOnly: return "SaveItemListCursorOnly";
    case SiteSymbol::ReceiveSaveChunkStub: return "ReceiveSaveChunkStub";
    case SiteSymbol::Fog_D2FogGetSavePath: return "Fog::D2FogGetSavePath";
    case SiteSymbol::SetItemPageCarryStub: return "SetItemPageCarryStub";
    case SiteSymbol::GetItemPageCarryStub: return "GetItemPageCarryStub";
    case SiteSymbol::CanPutItemCarryStub: return "CanPutItemCarryStub";
    case SiteSymbol::StashItemSkipStub: return "StashItemSkipStub";
    case SiteSymbol::AllocPlayerData: return "AllocPlayerData";
    case SiteSymbol::FreePlayerData: return "FreePlayerData";
    case SiteSymbol::ItemOnOtherPageEsiStub: return "ItemOnOtherPageEsiStub";
    case SiteSymbol::ItemOnOtherPageEcxStub: return "ItemOnOtherPageEcxStub";
    case SiteSymbol::EnterGameStub: return "EnterGameStub";
    case SiteSymbol::NextItemServerStub: return "NextItemServerStub";
    case SiteSymbol::NextItemClientStub: return "NextItemClientStub";
    case SiteSymbol::D2Common_D2SetItemPage: return "D2Common::D2SetItemPage";
    case SiteSymbol::D2Common_D2GetItemPage: return "D2Common::D2GetItemPage";
    case SiteSymbol::D2Common_D2CanPutItemInInv: return "D2Common::D2CanPutItemInInv";
    case SiteSymbol::D2Common_D2GetNextInventoryItem: return "D2Common::D2GetNextInventoryItem";
    case SiteSymbol::Fog_D2AllocMem: return "Fog::D2AllocMem";
    case SiteSymbol::Fog_D2FreeMem: return "Fog::D2FreeMem";
    }
    return "";
}

// The tables, in a namespace of their own so that their short row names stay inside it.
namespace sites {
using enum SiteModule;
using enum SiteChangeKind;
using enum SiteSymbol;

// InstallInterfaceHooks: rows 1 to 4.
inline constexpr SiteChange InterfaceHookSites[] = {
    // row module    offset   change expected    written target                expected routine
    {1, D2Client, 0x29295, CallA, 0xFFFFDFF7, 0,    DrawDamageHook,       None},  // call of D2Client+0x27290
    {2, D2Client, 0x27EE2, Byte,  0xC3,       0xE9, None,                 None},  // return -> jump
    {2, D2Client, 0x27EE3, CallA, 0xCCCCCCCC, 0,    InterfaceLoadHook,    None},  // filler -> its displacement
    {3, D2Client, 0x26F8D, Byte,  0xB9,       0xE8, None,                 None},  // mov ecx, 12 -> call
    {3, D2Client, 0x26F8E, CallA, 0x0000000C, 0,    InterfaceReleaseHook, None},
    {4, D2Win,    0x134EF, CallB, 0,          0,    FillAreaHook,         D2Gfx_D2FillArea},
};

// InstallOrbs: rows 5 to 10. Rows 5 to 8 turn a call of D2Client+0xD096 with six 32-bit arguments into
// 83 C4 18 90 90 (add esp, 24; two no-operations): the game's globe sprite draw is skipped and its
// arguments are taken off the stack.
inline constexpr SiteChange OrbSites[] = {
    {5,  D2Client, 0x27340, Byte,  0xE8,       0x83,       None,        None},
    {5,  D2Client, 0x27341, Dword, 0xFFFE5D51, 0x909018C4, None,        None},
    {6,  D2Client, 0x273EE, Byte,  0xE8,       0x83,       None,        None},
    {6,  D2Client, 0x273EF, Dword, 0xFFFE5CA3, 0x909018C4, None,        None},
    {7,  D2Client, 0x27459, Byte,  0xE8,       0x83,       None,        None},
    {7,  D2Client, 0x2745A, Dword, 0xFFFE5C38, 0x909018C4, None,        None},
    {8,  D2Client, 0x27536, Byte,  0xE8,       0x83,       None,        None},
    {8,  D2Client, 0x27537, Dword, 0xFFFE5B5B, 0x909018C4, None,        None},
    {9,  D2Client, 0x2929F, CallA, 0xFFFFE7ED, 0,          DrawManaOrb, None},  // call of D2Client+0x27A90
    {10, D2Client, 0x2929A, CallA, 0xFFFFE932, 0,          DrawLifeOrb, None},  // call of D2Client+0x27BD0
};

// InstallItemRestrictionText: rows 11 and 12, each a push 0x100 (68 00 01 00 00) turned into a call.
inline constexpr SiteChange ItemRestrictionTextSites[] = {
    {11, D2Client, 0x941C0, Byte,  0x68,       0xE8, None,          None},
    {11, D2Client, 0x941C1, CallA, 0x00000100, 0,    ItemTextStubB, None},
    {12, D2Client, 0x92FE3, Byte,  0x68,       0xE8, None,          None},
    {12, D2Client, 0x92FE4, CallA, 0x00000100, 0,    ItemTextStubA, None},
};

// InstallValueFloorPatch (dormant): the game's cmp esi, -100 / jg +5 / mov esi, -100 at D2Client+0xBD929
// becomes a call of ValueFloorStub and five no-operations.
inline constexpr SiteChange ValueFloorSites[] = {
    {0, D2Client, 0xBD929, Byte,  0x83,       0xE8,       None,           None},  // cmp esi, imm8 -> call
    {0, D2Client, 0xBD92A, CallA, 0x057F9CFE, 0,          ValueFloorStub, None},  // FE 9C 7F 05
    {0, D2Client, 0xBD92E, Byte,  0xBE,       0x90,       None,           None},  // mov esi, imm32 -> nop
    {0, D2Client, 0xBD92F, Dword, 0xFFFFFF9C, 0x90909090, None,           None},
};

// InstallAnimatedImage (dormant): one call of D2Client+0xD096 (the game's image draw) redirected.
inline constexpr SiteChange AnimatedImageSites[] = {
    {0, D2Client, 0x6B6B3, CallA, 0xFFFA19DF, 0, AnimatedImageStub, None},
};

// InstallDamageCapture (dormant): the epilogue 5F 5E 5D 5B 59 (pop edi, esi, ebp, ebx, ecx) of the game's
// damage routine at D2Game+0xDE36C becomes a jump to CaptureDamageStub, which carries it out itself.
inline constexpr SiteChange DamageCaptureSites[] = {
    {0, D2Game, 0xDE36C, Byte,  0x5F,       0xE9, None,              None},  // pop edi -> jmp
    {0, D2Game, 0xDE36D, CallA, 0x595B5D5E, 0,    CaptureDamageStub, None},  // 5E 5D 5B 59
};

// InstallCustomPackets (dormant): the client's jump at D2Client+0xAE895 for the message 0x9D is led to
// the custom-message stub, and the server's handler of message 0x3A calls the stash's command stub at
// D2Game+0xCC983 (shr esi, 8 / push edi / mov edi, eax become push edi / call). Both fields are written
// whatever they hold.
inline constexpr SiteChange CustomPacketSites[] = {
    {0, D2Client, 0xAE896, Unchecked, 0,    0,    CustomPacketStub, None},
    {0, D2Game,   0xCC983, Byte,      0xC1, 0x57, None,             None},  // shr esi, 8 -> push edi
    {0, D2Game,   0xCC984, Byte,      0xEE, 0xE8, None,             None},  // -> call
    {0, D2Game,   0xCC985, Unchecked, 0,    0,    StashCommandStub, None},
};

// InstallPlayerDataLoadHooks (dormant): the two load sites of a character, the server's dispatch of a
// client's message and the client's look for its character's file.
inline constexpr SiteChange PlayerDataLoadSites[] = {
    // 8B F0 85 F6 75 16 (mov esi, eax; test esi, esi; jnz +0x16) -> call; nop
    {0, D2Game,   0x5638D, Byte,  0x8B,       0xE8, None,                     None},
    {0, D2Game,   0x5638E, CallA, 0x75F685F0, 0,    LoadExtendedDataStubA,    None},
    {0, D2Game,   0x56392, Byte,  0x16,       0x90, None,                     None},
    // 83 3B 00 74 21 (cmp dword ptr [ebx], 0; je +0x21) -> call
    {0, D2Game,   0x56217, Byte,  0x83,       0xE8, None,                     None},
    {0, D2Game,   0x56218, CallA, 0x2174003B, 0,    LoadExtendedDataStubB,    None},
    // 8B 5D 00 0F B6 45 04 (mov ebx, [ebp]; movzx eax, byte ptr [ebp+4]) -> call; nop; nop
    {0, D2Game,   0xCAF39, Byte,  0x8B,       0xE8, None,                     None},
    {0, D2Game,   0xCAF3A, CallA, 0xB60F005D, 0,    ReceiveSaveFileChunkStub, None},
    {0, D2Game,   0xCAF3E, Byte,  0x45,       0x90, None,                     None},
    {0, D2Game,   0xCAF3F, Byte,  0x04,       0x90, None,                     None},
    // the client's call of Fog::D2FogGetSavePath through its import stub
    {0, D2Client, 0x1457C, CallB, 0,          0,    UploadExtendedFileStub,   Fog_D2FogGetSavePath},
};

// InstallPlayerDataSaveHooks (dormant): the game's save step at D2Game+0x79210 answers 0 at once, the
// character's save writes the extended file, the game's image for the client starts the extended image's
// transfer, the client service sends it, and the item-list writers keep only the cursor item.
inline constexpr SiteChange PlayerDataSaveSites[] = {
    // 83 EC 18 53 55 (sub esp, 0x18; push ebx; push ebp) -> 31 C0 C2 14 00 (xor eax, eax; ret 0x14)
    {0, D2Game,   0x79210, Byte,  0x83,       0x31,       None,                       None},
    {0, D2Game,   0x79211, Dword, 0x555318EC, 0x0014C2C0, None,                       None},
    // the call of Fog::D2FogGetSavePath through its import stub while the character's file is written
    {0, D2Game,   0x53F35, CallB, 0,          0,          SaveExtendedDataAtPathStub, Fog_D2FogGetSavePath},
    // 8B 44 24 04 85 C0 (mov eax, [esp+4]; test eax, eax) -> nop; call
    {0, D2Game,   0x53EAB, Byte,  0x8B,       0x90,       None,                       None},
    {0, D2Game,   0x53EAC, Byte,  0x44,       0xE8,       None,                       None},
    {0, D2Game,   0x53EAD, CallA, 0xC0850424, 0,          PrepareSaveTransferStub,    None},
    // 8B 8E 7C 01 00 00 (mov ecx, [esi+0x17C]) -> nop; call
    {0, D2Game,   0x2D173, Byte,  0x8B,       0x90,       None,                       None},
    {0, D2Game,   0x2D174, Byte,  0x8E,       0xE8,       None,                       None},
    {0, D2Game,   0x2D175, CallA, 0x0000017C, 0,          SendSaveChunkStub,          None},
    // the call of D2Game::D2SavePlayerServer (D2Game+0x7C930)
    {0, D2Game,   0x543B3, CallC, 0x7C930,    0,          SavePlayerServerStub,       None},
    // the two calls of the item-list writer D2Game::VD2SaveUnitToStream (D2Game+0x537D0)
    {0, D2Game,   0x53BA4, CallC, 0x537D0,    0,          SaveItemListCursorOnly,     None},
    {0, D2Game,   0xEC230, CallC, 0x537D0,    0,          SaveItemListCursorOnly,     None},
    // 0F B6 44 24 0C (movzx eax, byte ptr [esp+0x0C]) -> call
    {0, D2Client, 0x43946, Byte,  0x0F,       0xE8,       None,                       None},
    {0, D2Client, 0x43947, CallA, 0x0C2444B6, 0,          ReceiveSaveChunkStub,       None},
};

// InstallStashInterface (dormant, a step of InstallMultiPageStash): the stash window's button drawing, its
// press and release clicks, the end of one of its routines (81 C4 04 01 00 00, add esp, 0x104, becomes a
// jump to a stub that clears the pressed buttons and ends the routine itself) and the client's item walk.
inline constexpr SiteChange StashInterfaceSites[] = {
    {0, D2Client, 0x99A56, CallC, 0x509C0,    0,    DrawStashButtons,    None},  // D2LoadBuySelBtn
    {0, D2Client, 0x9B8A6, CallC, 0x70740,    0,    StashButtonDownStub, None},  // D2ClickOnStashButton
    {0, D2Client, 0x9B6D9, CallC, 0x70740,    0,    StashButtonUpStub,   None},  // D2ClickOnStashButton
    {0, D2Client, 0x8CC3A, Byte,  0x81,       0xE9, None,                None},  // add esp, imm32 -> jmp
    {0, D2Client, 0x8CC3B, CallA, 0x000104C4, 0,    StashWindowEndStub,  None},  // C4 04 01 00
    {0, D2Client, 0x8CC3F, Byte,  0x00,       0x90, None,                None},
    {0, D2Client, 0x8D434, CallB, 0,          0,    FirstItemOnClient,   D2Common_D2GetFirstInventoryItem},
    {0, D2Client, 0x8D4CB, CallB, 0,          0,    NextItemOnClient,    D2Common_D2GetNextInventoryItem},
};

// InstallCarryOneHooks (dormant, run by InstallMultiPageStash last): three of the game server's item-move
// calls reach the carry-one rule first, and the code at D2Game+0xD211B passes over stash items. There
// mov esi, [esp+0x0C] / test esi, esi (8B 74 24 0C 85 F6) becomes a call of StashItemSkipStub and a nop.
inline constexpr SiteChange CarryOneSites[] = {
    // row module  offset   change expected    written target                expected routine
    {0, D2Game, 0xCF1E3, CallB, 0,          0,    SetItemPageCarryStub, D2Common_D2SetItemPage},
    {0, D2Game, 0xD10C8, CallB, 0,          0,    GetItemPageCarryStub, D2Common_D2GetItemPage},
    {0, D2Game, 0xD7B75, CallB, 0,          0,    CanPutItemCarryStub,  D2Common_D2CanPutItemInInv},
    {0, D2Game, 0xD211B, Byte,  0x8B,       0xE8, None,                 None},  // mov esi, [esp+0x0C] -> call
    {0, D2Game, 0xD211C, CallA, 0x850C2474, 0,    StashItemSkipStub,    None},  // 74 24 0C 85
    {0, D2Game, 0xD2120, Byte,  0xF6,       0x90, None,                 None},  // the rest of test esi, esi -> nop
};

// InstallStashDataHooks (dormant, run by InstallMultiPageStash after the interface step): room for the
// stash's extension of the player data and its release, the page switch before the game acts on a stash
// item, the entry into a game, the game's release walks over a unit's items, and one byte of D2Common.
// The three changed instruction runs are 5 bytes each: mov edx, [esp+0x18] / push edx (8B 54 24 18 52)
// and the epilogue pop edi / pop esi / pop ebp / xor eax, eax (5F 5E 5D 33 C0) become calls.
inline constexpr SiteChange StashDataSites[] = {
    // row module    offset   change expected    written target                  expected routine
    {0, D2Common, 0x309BE, CallB, 0,          0,    AllocPlayerData,        Fog_D2AllocMem},
    {0, D2Common, 0x3093D, CallB, 0,          0,    FreePlayerData,         Fog_D2FreeMem},
    {0, D2Game,   0x9BB91, Byte,  0x8B,       0xE8, None,                   None},
    {0, D2Game,   0x9BB92, CallA, 0x52182454, 0,    ItemOnOtherPageEsiStub, None},  // 54 24 18 52
    {0, D2Game,   0x9BBF1, Byte,  0x8B,       0xE8, None,                   None},
    {0, D2Game,   0x9BBF2, CallA, 0x52182454, 0,    ItemOnOtherPageEcxStub, None},
    {0, D2Game,   0x4BF12, Byte,  0x5F,       0xE8, None,                   None},  // pop edi -> call
    {0, D2Game,   0x4BF13, CallA, 0xC0335D5E, 0,    EnterGameStub,          None},  // 5E 5D 33 C0
    {0, D2Game,   0xE1162, CallB, 0,          0,    NextItemServerStub,     D2Common_D2GetNextInventoryItem},
    {0, D2Client, 0xA5C94, CallB, 0,          0,    NextItemClientStub,     D2Common_D2GetNextInventoryItem},
    {0, D2Common, 0x21B23, Byte,  0x0D,       0x07, None,                   None},
};

// ApplyGameRulePatches (dormant): groups 1 to 23 in order. A row of several bytes is one change per byte
// from the row's offset on; a 32-bit word is one Dword change.
constexpr RuleSite Rule(int group, SiteModule module, std::uint32_t offset, SiteChangeKind kind,
                        std::uint32_t expected, std::uint32_t written, RuleValue value = RuleValue::Fixed)
{
    return {group, value, {0, module, offset, kind, expected, written, None, None}};
}
inline constexpr RuleSite GameRuleRows[] = {
    Rule(1,  D2Client, 0x9425C,  Byte,  0x03,       0x09),
    Rule(2,  D2Client, 0x4A3A6,  Byte,  0x04,       0x03),
    Rule(3,  D2Common, 0x37D54,  Byte,  0x8B,       0x90),  // 8B 40 1C
    Rule(3,  D2Common, 0x37D55,  Byte,  0x40,       0x90),
    Rule(3,  D2Common, 0x37D56,  Byte,  0x1C,       0x90),
    Rule(3,  D2Game,   0xBE7E,   Byte,  0x8B,       0x90),  // 8B 8F 58 01 00 00
    Rule(3,  D2Game,   0xBE7F,   Byte,  0x8F,       0x90),
    Rule(3,  D2Game,   0xBE80,   Byte,  0x58,       0x90),
    Rule(3,  D2Game,   0xBE81,   Byte,  0x01,       0x90),
    Rule(3,  D2Game,   0xBE82,   Byte,  0x00,       0x90),
    Rule(3,  D2Game,   0xBE83,   Byte,  0x00,       0x90),
    Rule(4,  D2Client, 0x93FA0,  Byte,  0x75,       0x90),  // 75 34
    Rule(4,  D2Client, 0x93FA1,  Byte,  0x34,       0x90),
    Rule(5,  D2Common, 0x26BC1,  Byte,  0x04,       0x05),  // 04 7C -> 05 75
    Rule(5,  D2Common, 0x26BC2,  Byte,  0x7C,       0x75),
    Rule(6,  D2Common, 0x2E9C1,  Dword, 0x002625A0, 0x00989680),  // 2500000 -> 10000000
    Rule(7,  D2Common, 0x3194A,  Dword, 0x00002710, 0x00030D40),  // 10000 -> 200000
    Rule(7,  D2Common, 0x3195E,  Dword, 0x00002710, 0x00030D40),
    Rule(7,  D2Common, 0x3198E,  Dword, 0x00002710, 0x00030D40),
    Rule(8,  D2Client, 0x94009,  Byte,  0x75,       0x90),  // 75 13
    Rule(8,  D2Client, 0x9400A,  Byte,  0x13,       0x90),
    Rule(9,  D2gfx,    0x85BF,   Byte,  0x74,       0xEB),
    Rule(10, D2Common, 0x4FD7B,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(10, D2Common, 0x4FD7F,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(10, D2Client, 0x55986,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(10, D2Client, 0x5598A,  Byte,  0x03,       0x3F, RuleValue::Value10),
    Rule(11, D2Game,   0x383A4,  Dword, 0x53F18B57, 0x90909090),
    Rule(11, D2Game,   0x383A8,  Byte,  0xE8,       0x90),
    Rule(11, D2Game,   0x383A9,  Dword, 0xFFFFFDD3, 0x90909090),
    Rule(12, D2Game,   0x5AE67,  Byte,  0x0F,       0x90),  // 0F 85, then its displacement
    Rule(12, D2Game,   0x5AE68,  Byte,  0x85,       0x90),
    Rule(12, D2Game,   0x5AE69,  Dword, 0x000000BF, 0x90909090),
    Rule(13, D2Game,   0x102B6C, Dword, 0xFFFFFFFF, 0, RuleValue::Value13),
    Rule(14, D2Game,   0x102ABC, Dword, 0xFFFFFFFF, 0, RuleValue::Value14),
    Rule(15, D2Game,   0xDB3E0,  Dword, 0x7C64FE83, 0xEB909090),
    Rule(16, D2Game,   0x102C20, Dword, 0xFFFFFFFF, 0, RuleValue::Value16a),
    Rule(16, D2Game,   0x102C24, Dword, 0xFFFFFFFF, 0, RuleValue::Value16b),
    Rule(17, D2Game,   0x102C28, Dword, 0,          2),
    Rule(18, D2Game,   0xDB4AF,  Dword, 0x00000032, 0, RuleValue::Value18),
    Rule(19, D2Game,   0x653D3,  Byte,  0x01,       0, RuleValue::Value19a),
    Rule(19, D2Game,   0xD9E9B,  Byte,  0x01,       0, RuleValue::Value19b),
    Rule(19, D2Game,   0xBA742,  Byte,  0x02,       0, RuleValue::Value19c),
    Rule(20, D2Game,   0xA16BE,  Byte,  0x4D,       0x90),
    Rule(21, D2Game,   0xBE615,  Byte,  0x0E,       0, RuleValue::Value21),
    Rule(22, D2Game,   0xDAFCA,  Byte,  0x3D,       0x90),  // 3D 00 19 00 00 77 53
    Rule(22, D2Game,   0xDAFCB,  Byte,  0x00,       0x90),
    Rule(22, D2Game,   0xDAFCC,  Byte,  0x19,       0x90),
    Rule(22, D2Game,   0xDAFCD,  Byte,  0x00,       0x90),
    Rule(22, D2Game,   0xDAFCE,  Byte,  0x00,       0x90),
    Rule(22, D2Game,   0xDAFCF,  Byte,  0x77,       0x90),
    Rule(22, D2Game,   0xDAFD0,  Byte,  0x53,       0x90),
    Rule(23, D2Game,   0x6750A,  Byte,  0x0F,       0x90),  // 0F 85 C5 01 00 00
    Rule(23, D2Game,   0x6750B,  Byte,  0x85,       0x90),
    Rule(23, D2Game,   0x6750C,  Byte,  0xC5,       0x90),
    Rule(23, D2Game,   0x6750D,  Byte,  0x01,       0x90),
    Rule(23, D2Game,   0x6750E,  Byte,  0x00,       0x90),
    Rule(23, D2Game,   0x6750F,  Byte,  0x00,       0x90),
};
// The build's group switches (index 0 is group 1): the groups ApplyGameRulePatches writes unless a mod
// maker changes RulePatchGroups before it runs.
inline constexpr std::array<std::int32_t, 23> RuleGroupSwitches = {
    0, 0, 1, 1, 0, 1, 1, 1, 1, 1,  // groups 1 to 10
    0, 1, 0, 0, 0, 0, 0, 0, 0, 1,  // 11 to 20
    0, 1, 1,                       // 21 to 23
};
constexpr bool RuleGroupOn(const RuleSite& row)
{
    return row.group >= 1 && row.group <= 23 && RuleGroupSwitches[row.group - 1] != 0;
}
constexpr std::size_t SwitchedOnRuleRows()
{
    std::size_t count = 0;
    for (const RuleSite& row : GameRuleRows) count += RuleGroupOn(row) ? 1 : 0;
    return count;
}
// The rows of the switched-on groups as plain changes, for the checker: a switched-off group's bytes are
// never written, so a mod that changed them is no difference.
constexpr auto ChangesOfRules()
{
    std::array<SiteChange, SwitchedOnRuleRows()> changes{};
    std::size_t next = 0;
    for (const RuleSite& row : GameRuleRows)
        if (RuleGroupOn(row)) changes[next++] = row.change;
    return changes;
}
inline constexpr auto GameRuleSites = ChangesOfRules();

// ApplyClientBytePatches (dormant): single bytes of D2Client, in table order. The installer takes D2Client's
// load address from the system rather than from its binding.
constexpr SiteChange ClientByte(std::uint32_t offset, std::uint8_t expected, std::uint8_t written)
{
    return {0, D2Client, offset, Byte, expected, written, None, None};
}
inline constexpr SiteChange ClientByteSites[] = {
    ClientByte(0x8B6C8, 0xBC, 0x7C), ClientByte(0x8B6CA, 0x39, 0xCD), ClientByte(0x8B6CB, 0xFE, 0x90),
    ClientByte(0x8B6CC, 0xFF, 0x90), ClientByte(0x8B6CD, 0xFF, 0x90), ClientByte(0x8B6D3, 0x8C, 0x4C),
    ClientByte(0x8B6D5, 0x4A, 0xDD), ClientByte(0x8B6D6, 0xFE, 0x90), ClientByte(0x8B6D7, 0xFF, 0x90),
    ClientByte(0x8B6D8, 0xFF, 0x90), ClientByte(0x8D170, 0x98, 0x58), ClientByte(0x8D171, 0x48, 0xD8),
    ClientByte(0x8D172, 0xFE, 0x90), ClientByte(0x8D173, 0xFF, 0x90), ClientByte(0x8D174, 0xFF, 0x90),
    ClientByte(0x8D176, 0xA8, 0x68), ClientByte(0x8D177, 0x4A, 0xDC), ClientByte(0x8D178, 0xFE, 0x90),
    ClientByte(0x8D179, 0xFF, 0x90), ClientByte(0x8D17A, 0xFF, 0x90), ClientByte(0x8D1B9, 0x88, 0x48),
    ClientByte(0x8D1BA, 0x4A, 0xDC), ClientByte(0x8D1BB, 0xFE, 0x90), ClientByte(0x8D1BC, 0xFF, 0x90),
    ClientByte(0x8D1BD, 0xFF, 0x90), ClientByte(0x8D1F2, 0x05, 0x83), ClientByte(0x8D1F3, 0x36, 0xC0),
    ClientByte(0x8D1F4, 0xFE, 0xC6), ClientByte(0x8D1F5, 0xFF, 0x90), ClientByte(0x8D1F6, 0xFF, 0x90),
    ClientByte(0x99A12, 0x94, 0x54), ClientByte(0x99A14, 0x61, 0xEB), ClientByte(0x99A15, 0xFE, 0x90),
    ClientByte(0x99A16, 0xFF, 0x90), ClientByte(0x99A17, 0xFF, 0x90), ClientByte(0x8BED7, 0xC0, 0xEB),
    ClientByte(0x99A84, 0x10, 0x11), ClientByte(0x8CD59, 0xC0, 0xEB), ClientByte(0x9A70A, 0xC0, 0xEB),
    ClientByte(0x9A716, 0x2E, 0x32), ClientByte(0x93845, 0xA0, 0xCB), ClientByte(0x9384D, 0xC0, 0xEB),
    ClientByte(0x8BDBD, 0xA0, 0xCB), ClientByte(0x8BDC5, 0xC0, 0xEB), ClientByte(0x93857, 0x9D, 0xC8),
    ClientByte(0x8D126, 0xBB, 0xE5), ClientByte(0x8D11A, 0x13, 0x08), ClientByte(0x8D3F3, 0xA9, 0xD3),
    ClientByte(0x8D3FB, 0xBB, 0xE5), ClientByte(0x8D40D, 0x13, 0x08), ClientByte(0x8D416, 0x27, 0x1C),
    ClientByte(0x9389E, 0xBB, 0xE5), ClientByte(0x93895, 0x13, 0x08), ClientByte(0x938FA, 0xA7, 0xD0),
    ClientByte(0x8D117, 0xB8, 0xE2), ClientByte(0x8D106, 0x2C, 0x23), ClientByte(0x9963C, 0xBF, 0xC1),
    ClientByte(0x99648, 0x13, 0x12), ClientByte(0x8B679, 0x9C, 0xA1), ClientByte(0x8B681, 0xC4, 0xC1),
    ClientByte(0x99758, 0x9C, 0x9E),
};
static_assert(std::size(ClientByteSites) == 61);

// InstallItemTypeRules (dormant): the item-type tests of D2Game and D2Client reach CheckItemTypeStub, the
// body-location load (movzx ecx, byte [esp+0x13]: 0F B6 4C 24 13) becomes a call of SecondRingStub, and the
// jumps behind both tests are taken out. D2Common+0x37D54 and D2Game+0xBE7E are group 3's bytes.
inline constexpr SiteChange ItemTypeRuleSites[] = {
    {0, D2Game,   0xD064F, CallB, 0,          0,    CheckItemTypeStub, D2Common_D2CheckItemType},
    {0, D2Game,   0xCFC33, Byte,  0x0F,       0xE8, None,              None},
    {0, D2Game,   0xCFC34, CallA, 0x13244CB6, 0,    SecondRingStub,    None},
    {0, D2Client, 0x8C7C3, CallB, 0,          0,    CheckItemTypeStub, D2Common_D2CheckItemType},
    {0, D2Common, 0x37D54, Byte,  0x8B,       0x90, None,              None},
    {0, D2Common, 0x37D55, Byte,  0x40,       0x90, None,              None},
    {0, D2Common, 0x37D56, Byte,  0x1C,       0x90, None,              None},
    {0, D2Game,   0xBE7E,  Byte,  0x8B,       0x90, None,              None},
    {0, D2Game,   0xBE7F,  Byte,  0x8F,       0x90, None,              None},
    {0, D2Game,   0xBE80,  Byte,  0x58,       0x90, None,              None},
    {0, D2Game,   0xBE81,  Byte,  0x01,       0x90, None,              None},
    {0, D2Game,   0xBE82,  Byte,  0x00,       0x90, None,              None},
    {0, D2Game,   0xBE83,  Byte,  0x00,       0x90, None,              None},
    {0, D2Game,   0xD0655, Byte,  0x74,       0x90, None,              None},  // jz +5 behind the test
    {0, D2Game,   0xD0656, Byte,  0x05,       0x90, None,              None},
    {0, D2Client, 0x5BEBD, Byte,  0x85,       0x45, None,              None},  // 85 ED -> 45 90
    {0, D2Client, 0x5BEBE, Byte,  0xED,       0x90, None,              None},
    {0, D2Client, 0x8C7C9, Byte,  0x74,       0x90, None,              None},  // jz +7 behind the test
    {0, D2Client, 0x8C7CA, Byte,  0x07,       0x90, None,              None},
};

// InstallLaunchInfo (dormant): the launch screen's call of its version-line print (D2Launch+0x98CE)
// reaches PrintModVersion.
inline constexpr SiteChange LaunchInfoSites[] = {
    {0, D2Launch, 0x1813B, CallA, 0xFFFF178F, 0, PrintModVersion, None},
};

// InstallItemUseHandlers (dormant): empty words of D2Game's server function tables take the handlers'
// addresses. The item spell table holds 8-byte entries from +0x10723C, one per spell number; with the
// item-use slot at 12 the portal item takes entry 12's first word and rune stacking entry 13's (+0x1072A4,
// fixed). The skill function table's 32-bit words start at +0x1074A8; with the skill slot at 0 the portal
// skill has no word, so its row is built only for another slot (ItemUseSkillSite).
inline constexpr std::uint32_t ItemSpellTable = 0x10723C;
inline constexpr std::uint32_t ItemSpellEntrySize = 8;
inline constexpr std::uint32_t SkillFunctionTable = 0x1074A8;
inline constexpr std::uint32_t ItemUseSlotAtLoad = 12;
inline constexpr SiteChange ItemUseHandlerSites[] = {
    {0, D2Game, ItemSpellTable + ItemSpellEntrySize * ItemUseSlotAtLoad, Address, 0, 0, UsePortalItem, None},
    {0, D2Game, 0x1072A4, Address, 0, 0, UseRuneItem, None},  // entry 13, whatever the slot
};
// The portal skill's word for skill slot s (never written with the slot at 0).
constexpr SiteChange ItemUseSkillSite(std::uint32_t slot)
{
    return {0, D2Game, SkillFunctionTable + 4 * slot, Address, 0, 0, UsePortalSkill, None};
}

}  // namespace sites
