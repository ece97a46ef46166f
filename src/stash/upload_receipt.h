#pragma once
// The client's upload of its local extended save file and the server's receipt of it: chunks of at most
// 254 file bytes in message 0x6C, gathered per client into a record of process-wide memory. A client's
// chunks are hostile input: every bound is checked, a refusal is a load-log line and restarts that
// client's record, and what one client can make the server hold is capped per file kind.
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

constexpr BYTE SaveFileUploadId = 0x6C;
constexpr BYTE SaveFileUploadDispatchId = SaveFileUploadId + 10;  // 0x76: what the game dispatches instead
constexpr DWORD SaveChunkMost = 254;          // file bytes in one chunk (its length byte holds n + 1)
constexpr DWORD SaveChunkHeader = 7;          // id, length, size word, kind
// Where an upload chunk's fields are: its id at 0, then these; its file bytes from SaveChunkHeader.
constexpr std::size_t UploadChunkLength = 1;  // BYTE: n + 1
constexpr std::size_t UploadChunkSize = 2;    // DWORD: the file's size, bit 31 set
constexpr std::size_t UploadChunkKind = 6;    // BYTE: SaveFileExtended or SaveFileShared
constexpr DWORD SaveChunkSizeFlag = 0x80000000;
constexpr BYTE SaveFileExtended = 0;
constexpr BYTE SaveFileShared = 1;
// The largest file announced that is received, per client and file kind: the largest extended or shared
// file the server reads back (ExtendedFileMaxSize, 32 MiB), which the rows' caps keep a save within
// (stash/page_cap.h): the personal row's 300 pages of 40 items of 800 bytes, the shared row's pages without items.
// Buffers grow with the bytes that arrive, so a client holds only what it really sent.
constexpr DWORD SaveUploadSizeCap = 0x2000000;
// What all clients' records hold together, at most. A client whose character leaves takes its record with
// it; one that never loads a character, or leaves before, keeps its record, so clients coming and going would
// otherwise make the server hold more with each. Room for one client's two files at the cap while one of its
// buffers grows; past it the records fed longest ago are dropped.
constexpr DWORD SaveUploadsHeldCap = 3 * SaveUploadSizeCap;
// The most clients' records at once, whatever their size: past it the record fed longest ago is dropped.
// A server's games hold far fewer clients uploading at one time.
constexpr DWORD SaveUploadRecordsCap = 1024;

struct ReceivedSaveFiles {
    DWORD clientId;
    DWORD extendedSize;      // announced size (0 until its first chunk)
    DWORD extendedReceived;
    BYTE* extendedData;
    DWORD sharedSize;
    DWORD sharedReceived;
    BYTE* sharedData;
    ReceivedSaveFiles* previous;
    ReceivedSaveFiles* next;
    BYTE complete;
    DWORD extendedCapacity;  // bytes allocated for each buffer, at most its announced size
    DWORD sharedCapacity;
};

// Server: message is what the client sent, at least SaveChunkHeader + 255 bytes readable. Returns the id
// the game dispatches: the message's own for every message but an upload, 0x76 for an upload chunk, 0 for
// an upload of an unknown kind.
extern "C" DWORD __cdecl ReceiveSaveFileChunk(DWORD clientId, const BYTE* message);
// Unlinks and frees a record with its buffers.
void FreeReceivedSaveFiles(ReceivedSaveFiles* record);
// Every record (the server ends, or a test starts afresh).
void FreeAllReceivedSaveFiles();
ReceivedSaveFiles* FindReceivedSaveFiles(DWORD clientId);  // constant time
// The client's record, if any: its character leaves the game.
void ForgetReceivedSaveFilesOf(DWORD clientId);
// The client whose character's player data this is, noted when the game loads the character (its client
// is read then, while the game surely holds it), and forgotten with its record when the player data is
// released: the character leaves the game and its client with it.
void NoteCharacterClient(const void* playerData, DWORD clientId);
void ForgetCharacterClient(const void* playerData);
// Bytes the records hold (records and buffers), for the caps' proof and the benchmark.
DWORD ReceivedSaveFilesMemory();
DWORD ReceivedSaveFilesCount();

// Called with a client's whole extended file when its upload completes, just before the record is freed
// (or kept, holding a whole shared file, for the character's load); nothing by default.
extern void (*OnSaveFileUploaded)(DWORD clientId, const BYTE* data, DWORD size);

// Client: the chunks of one file to the server, in file order. A file of 0 bytes, or above the cap,
// sends nothing.
void SendSaveFileToServer(const BYTE* data, DWORD size, BYTE kind);
// Client, at D2Client+0x1457C in place of the game's Fog::D2FogGetSavePath: the game's call, then the
// upload of the folder's shared file of the character's kind, under its lock (client_shared_file.h), and of
// the character's local extended file (or the empty image). Answers what the game's call did.
extern "C" DWORD __fastcall UploadExtendedFile(char* buffer, DWORD size, const char* name);
