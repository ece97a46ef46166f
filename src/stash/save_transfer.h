#pragma once
// The server's download of a character's extended save image to its client: prepared when the game sends
// the client its save image, then one chunk of at most 254 bytes per service call of that client, and the
// client's receipt of the chunks. Records and images are process-wide memory, so a transfer outlives the
// game that started it; a finished transfer frees its record.
#include <windows.h>

#include <cstddef>

#include "host/game_types.h"

constexpr BYTE SaveFileDownloadBase = 0xB2;
// The download's message id: SaveFileDownloadBase until the save installer sets it to the base plus 1.
extern BYTE SaveFileDownloadId;
constexpr DWORD SaveDownloadHeader = 8;  // id, length, first chunk, size word, kind
// Where a download chunk's fields are: its id at 0, then these; its file bytes from SaveDownloadHeader.
constexpr std::size_t DownloadChunkLength = 1;  // BYTE: n + 1
constexpr std::size_t DownloadChunkFirst = 2;   // BYTE: 1 on the first chunk of a new image
constexpr std::size_t DownloadChunkSize = 3;    // DWORD: the file's size, bit 31 set
constexpr std::size_t DownloadChunkKind = 7;    // BYTE: SaveFileExtended or SaveFileShared

struct SaveTransfer {
    SaveTransfer* previous;  // the transfers' list, started last first
    SaveTransfer* next;
    DWORD clientId;       // the first word of the client's NetClient
    DWORD extendedSize;   // bytes of the image to send in this transfer (0 when none)
    DWORD extendedSent;
    BYTE* extendedData;
    DWORD sharedSize;     // a guest's shared row for its client's own file (0 when none)
    DWORD sharedSent;
    BYTE* sharedData;
    BYTE firstChunk;      // 1 until the first chunk has gone
    const void* owner;    // the player data of the character whose image it is
};

// The character's image (null: built now) becomes its client's transfer, replacing one under way; the
// transfer owns the image from then on. The server's site at D2Game+0x53EAB reaches it through the save's
// gate, PrepareSaveTransfer (character_save.h).
void StartSaveTransfer(UnitAny* ptChar, BYTE* image, DWORD length);
// The character's extended image in the transfers' process-wide memory; null (length 0) when its extended
// data was never loaded or the build fails. ReleaseSaveImage gives it back.
BYTE* BuildSaveImage(UnitAny* ptChar, DWORD& length);
void ReleaseSaveImage(BYTE* image, DWORD length);
// Server, at D2Game+0x2D173: sends the client's next chunk. 0 when it sent one, 1 when nothing was pending.
extern "C" DWORD __cdecl SendSaveChunk(void* netClient);
SaveTransfer* FindSaveTransfer(DWORD clientId);
// The transfers of a character whose player data is released: its client is no longer served, so they
// would never finish (the game saves, and so prepares one, as the character leaves).
void ForgetSaveTransfersOf(const void* playerData);
void FreeAllSaveTransfers();
DWORD SaveTransfersMemory();  // records and images held, in bytes
DWORD SaveTransfersCount();

// The client's copy of what the server sent, one per process; a whole shared file is written to the
// client's own folder (client_shared_file.h). Each buffer grows with the bytes that
// arrive, never past the size announced, so a server announcing a large image holds the client to what
// it really sent.
struct ClientSaveFiles {
    DWORD extendedSize;
    DWORD extendedReceived;
    BYTE* extendedData;
    DWORD sharedSize;
    DWORD sharedReceived;
    BYTE* sharedData;
    DWORD extendedCapacity;  // bytes allocated for each buffer
    DWORD sharedCapacity;
};
extern ClientSaveFiles ReceivedImage;

// Client, at D2Client+0x43946: 1 when the message was a save chunk and is taken (stored or refused), 0 to
// leave it to the game. message: at least SaveDownloadHeader + 254 bytes readable.
extern "C" DWORD __cdecl ReceiveSaveChunk(const BYTE* message);
// Client: an image of the server's save arriving, not yet whole.
bool ClientSaveImagePending();
// Frees the client's copy and clears it.
void FreeClientSaveFiles();
