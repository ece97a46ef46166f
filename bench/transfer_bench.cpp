// velmora-transfer-bench: the save images between client and server, in the stand-in game's own
// inventories. A character's image (100 pages of 40 items, about 77 KB with the stand-in's item records) goes to its client (service calls it takes, time per
// call, the client's receipt), a 100 KB file comes up from the client (chunks, time), and what the server
// holds per connected client: idle, during each transfer and after it; then the cost of a refused chunk
// with no upload record against its cost with 24,000 hostile clients' records (goal: a ratio of at most 2).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "stash_world.h"
#include "standin.h"
#include "host/modules.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/character_save.h"
#include "stash/save_transfer.h"
#include "stash/upload_receipt.h"

namespace {

// Every packet either side sends, in sending order. Each half of the run fills this first and then
// hands the entries to the receiving side, so sending and receipt can be timed apart.
std::vector<std::vector<BYTE>> Messages;
// Takes the place of the network send to a client: it keeps a copy and returns the full length, so
// nothing leaves the process. The length comes last here, but first in ToServer.
DWORD __stdcall ToClient(DWORD, DWORD, const void* data, DWORD length)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    Messages.emplace_back(bytes, bytes + length);
    return length;
}
DWORD __stdcall ToServer(DWORD length, DWORD, const void* data)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    Messages.emplace_back(bytes, bytes + length);
    return length;
}
// Stays 0 until Completed runs, so an upload that never finishes is printed as not completed.
DWORD Uploaded = 0;
void Completed(DWORD, const BYTE*, DWORD size) { Uploaded = size; }

// Microseconds per refused 9-byte chunk (a length byte of 0: nothing is made, it can be sent for ever),
// from a client with no record, over many chunks.
double RefusedChunkMicroseconds(DWORD clientId)
{
    BYTE chunk[SaveChunkHeader + 256] = {SaveFileUploadId, 0, 0x58, 0x02, 0x00, 0x80, SaveFileExtended};
    constexpr int Chunks = 200000;
    const double start = Now();
    for (int i = 0; i < Chunks; ++i)
        ReceiveSaveFileChunk(clientId, chunk);
    return (Now() - start) * 1e6 / Chunks;
}

const BYTE EmptyImage[14] = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0};

// Pages of 40 items until the character's image reaches bytes, or its 100 personal pages are full.
UnitAny* CharacterOfAbout(DWORD bytes, DWORD& size)
{
    UnitAny* hero = world::NewCharacter("Bench");
    LoadExtendedSaveFile(hero, EmptyImage, sizeof EmptyImage);
    std::uint32_t serial = 1;
    for (DWORD page = 0;; ++page) {
        for (DWORD n = 0; n < 40; ++n)
            world::Put(hero, world::NewItem(serial++), {world::StashPage, static_cast<BYTE>(n % 6), static_cast<BYTE>(n / 6)});
        void* pool = RecordField<void*>(world::Game(), 0x1C);
        DWORD room = ExtendedBuildBufferSize, position = 0;
        BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, room, __FILE__, __LINE__, 0));
        BuildExtendedSaveFile(hero, &buffer, &room, &position);
        Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
        size = position;
        if (position >= bytes || page + 1 >= 100)
            return hero;
        NextPage(hero);
    }
}

}  // namespace

int main()
{
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    D2Net::D2NetSendPacketToClient = ToClient;
    D2Net::D2SendToServer = ToServer;
    OnSaveFileUploaded = Completed;
    SaveFileDownloadId = 0xB3;
    void* client = RecordField<void*>(RecordField<BYTE*>(world::NewCharacter("Idle"), 0x14), 0x9C);

    std::printf("velmora-transfer-bench\n");
    std::printf("  server memory, a connected client with no transfer: %lu bytes\n",
                static_cast<unsigned long>(SaveTransfersMemory() + ReceivedSaveFilesMemory()));

    // Download: the character's image to its client, one chunk per service call.
    DWORD size = 0;
    UnitAny* hero = CharacterOfAbout(100 * 1024, size);
    double start = Now();
    PrepareSaveTransfer(hero);
    const double prepared = Now() - start;
    const DWORD held = SaveTransfersMemory();
    DWORD calls = 0;
    start = Now();
    while (SendSaveChunk(client) == 0)
        ++calls;
    const double sending = Now() - start;
    start = Now();
    for (std::vector<BYTE>& m : Messages) {
        m.resize(SaveDownloadHeader + 256, 0);
        ReceiveSaveChunk(m.data());
    }
    const double receiving = Now() - start;
    std::printf("  download of a %lu-byte image: %lu service calls with a chunk (%lu messages), 1 more that finds "
                "none\n", static_cast<unsigned long>(size), static_cast<unsigned long>(calls),
                static_cast<unsigned long>(Messages.size()));
    std::printf("    prepare (build and copy): %.3f ms; send: %.2f us per call; client receipt: %.2f us per chunk\n",
                prepared * 1e3, sending * 1e6 / calls, receiving * 1e6 / static_cast<double>(Messages.size()));
    std::printf("    server memory for the client during it: %lu bytes; after it: %lu bytes; client copy whole: %s\n",
                static_cast<unsigned long>(held), static_cast<unsigned long>(SaveTransfersMemory()),
                ReceivedImage.extendedReceived == size ? "yes" : "NO");

    // Upload: a 100 KB file from the client.
    Messages.clear();
    std::vector<BYTE> file(100 * 1024);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<BYTE>(i * 31 + 7);
    SendSaveFileToServer(file.data(), static_cast<DWORD>(file.size()), SaveFileExtended);
    DWORD peak = 0;
    start = Now();
    for (std::vector<BYTE>& m : Messages) {
        m.resize(SaveChunkHeader + 256, 0);
        ReceiveSaveFileChunk(1, m.data());
        if (ReceivedSaveFilesMemory() > peak)
            peak = ReceivedSaveFilesMemory();
    }
    const double uploading = Now() - start;
    std::printf("  upload of a %lu-byte file: %lu chunks; receipt %.2f us per chunk; completed: %s\n",
                static_cast<unsigned long>(file.size()), static_cast<unsigned long>(Messages.size()),
                uploading * 1e6 / static_cast<double>(Messages.size()), Uploaded == file.size() ? "yes" : "NO");
    std::printf("    server memory for the client during it: at most %lu bytes; after it: %lu bytes\n",
                static_cast<unsigned long>(peak), static_cast<unsigned long>(ReceivedSaveFilesMemory()));
    std::printf("  record sizes: upload %lu bytes, download %lu bytes; a client's upload is capped at %lu bytes "
                "per file kind\n", static_cast<unsigned long>(sizeof(ReceivedSaveFiles)),
                static_cast<unsigned long>(sizeof(SaveTransfer)), static_cast<unsigned long>(SaveUploadSizeCap));

    // Hostile clients: 24,000 each leaving an upload begun (a chunk of a file announced at the cap), then
    // refused chunks, which cost the same whatever the server holds.
    FreeAllReceivedSaveFiles();
    const double none = RefusedChunkMicroseconds(900000);
    BYTE begun[SaveChunkHeader + 256] = {SaveFileUploadId, SaveChunkMost + 1};
    const DWORD capWord = SaveUploadSizeCap | SaveChunkSizeFlag;
    std::memcpy(begun + 2, &capWord, sizeof capWord);
    start = Now();
    for (DWORD id = 1; id <= 24000; ++id)
        ReceiveSaveFileChunk(100000 + id, begun);
    const double beginning = (Now() - start) * 1e6 / 24000;
    const double many = RefusedChunkMicroseconds(900001);
    std::printf("  24000 hostile clients each beginning an upload: %.2f us per chunk; records kept %lu (at most "
                "%lu), %lu bytes\n", beginning, static_cast<unsigned long>(ReceivedSaveFilesCount()),
                static_cast<unsigned long>(SaveUploadRecordsCap), static_cast<unsigned long>(ReceivedSaveFilesMemory()));
    std::printf("  refused 9-byte chunk: %.3f us with no record, %.3f us with the hostile records; ratio %.2f "
                "(goal: at most 2)\n", none, many, many / none);
    FreeAllReceivedSaveFiles();
    FreeClientSaveFiles();
    world::FreeCharacters();
    return 0;
}
