// velmora-stash-hostile-uploads: the server's receipt of save-file uploads against a stream of chunks from
// eight steady clients and thousands of others (client ids by the thousand, each sending a few chunks and
// never finishing, so the records stay within their number, the one fed longest ago giving way): whole
// uploads, uploads cut short or interleaved, chunks mutated from real ones, random chunks and other
// messages. Every chunk lies at the very end of a readable page with an unreadable page
// after it, so a read past what a chunk may hold faults and ends the run. After every chunk the receipt
// must agree with a reference of its rules (what it answers, which record each client holds, how far it
// got, what a completed upload delivers) and the memory it holds must stay within the caps.
//
// Prints the memory the records held at most and the time per chunk.
//
//   velmora-stash-hostile-uploads [--short] [--chunks N] [--clients N]
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "stash_world.h"
#include "standin.h"
#include "stash/upload_receipt.h"
#include "stash_proof.h"

using stashproof::Fail;
using stashproof::Rng;
using Bytes = std::vector<BYTE>;

namespace {

constexpr DWORD SteadyClients = 8;  // ids 0 to 7, half the chunks; the others from the rest of the ids
DWORD Clients = 4096;
constexpr DWORD ChunkRoom = SaveChunkHeader + 255 + 1;  // the most a chunk of any length byte may hold

enum Kind { Whole, Mutated, Random, Foreign, KindCount };
const char* const KindNames[KindCount] = {"chunks of real uploads", "chunks mutated from real ones",
                                          "random chunks", "other messages"};
std::uint64_t Sent[KindCount];
std::uint64_t Taken = 0, Refusals = 0, Restarts = 0, Completed = 0, KeptForLoad = 0, UnknownKinds = 0, NotUploads = 0;
DWORD PeakMemory = 0;

// The receipt's rules, kept apart from its code.
struct Expected {
    DWORD size[2] = {0, 0};
    Bytes data[2];
    bool complete = false;  // delivered, kept for the character's load because a whole shared file came with it
};
std::map<DWORD, Expected> Reference;
std::map<DWORD, std::uint64_t> FedAt;  // when each record of the reference was last fed: the oldest gives way
std::uint64_t Feeds = 0;
std::uint64_t Evicted = 0;

void Forget(DWORD clientId)
{
    Reference.erase(clientId);
    FedAt.erase(clientId);
}

// A new record: at the cap of records, the one fed longest ago goes first.
Expected& NewExpected(DWORD clientId)
{
    if (Reference.size() >= SaveUploadRecordsCap) {
        auto oldest = std::min_element(FedAt.begin(), FedAt.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        Forget(oldest->first);
        ++Evicted;
    }
    FedAt[clientId] = ++Feeds;
    return Reference[clientId];
}
std::vector<std::pair<DWORD, Bytes>> Delivered;

// Copies the bytes, so main can compare them after the call without relying on memory the receipt
// owns.
void Deliver(DWORD clientId, const BYTE* data, DWORD size) { Delivered.emplace_back(clientId, Bytes(data, data + size)); }

DWORD WordAt(const BYTE* p)
{
    DWORD w;
    std::memcpy(&w, p, 4);
    return w;
}

// What the receipt must answer and do for message from clientId; the completed file, if any, in done.
DWORD Predict(DWORD clientId, const BYTE* m, Bytes* done, bool& refused)
{
    refused = false;
    const DWORD word = WordAt(m + 2);
    if (m[0] != SaveFileUploadId || !(word & SaveChunkSizeFlag)) {
        ++NotUploads;
        return m[0];
    }
    const BYTE kind = m[6];
    if (kind > 1) {
        ++UnknownKinds;
        return 0;
    }
    const DWORD n = static_cast<DWORD>(m[1]) - 1;
    const DWORD announced = word & ~SaveChunkSizeFlag;
    if (n < 1 || n > SaveChunkMost || announced == 0 || announced > SaveUploadSizeCap) {
        Forget(clientId);
        refused = true;
        return SaveFileUploadDispatchId;
    }
    auto at = Reference.find(clientId);
    if (at != Reference.end() && at->second.complete) {
        Forget(clientId);  // a kept upload goes at the client's next chunk: that is a new upload
        at = Reference.end();
    }
    if (at != Reference.end() && at->second.size[kind] != 0 && at->second.size[kind] != announced) {
        Forget(clientId);
        ++Restarts;
        at = Reference.end();
    }
    if (at == Reference.end() && n != std::min(announced, SaveChunkMost)) {
        refused = true;  // refused before any record is made: no other client's record gives way
        return SaveFileUploadDispatchId;
    }
    Expected& e = at != Reference.end() ? at->second : NewExpected(clientId);
    if (e.size[kind] == 0)
        e.size[kind] = announced;
    // every chunk whole but a file's last, which holds what is left
    if (n != std::min<DWORD>(e.size[kind] - static_cast<DWORD>(e.data[kind].size()), SaveChunkMost)) {
        Forget(clientId);
        refused = true;
        return SaveFileUploadDispatchId;
    }
    FedAt[clientId] = ++Feeds;
    e.data[kind].insert(e.data[kind].end(), m + SaveChunkHeader, m + SaveChunkHeader + n);
    if (e.size[0] != 0 && e.data[0].size() == e.size[0]) {
        *done = e.data[0];
        if (e.size[1] != 0 && e.data[1].size() == e.size[1])
        {
            e.complete = true;  // the shared file is whole: the record waits for the load
            ++KeptForLoad;
        }
        else
            Forget(clientId);
    }
    return SaveFileUploadDispatchId;
}

// One client's upload under way: its file and how far it was sent.
struct Upload {
    Bytes file;
    DWORD position = 0;
};

// Never 0, as an announced size of 0 is refused. Seven draws in ten give 55 to 6054 bytes.
DWORD FileSize(Rng& rng)
{
    switch (rng.Below(10)) {
    case 0: return 14;
    case 1: return 1 + rng.Below(254);
    case 2: return 100 * 1024;
    default: return 55 + rng.Below(6000);
    }
}

// Needs bytes left to send, which main sees to by renewing a finished file first. The position
// moves on even when main then mutates the chunk, so a file can arrive with a hole, or its later
// chunks can open a new record in mid-file; the reference follows the same path.
Bytes NextChunk(Upload& u)
{
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(u.file.size()) - u.position, SaveChunkMost);
    Bytes m(ChunkRoom, 0);
    m[0] = SaveFileUploadId;
    m[1] = static_cast<BYTE>(n + 1);
    const DWORD word = static_cast<DWORD>(u.file.size()) | SaveChunkSizeFlag;
    std::memcpy(&m[2], &word, 4);
    m[6] = SaveFileExtended;
    // The payload starts at 7 here and at SaveChunkHeader in Predict, so the two must be equal.
    std::memcpy(&m[7], u.file.data() + u.position, n);
    u.position += n;
    return m;
}

void Mutate(Rng& rng, Bytes& m)
{
    switch (rng.Below(7)) {
    case 0: m[1] = static_cast<BYTE>(rng.Below(256)); break;                      // the length byte
    case 1: { const DWORD w = static_cast<DWORD>(rng.Next()) | (rng.Chance(80) ? SaveChunkSizeFlag : 0); std::memcpy(&m[2], &w, 4); break; }
    case 2: m[6] = static_cast<BYTE>(rng.Below(4)); break;                        // the kind
    case 3: { const DWORD w = (WordAt(&m[2]) + (rng.Below(2) ? 1 : -1)) | SaveChunkSizeFlag; std::memcpy(&m[2], &w, 4); break; }
    // Gives sizes from two below the cap to two above it, so the limit is tried from both sides
    // and exactly.
    case 4: { const DWORD w = (SaveUploadSizeCap - rng.Below(3) + rng.Below(3)) | SaveChunkSizeFlag; std::memcpy(&m[2], &w, 4); break; }
    case 5: m[1] = static_cast<BYTE>(rng.Chance(50) ? 0 : 255); break;
    default: for (int i = 0; i < 4; ++i) m[rng.Below(ChunkRoom)] ^= static_cast<BYTE>(1 + rng.Below(255)); break;
    }
}

// A region whose last readable byte ends one chunk's room: a read past it faults.
struct GuardedChunk {
    BYTE* at = nullptr;
    GuardedChunk()
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * info.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(base + info.dwPageSize, info.dwPageSize, PAGE_NOACCESS, &old);
        // ChunkRoom must fit in one page. Messages are copied here at full ChunkRoom size whatever
        // their length byte says, so the guard page begins right after the last byte copied.
        at = base + info.dwPageSize - ChunkRoom;
    }
};

// The records' memory against the caps: every buffer within its announced size and the cap, the total the
// sum of records and buffers, Fog's live blocks exactly those.
void CheckMemory()
{
    DWORD total = 0;
    long blocks = 0;
    DWORD records = 0;
    for (const auto& [client, expected] : Reference) {
        ReceivedSaveFiles* r = FindReceivedSaveFiles(client);
        if (!r)
            continue;
        ++records;
        total += sizeof(ReceivedSaveFiles) + r->extendedCapacity + r->sharedCapacity;
        blocks += 1 + (r->extendedData != nullptr) + (r->sharedData != nullptr);
        if (r->extendedCapacity > r->extendedSize || r->sharedCapacity > r->sharedSize ||
            r->extendedSize > SaveUploadSizeCap || r->sharedSize > SaveUploadSizeCap)
            Fail("a buffer past its announced size or the cap, client " + std::to_string(client));
        if (r->extendedReceived > r->extendedCapacity || r->sharedReceived > r->sharedCapacity)
            Fail("more received than held, client " + std::to_string(client));
    }
    if (records != ReceivedSaveFilesCount())
        Fail("records the rules do not keep");
    if (records > SaveUploadRecordsCap)
        Fail("more records than their cap");
    if (total != ReceivedSaveFilesMemory())
        Fail("memory held is not the records and their buffers");
    if (blocks != world::LiveFogBlocks())
        Fail("Fog's live blocks are not the records and their buffers");
    PeakMemory = std::max(PeakMemory, total);
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t chunks = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            chunks = 50000;
        else if (std::strcmp(argv[i], "--chunks") == 0 && i + 1 < argc)
            chunks = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--clients") == 0 && i + 1 < argc)
            Clients = std::max<DWORD>(SteadyClients + 1, std::strtoul(argv[++i], nullptr, 10));
    }
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    OnSaveFileUploaded = Deliver;
    Rng rng{0x5A7E0ADull};
    GuardedChunk guarded;
    std::map<DWORD, Upload> uploads;
    double receiving = 0;

    for (std::uint64_t i = 0; i < chunks; ++i) {
        const DWORD client = rng.Chance(50) ? rng.Below(SteadyClients)
                                            : SteadyClients + rng.Below(Clients - SteadyClients);
        Upload& u = uploads[client];
        if (u.position >= u.file.size()) {
            u.file.resize(FileSize(rng));
            for (BYTE& b : u.file)
                b = static_cast<BYTE>(rng.Next());
            u.position = 0;
        }
        Bytes m;
        Kind kind;
        const DWORD roll = rng.Below(100);
        if (roll < 80) {
            kind = Whole;
            m = NextChunk(u);
        } else if (roll < 92) {
            kind = Mutated;
            m = NextChunk(u);
            Mutate(rng, m);
        } else if (roll < 97) {
            kind = Random;
            m.resize(ChunkRoom);
            for (BYTE& b : m)
                b = static_cast<BYTE>(rng.Next());
            m[0] = SaveFileUploadId;
            if (rng.Chance(70))
                m[5] |= 0x80;
        } else {
            kind = Foreign;
            m.assign(ChunkRoom, 0);
            m[0] = static_cast<BYTE>(rng.Below(256));
            if (m[0] == SaveFileUploadId)
                m[0] = 0x3A;
        }
        ++Sent[kind];
        std::memcpy(guarded.at, m.data(), ChunkRoom);

        Bytes done;
        bool refused = false;
        const DWORD want = Predict(client, guarded.at, &done, refused);
        Delivered.clear();
        const double start = stashproof::Now();
        const DWORD got = ReceiveSaveFileChunk(client, guarded.at);
        receiving += stashproof::Now() - start;
        if (got != want)
            Fail("chunk " + std::to_string(i) + ": answered " + std::to_string(got) + ", not " + std::to_string(want));
        if (want == SaveFileUploadDispatchId)
            (refused ? Refusals : Taken) += 1;
        if (!done.empty()) {
            ++Completed;
            if (Delivered.size() != 1 || Delivered[0].first != client || Delivered[0].second != done)
                Fail("chunk " + std::to_string(i) + ": the completed upload is not the file sent");
        } else if (!Delivered.empty()) {
            Fail("chunk " + std::to_string(i) + ": an upload completed that the rules do not complete");
        }
        const ReceivedSaveFiles* record = FindReceivedSaveFiles(client);
        auto expected = Reference.find(client);
        if ((record != nullptr) != (expected != Reference.end()))
            Fail("chunk " + std::to_string(i) + ": the client's record " + (record ? "kept" : "missing"));
        else if (record && (record->extendedSize != expected->second.size[0] ||
                            record->extendedReceived != expected->second.data[0].size() ||
                            record->sharedSize != expected->second.size[1] ||
                            record->sharedReceived != expected->second.data[1].size() ||
                            std::memcmp(record->extendedData, expected->second.data[0].data(), record->extendedReceived) != 0))
            Fail("chunk " + std::to_string(i) + ": the client's record differs from the rules");
        if ((i & 0xFF) == 0 || !done.empty())
            CheckMemory();
        if ((i & 0xFFF) == 0)
            Delivered.shrink_to_fit();
    }
    CheckMemory();
    FreeAllReceivedSaveFiles();
    if (ReceivedSaveFilesMemory() != 0 || world::LiveFogBlocks() != 0)
        Fail("memory left after every record was freed");

    std::printf("velmora-stash-hostile-uploads: %llu chunks from %lu client ids\n", static_cast<unsigned long long>(chunks),
                static_cast<unsigned long>(Clients));
    for (int k = 0; k < KindCount; ++k)
        std::printf("  %-32s %llu\n", KindNames[k], static_cast<unsigned long long>(Sent[k]));
    std::printf("  stored                           %llu\n", static_cast<unsigned long long>(Taken));
    std::printf("  refused (record restarted)       %llu\n", static_cast<unsigned long long>(Refusals));
    std::printf("  new size, record restarted       %llu\n", static_cast<unsigned long long>(Restarts));
    std::printf("  unknown kind (answered 0)        %llu\n", static_cast<unsigned long long>(UnknownKinds));
    std::printf("  not an upload (the game's)       %llu\n", static_cast<unsigned long long>(NotUploads));
    std::printf("  uploads completed and freed      %llu\n", static_cast<unsigned long long>(Completed));
    std::printf("  of them kept for the load        %llu (a whole shared file came with them)\n",
                static_cast<unsigned long long>(KeptForLoad));
    std::printf("  records given way at their cap   %llu (at most %lu records)\n",
                static_cast<unsigned long long>(Evicted), static_cast<unsigned long>(SaveUploadRecordsCap));
    std::printf("  peak memory of all records       %lu bytes (cap %lu per client and kind, %lu in all)\n",
                static_cast<unsigned long>(PeakMemory), static_cast<unsigned long>(SaveUploadSizeCap),
                static_cast<unsigned long>(SaveUploadsHeldCap));
    std::printf("  time per chunk                   %.3f us\n", receiving * 1e6 / static_cast<double>(chunks));
    std::printf("  failures                         %llu\n", static_cast<unsigned long long>(stashproof::Failures));
    return stashproof::Failures == 0 ? 0 : 1;
}
