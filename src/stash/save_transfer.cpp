/*
 * Carries a character's extended image, and for some characters a shared row image, from the
 * server to the client in chunks. On the server, StartSaveTransfer files the images in a record
 * under the client's number, and each SendSaveChunk call sends one chunk, the extended image whole
 * before the shared one, until the record is released. On the client, ReceiveSaveChunk checks each
 * chunk and appends it to ReceivedImage, so chunks must arrive in the order sent. Server images
 * live in Transfers.held and client buffers in Fog's allocator, and each must go back where it
 * came from.
 */
#include "stash/save_transfer.h"

#include <algorithm>
#include <cstring>

#include "host/game_records.h"
#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/client_records.h"
#include "stash/client_shared_file.h"
#include "stash/guest_row_copy.h"
#include "stash/peer_log_budget.h"
#include "stash/save_file.h"
#include "stash/shared_row.h"
#include "stash/stash_types.h"
#include "stash/upload_receipt.h"

BYTE SaveFileDownloadId = SaveFileDownloadBase;
ClientSaveFiles ReceivedImage = {};

namespace {

constexpr char Source[] = "m_MultiPages_SavePlayerData";

// Every service call of a client finds its transfer at once; the images are held with the records.
ClientRecords<SaveTransfer> Transfers{HeldMemory{Source}};

void Unlink(SaveTransfer* record)
{
    // The images go before the record, which holds their pointers and the sizes they were
    // allocated with.
    Transfers.held.Release(record->extendedData, record->extendedSize);
    Transfers.held.Release(record->sharedData, record->sharedSize);
    Transfers.Destroy(record);
}

DWORD ClientNumber(const void* netClient) { return RecordField<DWORD>(netClient, net_client::Number); }

}  // namespace

// Built in the character's game memory, kept as an exact copy in the transfers' process-wide memory.
BYTE* BuildSaveImage(UnitAny* ptChar, DWORD& length)
{
    length = 0;
    ExtendedImageBuild build = BuildExtendedImage(ptChar, Source);
    BYTE* image = nullptr;
    // A build that failed or wrote nothing leaves image null and length 0, and the build's own
    // buffer is still freed below.
    if (build.built && build.position > 0) {
        image = static_cast<BYTE*>(Transfers.held.Allocate(build.position));
        if (image) {
            std::memcpy(image, build.buffer, build.position);
            length = build.position;
        } else {
            D2String::LogMsg("Error : Memory allocation Extended SaveFile");
        }
    }
    FreeExtendedImage(build, Source);
    return image;
}

void ReleaseSaveImage(BYTE* image, DWORD length) { Transfers.held.Release(image, length); }

namespace {

// A guest's shared row, for its client's own shared file: sent after the extended image. Without it (no
// memory) the client keeps its file as it was, and the row on this server stays as it is.
void AddSharedImage(UnitAny* ptChar, SaveTransfer& record)
{
    DWORD size = 0;
    BYTE* built = BuildSharedRowImage(ptChar, size);
    // A row that could not be built and a copy that found no memory both end in the log line
    // below, with the record's shared fields untouched, so the extended image still goes out
    // alone.
    BYTE* image = built ? static_cast<BYTE*>(Transfers.held.Allocate(size)) : nullptr;
    if (image) {
        std::memcpy(image, built, size);
        record.sharedData = image;
        record.sharedSize = size;
        NoteRowImageSent(ptChar, image, size);
    } else {
        D2String::LogMsg("Error : Memory allocation Shared SaveFile");
    }
    FreeSharedRowImageBuild(ptChar, built);
}

}  // namespace

namespace {

// One chunk of kind from data at sent; sent advances.
void SendChunk(DWORD clientId, BYTE kind, const BYTE* data, DWORD size, DWORD& sent, BYTE& firstChunk)
{
    // The caller makes sure sent is below size, or the subtraction would wrap. With chunks of at
    // most 254 bytes, an image of 600 goes as 254, 254 and 92.
    const DWORD n = std::min(size - sent, SaveChunkMost);
    BYTE message[SaveDownloadHeader + SaveChunkMost];
    const DWORD sizeWord = size | SaveChunkSizeFlag;
    message[0] = SaveFileDownloadId;
    // The length goes as n + 1 in one byte: 254 becomes 255, the most the byte holds, so a larger
    // chunk would not fit this field.
    message[DownloadChunkLength] = static_cast<BYTE>(n + 1);
    message[DownloadChunkFirst] = firstChunk;
    std::memcpy(message + DownloadChunkSize, &sizeWord, sizeof sizeWord);
    message[DownloadChunkKind] = kind;
    std::memcpy(message + SaveDownloadHeader, data + sent, n);
    D2Net::D2NetSendPacketToClient(0, clientId, message, n + SaveDownloadHeader);
    // The flag belongs to the transfer, not to each image: the shared image's first chunk carries
    // 0 when it follows an extended one, since a 1 would make the client drop the extended image
    // just received.
    firstChunk = 0;
    sent += n;
}

constexpr DWORD FirstImageCapacity = 0x1000;

// Refusal lines the server can make the client write: a few a second, the next line counting the rest.
PeerLogBudget ChunkRefusals(10, 10);

// Room in the client's buffer for n more bytes: it grows by doubling, never past the announced size.
bool GrowImage(BYTE*& data, DWORD& capacity, DWORD received, DWORD announced, DWORD n)
{
    // The sum cannot overflow: the caller has already refused an n above announced - received, so
    // needed is at most announced.
    const DWORD needed = received + n;
    if (data && needed <= capacity)
        return true;
    DWORD grown = std::max(FirstImageCapacity, capacity);
    // The test against half the announced size keeps the doubling from overflowing or passing it.
    // For 10000 announced the buffer goes 4096, 8192, 10000; for 600 the first 4096 is cut to 600
    // below.
    while (grown < needed)
        grown = grown > announced / 2 ? announced : grown * 2;
    grown = std::min(grown, announced);
    auto* buffer = static_cast<BYTE*>(Fog::D2FogMemAlloc(grown, Source, __LINE__, 0));
    // The old buffer and its capacity are still in place here, so the caller can free them as
    // usual.
    if (!buffer)
        return false;
    if (data) {
        std::memcpy(buffer, data, received);
        Fog::D2FogMemDeAlloc(data, Source, __LINE__, 0);
    }
    data = buffer;
    capacity = grown;
    return true;
}

}  // namespace

SaveTransfer* FindSaveTransfer(DWORD clientId) { return Transfers.Find(clientId); }

void ForgetSaveTransfersOf(const void* playerData)
{
    for (SaveTransfer* record = Transfers.newest; record;) {
        // Read before Unlink, which destroys the record and its link with it.
        SaveTransfer* next = record->next;
        if (record->owner == playerData)
            Unlink(record);
        record = next;
    }
}

void FreeAllSaveTransfers()
{
    while (Transfers.newest)
        Unlink(Transfers.newest);
}

DWORD SaveTransfersMemory() { return Transfers.held.bytes; }

DWORD SaveTransfersCount() { return Transfers.Count(); }

void StartSaveTransfer(UnitAny* ptChar, BYTE* image, DWORD length)
{
    BYTE* playerData = ptChar ? RecordField<BYTE*>(ptChar, unit_record::Data) : nullptr;
    void* netClient = playerData && GetStashData(ptChar) ? RecordField<void*>(playerData, player_data::NetClient) : nullptr;
    if (!netClient) {
        // The image was handed over with the call, so every way out that does not put it in a
        // record must release it.
        Transfers.held.Release(image, length);
        return;  // no client, nothing to send it
    }
    const DWORD clientId = ClientNumber(netClient);
    if (!image)
        image = BuildSaveImage(ptChar, length);

    // A transfer under way starts again with the new image; with nothing to send it ends here.
    SaveTransfer* record = FindSaveTransfer(clientId);
    if (record)
        Unlink(record);
    if (!image)
        return;
    record = Transfers.Create(clientId);
    if (!record) {
        D2String::LogMsg("Error : Memory allocation Extended SaveFile");
        Transfers.held.Release(image, length);
        return;
    }
    record->owner = playerData;
    // Makes the client discard whatever it holds of an earlier transfer before it stores this one.
    record->firstChunk = 1;
    record->extendedSize = length;
    record->extendedData = image;
    // Added last, so a failure here leaves a complete transfer of the extended image.
    if (SharedRowGoesToClient(ptChar))
        AddSharedImage(ptChar, *record);
}

extern "C" DWORD __cdecl SendSaveChunk(void* netClient)
{
    if (!netClient)
        return 1;
    SaveTransfer* record = FindSaveTransfer(ClientNumber(netClient));
    if (!record)
        return 1;
    if (record->extendedSize && record->extendedData && record->extendedSent < record->extendedSize) {
        SendChunk(record->clientId, SaveFileExtended, record->extendedData, record->extendedSize,
                  record->extendedSent, record->firstChunk);
    } else if (record->sharedSize && record->sharedData && record->sharedSent < record->sharedSize) {
        SendChunk(record->clientId, SaveFileShared, record->sharedData, record->sharedSize, record->sharedSent,
                  record->firstChunk);
    } else {
        Unlink(record);
        return 1;
    }
    // An image that is absent counts as done. With 300 extended and 100 shared bytes, three calls
    // send 254, 46 and 100; the third frees the record and still returns 0, and the next call
    // finds no record and returns 1.
    const bool extendedDone = !record->extendedData || record->extendedSent >= record->extendedSize;
    const bool sharedDone = !record->sharedData || record->sharedSent >= record->sharedSize;
    if (extendedDone && sharedDone)
        Unlink(record);  // the last chunk is gone: the transfer is over
    return 0;
}

bool ClientSaveImagePending()
{
    // An image counts only once its first chunk has been stored, as its buffer does not exist
    // before that.
    return (ReceivedImage.extendedData && ReceivedImage.extendedReceived < ReceivedImage.extendedSize) ||
           (ReceivedImage.sharedData && ReceivedImage.sharedReceived < ReceivedImage.sharedSize);
}

void FreeClientSaveFiles()
{
    if (ReceivedImage.extendedData)
        Fog::D2FogMemDeAlloc(ReceivedImage.extendedData, Source, __LINE__, 0);
    if (ReceivedImage.sharedData)
        Fog::D2FogMemDeAlloc(ReceivedImage.sharedData, Source, __LINE__, 0);
    // Sizes and counts must go back to 0 with the pointers: a size of 0 is what lets the next
    // chunk announce a new one.
    ReceivedImage = {};
}

extern "C" DWORD __cdecl ReceiveSaveChunk(const BYTE* message)
{
    DWORD sizeWord;
    std::memcpy(&sizeWord, message + DownloadChunkSize, sizeof sizeWord);
    if (message[0] != SaveFileDownloadId || !(sizeWord & SaveChunkSizeFlag))
        return 0;
    const BYTE kind = message[DownloadChunkKind];
    if (kind != SaveFileExtended && kind != SaveFileShared)
        return 0;
    // Drops both kinds, not just the one this chunk belongs to, and does so before the chunk's
    // lengths are checked.
    if (message[DownloadChunkFirst] == 1)
        FreeClientSaveFiles();

    // A length byte of 0 wraps to a huge n and a byte of 1 gives 0; the bounds check below refuses
    // both.
    const DWORD n = static_cast<DWORD>(message[DownloadChunkLength]) - 1;
    const DWORD announced = sizeWord & ~SaveChunkSizeFlag;
    // References into ReceivedImage, so the code below serves both kinds and its changes last
    // until the next chunk.
    DWORD& size = kind == SaveFileShared ? ReceivedImage.sharedSize : ReceivedImage.extendedSize;
    DWORD& received = kind == SaveFileShared ? ReceivedImage.sharedReceived : ReceivedImage.extendedReceived;
    BYTE*& data = kind == SaveFileShared ? ReceivedImage.sharedData : ReceivedImage.extendedData;
    DWORD& capacity = kind == SaveFileShared ? ReceivedImage.sharedCapacity : ReceivedImage.extendedCapacity;
    const char* refused = nullptr;
    // The order matters: once the size is known to match, received is at most announced, so the
    // last subtraction cannot wrap. A chunk arriving after the image is whole finds 0 bytes of
    // room and is refused.
    if (n < 1 || n > SaveChunkMost)
        refused = "chunk length out of bounds";
    else if (announced == 0 || announced > SaveUploadSizeCap)
        refused = "announced size out of bounds";
    else if (size != 0 && size != announced)
        refused = kind == SaveFileShared ? "Size of shared file has change" : "Size of extented file has change";
    else if (n > announced - received)
        refused = "chunk past the announced size";
    if (!refused) {
        // The size is recorded only once there is a buffer for it.
        if (GrowImage(data, capacity, received, announced, n))
            size = announced;
        else
            refused = "no memory for the image";
    }
    if (refused) {
        DWORD heldBack = 0;
        if (TakeLogLine(ChunkRefusals, ServerPeer, &heldBack))
            D2String::LogMsg("Save image chunk refused (%s); the image starts again; %lu lines left out before",
                             refused, static_cast<unsigned long>(heldBack));
        // A refusal of either kind drops both images, and the message still counts as taken, so
        // the game does not handle it.
        FreeClientSaveFiles();
        return 1;
    }
    std::memcpy(data + received, message + SaveDownloadHeader, n);
    received += n;
    // Each stored chunk adds at least one byte and none passes the size, so this holds just once
    // per image, on its last chunk. The buffer stays in ReceivedImage until FreeClientSaveFiles.
    if (kind == SaveFileShared && received == size)
        StoreDownloadedSharedFile(data, size);  // the client's own file of the kind it holds, never a path sent
    return 1;
}
