// velmora-transfer-bench: the save images between client and server, in the model of the game's
// inventories. A character's image (100 pages of 40 items, about 80 KB in the model) goes to its client (service calls it takes, time per
// call, the client's receipt), a 100 KB file comes up from the client (chunks, time), and what the server
// holds per connected client: idle, during each transfer and after it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "game_model.h"
#include "host/modules.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/character_save.h"
#include "stash/save_transfer.h"
#include "stash/upload_receipt.h"

namespace {

std::vector<std::vector<BYTE>> Messages;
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
DWORD Uploaded = 0;
void Completed(DWORD, const BYTE*, DWORD size) { Uploaded = size; }

const BYTE EmptyImage[14] = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0};

// Pages of 40 items until the character's image reaches bytes, or its 100 personal pages are full.
UnitAny* CharacterOfAbout(DWORD bytes, DWORD& size)
{
    UnitAny* hero = model::NewCharacter("Bench");
    LoadExtendedSaveFile(hero, EmptyImage, sizeof EmptyImage);
    std::uint32_t serial = 1;
    for (DWORD page = 0;; ++page) {
        for (DWORD n = 0; n < 40; ++n)
            model::Put(hero, model::NewItem(serial++), {model::StashPage, static_cast<BYTE>(n % 6), static_cast<BYTE>(n / 6)});
        void* pool = RecordField<void*>(model::Game(), 0x1C);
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
    model::Bind();
    D2Net::D2NetSendPacketToClient = ToClient;
    D2Net::D2SendToServer = ToServer;
    OnSaveFileUploaded = Completed;
    SaveFileDownloadId = 0xB3;
    void* client = RecordField<void*>(RecordField<BYTE*>(model::NewCharacter("Idle"), 0x14), 0x9C);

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
    FreeClientSaveFiles();
    model::FreeCharacters();
    return 0;
}
