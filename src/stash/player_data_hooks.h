#pragma once
// The hooks that tie a character's extended save file to the game's own load and save of it, and that
// carry save images between client and server.
#include <windows.h>

#include "host/game_types.h"

// Load side: the two load sites, the server's receipt of uploads, the client's upload point.
void InstallPlayerDataLoadHooks();
// Save side: the game's save step disabled, the two save sites, the download's preparation and its chunks,
// the two item-list writers, the client's receipt of downloads; then the download's id.
void InstallPlayerDataSaveHooks();
// Loaded into a running game: the save-path site alone, so that no character's items are parted from it.
void InstallLateSaveGuard();

// A character's extended data read and decoded at either load site: 0 loaded (or nothing to load, with
// the game flag clear), non-zero to fail the game's load of the character.
extern "C" DWORD __cdecl LoadExtendedDataA(UnitAny* ptChar);
extern "C" DWORD __cdecl LoadExtendedDataB(UnitAny* ptChar);
// The save-path site: the folder's length the game goes on with; one more, after a mark no file name holds,
// when the character's save is refused (character_save.h).
extern "C" DWORD __cdecl SaveExtendedDataAtPath(UnitAny* ptChar, char* path, DWORD folderLength);

// The entry stubs (player_data_stubs.S); only their addresses are used from C++.
extern "C" {
void LoadExtendedDataStubA();       // D2Game+0x5638D
void LoadExtendedDataStubB();       // D2Game+0x56217
void ReceiveSaveFileChunkStub();    // D2Game+0xCAF39
void UploadExtendedFileStub();      // D2Client+0x1457C
void SaveExtendedDataAtPathStub();  // D2Game+0x53F35
void PrepareSaveTransferStub();     // D2Game+0x53EAB
void SendSaveChunkStub();           // D2Game+0x2D173
void SavePlayerServerStub();        // D2Game+0x543B3
void ReceiveSaveChunkStub();        // D2Client+0x43946
}
