#pragma once
// Sites of InstallPlayerDataLoadHooks, InstallPlayerDataSaveHooks, as plain data for the installer and
// velmora-check.
#include "patch/site_change.h"

// The plug-in routines the sites lead to.
#define PLAYER_DATA_SITE_TARGETS(X) X(LoadExtendedDataStubA) X(LoadExtendedDataStubB) \
    X(ReceiveSaveFileChunkStub) X(UploadExtendedFileStub) X(SaveExtendedDataAtPathStub) \
    X(PrepareSaveTransferStub) X(SendSaveChunkStub) X(SavePlayerServerStub) X(SaveItemListCursorOnly) \
    X(ReceiveSaveChunkStub)
// The bound game routines the import calls must reach.
#define PLAYER_DATA_SITE_ROUTINES(X) X(Fog, D2FogGetSavePath)

namespace player_data_sites {
using enum SiteModule;
using enum SiteChangeKind;
enum Target : std::uint8_t { PLAYER_DATA_SITE_TARGETS(SITE_TARGET_ENUMERATOR) };
inline constexpr std::string_view TargetNames[] = {PLAYER_DATA_SITE_TARGETS(SITE_TARGET_NAME)};
enum Routine : std::uint8_t { PLAYER_DATA_SITE_ROUTINES(SITE_ROUTINE_ENUMERATOR) };
inline constexpr std::string_view RoutineNames[] = {PLAYER_DATA_SITE_ROUTINES(SITE_ROUTINE_NAME)};

// InstallPlayerDataLoadHooks (dormant): the two load sites of a character, the server's dispatch of a
// client's message and the client's look for its character's file.
inline constexpr SiteChange LoadChanges[] = {
    // 8B F0 85 F6 75 16 (mov esi, eax; test esi, esi; jnz +0x16) -> call; nop
    {D2Game,   0x5638D, Byte,       0x8B,       0xE8},
    {D2Game,   0x5638E, Call,       0x75F685F0, 0,    LoadExtendedDataStubA},
    {D2Game,   0x56392, Byte,       0x16,       0x90},
    // 83 3B 00 74 21 (cmp dword ptr [ebx], 0; je +0x21) -> call
    {D2Game,   0x56217, Byte,       0x83,       0xE8},
    {D2Game,   0x56218, Call,       0x2174003B, 0,    LoadExtendedDataStubB},
    // 8B 5D 00 0F B6 45 04 (mov ebx, [ebp]; movzx eax, byte ptr [ebp+4]) -> call; nop; nop
    {D2Game,   0xCAF39, Byte,       0x8B,       0xE8},
    {D2Game,   0xCAF3A, Call,       0xB60F005D, 0,    ReceiveSaveFileChunkStub},
    {D2Game,   0xCAF3E, Byte,       0x45,       0x90},
    {D2Game,   0xCAF3F, Byte,       0x04,       0x90},
    // the client's call of Fog::D2FogGetSavePath through its import stub
    {D2Client, 0x1457C, ImportCall, 0,          0,    UploadExtendedFileStub,   Fog_D2FogGetSavePath},
};
inline constexpr SiteTable LoadTable{LoadChanges, TargetNames, RoutineNames};

// InstallPlayerDataSaveHooks (dormant): the game's save step at D2Game+0x79210 answers 0 at once, the
// character's save writes the extended file, the game's image for the client starts the extended image's
// transfer, the client service sends it, and the item-list writers keep only the cursor item.
inline constexpr SiteChange SaveChanges[] = {
    // 83 EC 18 53 55 (sub esp, 0x18; push ebx; push ebp) -> 31 C0 C2 14 00 (xor eax, eax; ret 0x14)
    {D2Game,   0x79210, Byte,       0x83,       0x31},
    {D2Game,   0x79211, Dword,      0x555318EC, 0x0014C2C0},
    // the call of Fog::D2FogGetSavePath through its import stub while the character's file is written
    {D2Game,   0x53F35, ImportCall, 0,          0,          SaveExtendedDataAtPathStub, Fog_D2FogGetSavePath},
    // 8B 44 24 04 85 C0 (mov eax, [esp+4]; test eax, eax) -> nop; call
    {D2Game,   0x53EAB, Byte,       0x8B,       0x90},
    {D2Game,   0x53EAC, Byte,       0x44,       0xE8},
    {D2Game,   0x53EAD, Call,       0xC0850424, 0,          PrepareSaveTransferStub},
    // 8B 8E 7C 01 00 00 (mov ecx, [esi+0x17C]) -> nop; call
    {D2Game,   0x2D173, Byte,       0x8B,       0x90},
    {D2Game,   0x2D174, Byte,       0x8E,       0xE8},
    {D2Game,   0x2D175, Call,       0x0000017C, 0,          SendSaveChunkStub},
    // the call of D2Game::D2SavePlayerServer (D2Game+0x7C930)
    {D2Game,   0x543B3, CallTo,     0x7C930,    0,          SavePlayerServerStub},
    // the two calls of the item-list writer D2Game::VD2SaveUnitToStream (D2Game+0x537D0)
    {D2Game,   0x53BA4, CallTo,     0x537D0,    0,          SaveItemListCursorOnly},
    {D2Game,   0xEC230, CallTo,     0x537D0,    0,          SaveItemListCursorOnly},
    // 0F B6 44 24 0C (movzx eax, byte ptr [esp+0x0C]) -> call
    {D2Client, 0x43946, Byte,       0x0F,       0xE8},
    {D2Client, 0x43947, Call,       0x0C2444B6, 0,          ReceiveSaveChunkStub},
};
inline constexpr SiteTable SaveTable{SaveChanges, TargetNames, RoutineNames};

// InstallLateSaveGuard: a stash loaded into a running game changes only the save-path call, to refuse the
// game's save of a character whose items are in its extended file (the same change as SaveChanges').
inline constexpr SiteChange LateSaveGuardChanges[] = {
    {D2Game,   0x53F35, ImportCall, 0,          0,          SaveExtendedDataAtPathStub, Fog_D2FogGetSavePath},
};

}  // namespace player_data_sites
