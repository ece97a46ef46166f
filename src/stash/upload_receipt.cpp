#include "stash/upload_receipt.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/client_records.h"
#include "stash/client_shared_file.h"
#include "stash/peer_log_budget.h"
#include "stash/save_file.h"

void (*OnSaveFileUploaded)(DWORD clientId, const BYTE* data, DWORD size) = nullptr;

namespace {

constexpr char Source[] = "m_MultiPages_LoadPlayerData";
constexpr DWORD FirstCapacity = 0x1000;

// Records and buffers of every client, the record fed last first.
ClientRecords<ReceivedSaveFiles> Records{HeldMemory{Source}};
std::unordered_map<const void*, DWORD> ClientOfCharacter;  // one entry per character in a game

// Copies the bytes because the size word lies at offset 2 of the message, where a DWORD need not
// be aligned.
DWORD WordAt(const BYTE* bytes)
{
    DWORD word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// One kind's part of a record.
struct Receipt {
    // These are references, so a Receipt passed by value still changes the record itself. It must
    // not be used once that record is freed.
    DWORD& size;
    DWORD& received;
    BYTE*& data;
    DWORD& capacity;
};

// Any kind but the shared one is taken as extended, so the caller has to turn unknown kinds away
// first.
Receipt ReceiptOf(ReceivedSaveFiles& record, BYTE kind)
{
    if (kind == SaveFileShared)
        return {record.sharedSize, record.sharedReceived, record.sharedData, record.sharedCapacity};
    return {record.extendedSize, record.extendedReceived, record.extendedData, record.extendedCapacity};
}

// Refusal lines a client may make the server write: a client sending nothing but bad chunks can neither
// fill the disk nor keep the refusals of other clients out of the log. The lines a client had held back
// are counted in its next line.
PeerLogBudget RefusalBudget(10, 100);  // lines a second: per client, for all clients

void LogRefusal(const char* text, DWORD clientId)
{
    DWORD heldBack = 0;
    if (!TakeLogLine(RefusalBudget, clientId, &heldBack))
        return;
    D2String::LogMsg("%s (client %lu; the client's record starts again; %lu lines left out before)", text,
                     static_cast<unsigned long>(clientId), static_cast<unsigned long>(heldBack));
}

// The sender's chunks are whole but for a file's last, which holds what is left: a chunk of any other
// length is no part of an upload (or its record lost chunks when it gave way).
DWORD DueChunkLength(DWORD left) { return std::min(left, SaveChunkMost); }
constexpr char OtherLength[] = "Save file upload refused: a chunk of another length than the one due";

// A refused chunk: the client's record starts again with its next upload.
DWORD Refuse(DWORD clientId, const char* why)
{
    // Both kinds' bytes go with the record, so a caller must return at once and not touch its
    // record or Receipt again. The answer is the same as for an accepted chunk.
    LogRefusal(why, clientId);
    if (ReceivedSaveFiles* record = FindReceivedSaveFiles(clientId))
        FreeReceivedSaveFiles(record);
    return SaveFileUploadDispatchId;
}

// Frees the records fed longest ago, never keep, until more bytes fit within the cap of all records.
bool MakeHeldRoom(const ReceivedSaveFiles* keep, DWORD more)
{
    while (Records.held.bytes + more > SaveUploadsHeldCap) {
        ReceivedSaveFiles* oldest = Records.oldest;
        if (!oldest || oldest == keep)
            return false;  // keep stands first: it is the only record
        LogRefusal("Save file upload dropped: the uploads of all clients hold the most they may", oldest->clientId);
        FreeReceivedSaveFiles(oldest);
    }
    return true;
}

ReceivedSaveFiles* NewRecord(DWORD clientId)
{
    if (Records.Count() >= SaveUploadRecordsCap && Records.oldest) {
        LogRefusal("Save file upload dropped: uploads of the most clients at once are under way",
                   Records.oldest->clientId);
        FreeReceivedSaveFiles(Records.oldest);
    }
    if (!MakeHeldRoom(nullptr, sizeof(ReceivedSaveFiles)))
        return nullptr;
    return Records.Create(clientId);
}

// Room for n more bytes: the buffer grows by doubling, never past the announced size.
bool MakeRoom(const ReceivedSaveFiles* record, Receipt receipt, DWORD n)
{
    const DWORD needed = receipt.received + n;
    if (receipt.data && needed <= receipt.capacity)
        return true;
    DWORD capacity = std::max(FirstCapacity, receipt.capacity);
    while (capacity < needed)
        capacity = capacity > receipt.size / 2 ? receipt.size : capacity * 2;
    capacity = std::min(capacity, receipt.size);
    if (!MakeHeldRoom(record, capacity))
        return false;
    auto* grown = static_cast<BYTE*>(Records.held.Allocate(capacity));
    if (!grown)
        return false;
    if (receipt.data)
        std::memcpy(grown, receipt.data, receipt.received);
    Records.held.Release(receipt.data, receipt.capacity);
    receipt.data = grown;
    receipt.capacity = capacity;
    return true;
}

}  // namespace

ReceivedSaveFiles* FindReceivedSaveFiles(DWORD clientId) { return Records.Find(clientId); }

void ForgetReceivedSaveFilesOf(DWORD clientId) { FreeReceivedSaveFiles(Records.Find(clientId)); }

void NoteCharacterClient(const void* playerData, DWORD clientId) { ClientOfCharacter[playerData] = clientId; }

void ForgetCharacterClient(const void* playerData)
{
    const auto found = ClientOfCharacter.find(playerData);
    if (found == ClientOfCharacter.end())
        return;
    ForgetReceivedSaveFilesOf(found->second);
    ClientOfCharacter.erase(found);
}

void FreeReceivedSaveFiles(ReceivedSaveFiles* record)
{
    if (!record)
        return;
    Records.held.Release(record->extendedData, record->extendedCapacity);
    Records.held.Release(record->sharedData, record->sharedCapacity);
    Records.Destroy(record);
}

void FreeAllReceivedSaveFiles()
{
    while (Records.newest)
        FreeReceivedSaveFiles(Records.newest);
}

DWORD ReceivedSaveFilesMemory() { return Records.held.bytes; }

DWORD ReceivedSaveFilesCount() { return Records.Count(); }

extern "C" DWORD __cdecl ReceiveSaveFileChunk(DWORD clientId, const BYTE* message)
{
    const DWORD sizeWord = WordAt(message + UploadChunkSize);
    if (message[0] != SaveFileUploadId || !(sizeWord & SaveChunkSizeFlag))
        return message[0];
    const BYTE kind = message[UploadChunkKind];
    if (kind != SaveFileExtended && kind != SaveFileShared)
        return 0;

    // The game's length of the received message is not known at this site, so n comes from the chunk's own
    // length byte, and it must be the length the sender gives the chunk due; past a short message the
    // receipt reads what the game's receive buffer holds there.
    const DWORD n = static_cast<DWORD>(message[UploadChunkLength]) - 1;  // a length byte of 0 gives a huge n: refused
    const DWORD announced = sizeWord & ~SaveChunkSizeFlag;
    if (n < 1 || n > SaveChunkMost)
        return Refuse(clientId, "Save file upload refused: chunk length out of bounds");
    if (announced == 0 || announced > SaveUploadSizeCap)
        return Refuse(clientId, "Save file upload refused: announced size out of bounds");

    ReceivedSaveFiles* record = FindReceivedSaveFiles(clientId);
    if (record && record->complete) {
        FreeReceivedSaveFiles(record);
        record = nullptr;
    }
    if (record && ReceiptOf(*record, kind).size != 0 && ReceiptOf(*record, kind).size != announced) {
        // Another size is another file: the record starts again with this chunk as its first.
        LogRefusal(kind == SaveFileShared ? "Size of shared file has change" : "Size of extented file has change",
                   clientId);
        FreeReceivedSaveFiles(record);
        record = nullptr;
    }
    if (!record && n > announced)
        return Refuse(clientId, "Save file upload refused: chunk past the announced size");  // before any record
    if (!record && n != DueChunkLength(announced))
        return Refuse(clientId, OtherLength);
    if (!record && !(record = NewRecord(clientId))) {
        LogRefusal("Save file upload refused: no memory for its record", clientId);
        return SaveFileUploadDispatchId;
    }

    Receipt receipt = ReceiptOf(*record, kind);
    if (receipt.size == 0)
        receipt.size = announced;
    if (n > receipt.size - receipt.received)
        return Refuse(clientId, "Save file upload refused: chunk past the announced size");
    if (n != DueChunkLength(receipt.size - receipt.received))
        return Refuse(clientId, OtherLength);
    Records.MoveToFront(record);  // so the list's end is the record fed longest ago
    if (!MakeRoom(record, receipt, n))
        return Refuse(clientId, "Save file upload refused: no memory for its bytes");
    std::memcpy(receipt.data + receipt.received, message + SaveChunkHeader, n);
    receipt.received += n;

    // The extended file completes a record; the client sends its shared file first, when it has one. A
    // whole shared file keeps the record until the character's load takes it (shared_row.cpp); a part of
    // one is dropped with the record.
    if (record->extendedSize != 0 && record->extendedReceived == record->extendedSize) {
        record->complete = 1;
        if (OnSaveFileUploaded)
            OnSaveFileUploaded(clientId, record->extendedData, record->extendedSize);
        if (record->sharedSize == 0 || record->sharedReceived != record->sharedSize)
            FreeReceivedSaveFiles(record);
    }
    return SaveFileUploadDispatchId;
}

void SendSaveFileToServer(const BYTE* data, DWORD size, BYTE kind)
{
    if (size > SaveUploadSizeCap) {
        D2String::LogMsg("Save file of %lu bytes not uploaded: above the server's bound", static_cast<unsigned long>(size));
        return;
    }
    BYTE message[SaveChunkHeader + SaveChunkMost + 1];
    const DWORD sizeWord = size | SaveChunkSizeFlag;
    for (DWORD position = 0; position < size;) {
        const DWORD n = std::min(size - position, SaveChunkMost);
        message[0] = SaveFileUploadId;
        message[UploadChunkLength] = static_cast<BYTE>(n + 1);
        std::memcpy(message + UploadChunkSize, &sizeWord, sizeof sizeWord);
        message[UploadChunkKind] = kind;
        std::memcpy(message + SaveChunkHeader, data + position, n);
        message[SaveChunkHeader + n] = 0;
        D2Net::D2SendToServer(n + 8, 0, message);
        position += n;
    }
}

extern "C" DWORD __fastcall UploadExtendedFile(char* buffer, DWORD size, const char* name)
{
    const DWORD answer = Fog::D2FogGetSavePath(buffer, size);
    DWORD sharedSize = 0;
    if (BYTE* shared = TakeClientSharedFile(name, sharedSize)) {
        SendSaveFileToServer(shared, sharedSize, SaveFileShared);  // first: the extended file completes the upload
        Fog::D2FogMemDeAlloc(shared, Source, __LINE__, 0);
    }
    DWORD imageSize = 0;
    BYTE* image = ReadExtendedSaveFile(name, &imageSize);
    if (image) {
        SendSaveFileToServer(image, imageSize, SaveFileExtended);
        Fog::D2FogMemDeAlloc(image, Source, __LINE__, 0);
    }
    return answer;
}
