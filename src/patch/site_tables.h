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
    D2Gfx_D2FillArea,  // the value of D2Gfx::D2FillArea
    D2Common_D2SetItemPage,
    D2Common_D2GetItemPage,
    D2Common_D2CanPutItemInInv,
    D2Common_D2GetNextInventoryItem,
    Fog_D2AllocMem,
    Fog_D2FreeMem,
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
    case SiteSymbol::D2Gfx_D2FillArea: return "D2Gfx::D2FillArea";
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

}  // namespace sites
