// velmora-stash-hostile-downloads: the client's receipt of the save image against a hostile server: real
// downloads, chunks mutated from them, random chunks announcing any size, first-chunk flags at random and
// other messages. Every message lies at the very end of a readable page with an unreadable page after it, so
// a read past what a chunk may hold faults and ends the run. After every message the receipt must agree with
// a reference of its rules (what it answers, the sizes and bytes it holds), and its buffers must hold about
// what arrived, never the size announced: at most twice the bytes received, and never less than a first
// 4 KiB. Prints the memory held at most and the time per message.
//
//   velmora-stash-hostile-downloads [--short] [--messages N]
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "stash_world.h"
#include "standin.h"
#include "stash/save_transfer.h"
#include "stash/upload_receipt.h"
#include "stash_proof.h"

using stashproof::Fail;
using stashproof::Rng;
using Bytes = std::vector<BYTE>;

namespace {

constexpr DWORD MessageRoom = SaveDownloadHeader + 255;  // the most a chunk of any length byte may hold
constexpr DWORD FirstCapacity = 0x1000;

enum Kind { Real, Mutated, Random, Foreign, KindCount };
const char* const KindNames[KindCount] = {"chunks of real downloads", "chunks mutated from real ones",
                                          "random chunks", "other messages"};
std::uint64_t Sent[KindCount];
std::uint64_t Stored = 0, Refused = 0, Restarted = 0, LeftToGame = 0, Whole = 0;
DWORD PeakHeld = 0;

DWORD WordAt(const BYTE* p)
{
    DWORD w;
    std::memcpy(&w, p, 4);
    return w;
}

// The receipt's rules, kept apart from its code.
struct Expected {
    DWORD size = 0;
    Bytes data;
};
Expected Reference[2];

DWORD Predict(const BYTE* m, bool& refused)
{
    refused = false;
    const DWORD word = WordAt(m + 3);
    if (m[0] != SaveFileDownloadId || !(word & SaveChunkSizeFlag) || m[7] > 1) {
        ++LeftToGame;
        return 0;
    }
    if (m[2] == 1) {
        Reference[0] = {};
        Reference[1] = {};
        ++Restarted;
    }
    Expected& e = Reference[m[7]];
    const DWORD n = static_cast<DWORD>(m[1]) - 1;
    const DWORD announced = word & ~SaveChunkSizeFlag;
    if (n < 1 || n > SaveChunkMost || announced == 0 || announced > SaveUploadSizeCap ||
        (e.size != 0 && e.size != announced) || n > announced - e.data.size()) {
        Reference[0] = {};
        Reference[1] = {};
        refused = true;
        return 1;
    }
    e.size = announced;
    e.data.insert(e.data.end(), m + SaveDownloadHeader, m + SaveDownloadHeader + n);
    if (e.data.size() == e.size)
        ++Whole;
    return 1;
}

// A region whose last readable byte ends one message's room: a read past it faults.
BYTE* GuardedMessage()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * info.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(base + info.dwPageSize, info.dwPageSize, PAGE_NOACCESS, &old);
    return base + info.dwPageSize - MessageRoom;
}

// One real download under way: its image and how far it went.
struct Download {
    Bytes image;
    DWORD position = 0;
    BYTE kind = SaveFileExtended;
};

Bytes NextChunk(Download& d)
{
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(d.image.size()) - d.position, SaveChunkMost);
    Bytes m(MessageRoom, 0);
    m[0] = SaveFileDownloadId;
    m[1] = static_cast<BYTE>(n + 1);
    m[2] = d.position == 0 ? 1 : 0;
    const DWORD word = static_cast<DWORD>(d.image.size()) | SaveChunkSizeFlag;
    std::memcpy(&m[3], &word, 4);
    m[7] = d.kind;
    std::memcpy(&m[8], d.image.data() + d.position, n);
    d.position += n;
    return m;
}

void CheckHeld(std::uint64_t i)
{
    const DWORD capacity[2] = {ReceivedImage.extendedCapacity, ReceivedImage.sharedCapacity};
    const DWORD received[2] = {ReceivedImage.extendedReceived, ReceivedImage.sharedReceived};
    const DWORD size[2] = {ReceivedImage.extendedSize, ReceivedImage.sharedSize};
    const BYTE* data[2] = {ReceivedImage.extendedData, ReceivedImage.sharedData};
    long blocks = 0;
    for (int k = 0; k < 2; ++k) {
        if (size[k] != Reference[k].size || received[k] != Reference[k].data.size() ||
            (received[k] && std::memcmp(data[k], Reference[k].data.data(), received[k]) != 0))
            Fail("message " + std::to_string(i) + ": kind " + std::to_string(k) + " differs from the rules");
        if (capacity[k] > size[k] || capacity[k] > std::max(FirstCapacity, 2 * received[k]))
            Fail("message " + std::to_string(i) + ": a buffer of " + std::to_string(capacity[k]) + " bytes for " +
                 std::to_string(received[k]) + " received");
        blocks += data[k] != nullptr;
    }
    if (blocks != world::LiveFogBlocks())
        Fail("message " + std::to_string(i) + ": Fog's live blocks are not the two buffers");
    PeakHeld = std::max(PeakHeld, capacity[0] + capacity[1]);
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t messages = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            messages = 50000;
        else if (std::strcmp(argv[i], "--messages") == 0 && i + 1 < argc)
            messages = std::strtoull(argv[++i], nullptr, 10);
    }
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    SaveFileDownloadId = SaveFileDownloadBase + 1;
    Rng rng{0xD0A10ADull};
    BYTE* guarded = GuardedMessage();
    Download download;
    double receiving = 0;

    for (std::uint64_t i = 0; i < messages; ++i) {
        if (download.position >= download.image.size()) {
            download.image.resize(rng.Chance(10) ? 100 * 1024 : 14 + rng.Below(4000));
            for (BYTE& b : download.image)
                b = static_cast<BYTE>(rng.Next());
            download.position = 0;
            download.kind = rng.Chance(90) ? SaveFileExtended : SaveFileShared;
        }
        Bytes m;
        Kind kind;
        const DWORD roll = rng.Below(100);
        if (roll < 75) {
            kind = Real;
            m = NextChunk(download);
        } else if (roll < 88) {
            kind = Mutated;
            m = NextChunk(download);
            switch (rng.Below(5)) {
            case 0: m[1] = static_cast<BYTE>(rng.Below(256)); break;
            case 1: m[2] = static_cast<BYTE>(rng.Below(3)); break;
            case 2: { const DWORD w = static_cast<DWORD>(rng.Next()) | SaveChunkSizeFlag; std::memcpy(&m[3], &w, 4); break; }
            case 3: { const DWORD w = (SaveUploadSizeCap - rng.Below(2)) | SaveChunkSizeFlag; std::memcpy(&m[3], &w, 4); break; }
            default: m[7] = static_cast<BYTE>(rng.Below(3)); break;
            }
        } else if (roll < 96) {
            kind = Random;  // often a first chunk announcing up to 32 MiB and sending a few bytes
            m.resize(MessageRoom);
            for (BYTE& b : m)
                b = static_cast<BYTE>(rng.Next());
            m[0] = SaveFileDownloadId;
            if (rng.Chance(70))
                m[6] |= 0x80;
            if (rng.Chance(50))
                m[7] = static_cast<BYTE>(rng.Below(2));
        } else {
            kind = Foreign;
            m.assign(MessageRoom, 0);
            m[0] = static_cast<BYTE>(rng.Below(256));
            if (m[0] == SaveFileDownloadId)
                m[0] = 0x9D;
        }
        ++Sent[kind];
        std::memcpy(guarded, m.data(), MessageRoom);
        bool refused = false;
        const DWORD want = Predict(guarded, refused);
        const double start = stashproof::Now();
        const DWORD got = ReceiveSaveChunk(guarded);
        receiving += stashproof::Now() - start;
        if (got != want)
            Fail("message " + std::to_string(i) + ": answered " + std::to_string(got) + ", not " + std::to_string(want));
        if (want == 1)
            (refused ? Refused : Stored) += 1;
        CheckHeld(i);
    }
    FreeClientSaveFiles();
    if (world::LiveFogBlocks() != 0)
        Fail("memory left after the client's copy was freed");

    std::printf("velmora-stash-hostile-downloads: %llu messages from a hostile server\n",
                static_cast<unsigned long long>(messages));
    for (int k = 0; k < KindCount; ++k)
        std::printf("  %-32s %llu\n", KindNames[k], static_cast<unsigned long long>(Sent[k]));
    std::printf("  stored                           %llu\n", static_cast<unsigned long long>(Stored));
    std::printf("  refused (the image starts again) %llu\n", static_cast<unsigned long long>(Refused));
    std::printf("  first chunks (the image anew)    %llu\n", static_cast<unsigned long long>(Restarted));
    std::printf("  left to the game                 %llu\n", static_cast<unsigned long long>(LeftToGame));
    std::printf("  images received whole           %llu\n", static_cast<unsigned long long>(Whole));
    std::printf("  peak memory of the client's copy %lu bytes (announced sizes up to %lu per kind)\n",
                static_cast<unsigned long>(PeakHeld), static_cast<unsigned long>(SaveUploadSizeCap));
    std::printf("  time per message                 %.3f us\n", receiving * 1e6 / static_cast<double>(messages));
    std::printf("  failures                         %llu\n", static_cast<unsigned long long>(stashproof::Failures));
    return stashproof::Failures == 0 ? 0 : 1;
}
