// Save images between client and server: the client's upload in chunks and the server's bounded receipt of
// them, the server's download one chunk per service call and the client's receipt, over the stand-in's
// real inventories.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/modules.h"
#include "stash/player_data_hooks.h"
#include "stash/character_save.h"
#include "stash/client_shared_file.h"
#include "stash/save_transfer.h"
#include "stash/stash_game_hooks.h"
#include "stash/upload_receipt.h"
#include "stash_fixture.h"
#include "standin.h"

namespace {

// These are globals because the functions that fill them are installed as plain function pointers
// and have no test object to write to. SetUp empties them for each test.
std::vector<Bytes> Sent;
std::vector<DWORD> SentTo;
std::vector<Bytes> Uploaded;

// The bytes are copied, so what a test reads later does not depend on the sender's buffer. The
// length is returned as the sent amount.
DWORD __stdcall CaptureToServer(DWORD length, DWORD, const void* data)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    Sent.emplace_back(bytes, bytes + length);
    return length;
}

// Here the data comes before the length, the other way round from the call to the server. The
// client id is kept too, so a test can check who was addressed.
DWORD __stdcall CaptureToClient(DWORD, DWORD clientId, const void* data, DWORD length)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    Sent.emplace_back(bytes, bytes + length);
    SentTo.push_back(clientId);
    return length;
}

void KeepUpload(DWORD, const BYTE* data, DWORD size) { Uploaded.emplace_back(data, data + size); }

// The load log's length, which every refusal lengthens by a line.
long LogLength()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A log that does not exist yet counts as length 0, so the first refusal ever logged also
    // shows as growth.
    return GetFileAttributesExA("patchload_wr.log", GetFileExInfoStandard, &data) ? static_cast<long>(data.nFileSizeLow) : 0;
}

class TransferTest : public StashTest {
protected:
    decltype(D2Net::D2SendToServer) GameToServer = nullptr;
    decltype(D2Net::D2NetSendPacketToClient) GameToClient = nullptr;

    void SetUp() override
    {
        StashTest::SetUp();
        GameToServer = D2Net::D2SendToServer;
        GameToClient = D2Net::D2NetSendPacketToClient;
        Sent.clear();
        SentTo.clear();
        Uploaded.clear();
        D2Net::D2SendToServer = CaptureToServer;
        D2Net::D2NetSendPacketToClient = CaptureToClient;
        OnSaveFileUploaded = KeepUpload;
        SaveFileDownloadId = 0xB3;
    }
    void TearDown() override
    {
        // What the transfers hold is process-wide memory, none of it the game's pool.
        FreeAllReceivedSaveFiles();
        FreeAllSaveTransfers();
        FreeClientSaveFiles();
        ReleaseClientSharedFile();
        EXPECT_EQ(ReceivedSaveFilesMemory(), 0u);
        EXPECT_EQ(SaveTransfersMemory(), 0u);
        OnSaveFileUploaded = nullptr;
        D2Net::D2SendToServer = GameToServer;
        D2Net::D2NetSendPacketToClient = GameToClient;
        StashTest::TearDown();
    }

    // An upload chunk as a hostile client may make it, in a buffer as large as any chunk can read.
    static Bytes Chunk(BYTE lengthByte, DWORD sizeWord, BYTE kind, BYTE fill = 0xAB)
    {
        Bytes message(SaveChunkHeader + 256, fill);
        message[0] = SaveFileUploadId;
        message[1] = lengthByte;
        std::memcpy(&message[2], &sizeWord, 4);
        message[6] = kind;
        return message;
    }
    static std::vector<Bytes> Uploads(const Bytes& file, BYTE kind)
    {
        Sent.clear();
        SendSaveFileToServer(file.data(), static_cast<DWORD>(file.size()), kind);
        std::vector<Bytes> messages = Sent;
        Sent.clear();
        for (Bytes& m : messages)
            m.resize(SaveChunkHeader + 256, 0);
        return messages;
    }
    static Bytes Pattern(DWORD size)
    {
        Bytes bytes(size);
        for (DWORD i = 0; i < size; ++i)
            bytes[i] = static_cast<BYTE>(i * 7 + 3);
        return bytes;
    }
    // The client's messages of a file, each padded to what a receiver may read.
    static std::vector<Bytes> Uploads(const Bytes& file)
    {
        Sent.clear();
        SendSaveFileToServer(file.data(), static_cast<DWORD>(file.size()), SaveFileExtended);
        std::vector<Bytes> messages = Sent;
        Sent.clear();
        for (Bytes& m : messages)
            m.resize(SaveChunkHeader + 256, 0);
        return messages;
    }
    static DWORD Receive(DWORD client, const Bytes& message) { return ReceiveSaveFileChunk(client, message.data()); }
};

// The data is cut every 254 bytes, so 255 bytes need a second chunk with a single byte, 600 give
// 254, 254 and 92, and an empty file sends nothing.
TEST_F(TransferTest, UploadChunksCarryAtMost254BytesEach)
{
    struct Case {
        DWORD size;
        std::vector<DWORD> chunks;
    } cases[] = {{14, {14}}, {254, {254}}, {255, {254, 1}}, {600, {254, 254, 92}}, {0, {}}};
    for (const Case& c : cases) {
        const Bytes file = Pattern(c.size);
        Sent.clear();
        SendSaveFileToServer(file.data(), c.size, SaveFileExtended);
        ASSERT_EQ(Sent.size(), c.chunks.size()) << c.size;
        Bytes joined;
        for (std::size_t i = 0; i < Sent.size(); ++i) {
            const Bytes& m = Sent[i];
            // A message is the data plus eight bytes: seven before it (id, length byte, four bytes
            // of size, kind) and one after it.
            ASSERT_EQ(m.size(), c.chunks[i] + 8) << c.size;
            EXPECT_EQ(m[0], 0x6C);
            EXPECT_EQ(m[1], c.chunks[i] + 1);
            DWORD word;
            std::memcpy(&word, &m[2], 4);
            // Bit 31 marks the message as the plug-in's own, and the lower bits hold the size of
            // the whole file, not of the chunk. For 600 bytes the word is 0x80000258 in each of
            // the three chunks.
            EXPECT_EQ(word, 0x80000000u | c.size);
            EXPECT_EQ(m[6], 0);
            joined.insert(joined.end(), m.begin() + 7, m.begin() + 7 + c.chunks[i]);
        }
        EXPECT_EQ(joined, file) << c.size;
    }
    // The empty image of a character without a file: one message of 22 bytes.
    Sent.clear();
    const Bytes empty = EmptyImage();
    SendSaveFileToServer(empty.data(), 14, SaveFileExtended);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].size(), 22u);
    EXPECT_EQ(Sent[0][1], 15);
}

TEST_F(TransferTest, OnlyAnUploadChunkIsTheReceiptsBusiness)
{
    Bytes other(300, 0);
    for (BYTE id : {0x00, 0x01, 0x3A, 0x6B, 0x6D, 0x9D, 0xFF}) {
        other[0] = id;
        // The size word has bit 31 set, so only the id keeps these messages from being taken as
        // chunks.
        other[2] = other[3] = other[4] = other[5] = 0xFF;
        EXPECT_EQ(Receive(3, other), id);
    }
    // Three answers are told apart: another message gives back its own id, an upload without bit
    // 31 gives 0x6C, and an unknown kind gives 0. None of them may open a record.
    EXPECT_EQ(Receive(3, Chunk(15, 14, 0)), 0x6Cu) << "bit 31 clear: the game's own message";
    EXPECT_EQ(Receive(3, Chunk(15, 0x8000000E, 2)), 0u) << "an unknown kind";
    EXPECT_EQ(ReceivedSaveFilesCount(), 0u);
}

TEST_F(TransferTest, AnUploadCompletesWithTheExtendedFileAloneAndItsRecordIsFreed)
{
    for (DWORD size : {14u, 600u}) {
        Uploaded.clear();
        const Bytes file = Pattern(size);
        const std::vector<Bytes> messages = Uploads(file);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(Receive(5, messages[i]), 0x76u);
            // The record exists while data is still due and goes with the last chunk. For 600
            // bytes the counts are 1, 1, 0, and for 14 bytes the only chunk leaves 0.
            EXPECT_EQ(ReceivedSaveFilesCount(), i + 1 < messages.size() ? 1u : 0u) << size << " chunk " << i;
        }
        ASSERT_EQ(Uploaded.size(), 1u) << size;
        EXPECT_EQ(Uploaded[0], file);
        EXPECT_EQ(ReceivedSaveFilesMemory(), 0u);
    }
}

// A client's whole shared file (sent before its extended file) keeps its record once the upload completes,
// for the character's load to take; a shared file cut short is dropped with the record.
TEST_F(TransferTest, AWholeSharedFileKeepsTheUploadForTheCharactersLoad)
{
    const Bytes shared = Pattern(300), extended = Pattern(600);
    for (DWORD sharedSent : {300u, 254u}) {
        std::vector<Bytes> messages = Uploads(shared, SaveFileShared);
        messages.resize(sharedSent == 300 ? messages.size() : 1);
        for (const Bytes& m : Uploads(extended, SaveFileExtended)) messages.push_back(m);
        for (const Bytes& m : messages) EXPECT_EQ(Receive(7, m), 0x76u);
        const ReceivedSaveFiles* record = FindReceivedSaveFiles(7);
        if (sharedSent == 300) {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->complete, 1);
            EXPECT_EQ(Bytes(record->sharedData, record->sharedData + record->sharedReceived), shared);
        } else {
            EXPECT_EQ(record, nullptr) << "a shared file cut short goes with the record";
        }
        ForgetReceivedSaveFilesOf(7);
    }
}

// The row a server sends back is written only to the client's own folder's shared file of the kind whose
// lock the client holds, and only when it is a whole shared file of that kind; nothing else is written.
TEST_F(TransferTest, TheClientWritesOnlyTheSharedFileOfTheKindItHolds)
{
    Bytes status(40, 0);
    const DWORD signature = 0xAA55AA55;
    std::memcpy(status.data(), &signature, 4);
    status[CharacterFileStatusAt] = 0x01;  // softcore classic, the kind of a client that holds no lock
    WriteFile(Folder() + "Hero.d2s", status);
    auto image = [](BYTE kind, DWORD count, Bytes pages = {}) {
        Bytes b = {'C', 'S', 'T', 'S', '0', '1', kind, 0, 0, 0};
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(count >> (8 * i)));
        b.insert(b.end(), pages.begin(), pages.end());
        return b;
    };
    const Bytes onePage = {'S', 'T', 0, 'J', 'M', 0, 0};
    const std::string softcore = Folder() + "#shared softcore classic.d2x";
    const std::string hardcore = Folder() + "#shared hardcore classic.d2x";
    const Bytes before = image(0x00, 0);
    WriteFile(softcore, before);
    char folder[MAX_PATH];
    UploadExtendedFile(folder, sizeof folder, "Hero");
    ASSERT_TRUE(ClientSharedLockHeld(0x00));
    ASSERT_EQ(Sent.size(), 2u) << "the client's own file goes up as file kind 1, then the extended file";
    EXPECT_EQ(Sent[0][UploadChunkKind], SaveFileShared);
    EXPECT_EQ(Sent[1][UploadChunkKind], SaveFileExtended);
    auto download = [](const Bytes& file, BYTE kind) {
        Bytes m(SaveDownloadHeader + 256, 0);
        const DWORD sizeWord = static_cast<DWORD>(file.size()) | SaveChunkSizeFlag;
        m[0] = 0xB3;
        m[DownloadChunkLength] = static_cast<BYTE>(file.size() + 1);
        m[DownloadChunkFirst] = 1;
        std::memcpy(&m[DownloadChunkSize], &sizeWord, 4);
        m[DownloadChunkKind] = kind;
        std::memcpy(&m[SaveDownloadHeader], file.data(), file.size());
        return m;
    };
    Bytes badTag = image(0x00, 1, onePage);
    badTag[0] = 'X';
    struct Case { const char* what; Bytes file; BYTE kind; bool holdsLock; bool written; };
    const Case cases[] = {
        {"another kind's file", image(0x04, 1, onePage), SaveFileShared, true, false},
        {"a page count its bytes cannot hold", image(0x00, 3, onePage), SaveFileShared, true, false},
        {"not a shared file", badTag, SaveFileShared, true, false},
        {"the extended image", image(0x00, 1, onePage), SaveFileExtended, true, false},
        {"no lock held", image(0x00, 1, onePage), SaveFileShared, false, false},
        {"its own kind's whole file", image(0x00, 1, onePage), SaveFileShared, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.holdsLock)
            ReleaseClientSharedFile();
        const Bytes m = download(c.file, c.kind);
        EXPECT_EQ(ReceiveSaveChunk(m.data()), 1u);
        EXPECT_EQ(ReadFile(softcore), c.written ? c.file : before);
        EXPECT_EQ(GetFileAttributesA(hardcore.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesA((Folder() + "#shared softcore classic.d2~").c_str()), INVALID_FILE_ATTRIBUTES);
        if (!c.holdsLock)
            UploadExtendedFile(folder, sizeof folder, "Hero");
    }
}

// Records are kept by client id. The 300 bytes of client 2 are complete with its second chunk,
// before the third chunk of client 1, so its file arrives first although it started later.
TEST_F(TransferTest, ClientsUploadSideBySide)
{
    const Bytes first = Pattern(600), second = Bytes(300, 0x5C);
    const std::vector<Bytes> a = Uploads(first), b = Uploads(second);
    Receive(1, a[0]);
    Receive(2, b[0]);
    Receive(1, a[1]);
    Receive(2, b[1]);
    EXPECT_EQ(ReceivedSaveFilesCount(), 1u);
    Receive(1, a[2]);
    ASSERT_EQ(Uploaded.size(), 2u);
    EXPECT_EQ(Uploaded[0], second);
    EXPECT_EQ(Uploaded[1], first);
}

// Every refusal is a load-log line and restarts the client's record; the next whole upload gets through.
TEST_F(TransferTest, HostileChunksRestartTheClientsRecord)
{
    // Each chunk breaks one rule against a record that already holds 508 of 600 bytes. In the last
    // row the header is in order, but 508 + 254 = 762 goes past the announced 600.
    struct Case {
        const char* what;
        Bytes chunk;
    } cases[] = {
        {"no file byte", Chunk(1, 0x80000258, 0)},
        {"a length byte of 0", Chunk(0, 0x80000258, 0)},
        {"an announced size of 0", Chunk(20, 0x80000000, 0)},
        {"an announced size above the cap", Chunk(20, 0x80000000 | (SaveUploadSizeCap + 1), 0)},
        {"the largest announced size", Chunk(255, 0xFFFFFFFF, 0)},
        {"a chunk past the announced size", Chunk(255, 0x80000258, 0)},  // 254 after 508 of 600
    };
    const Bytes file = Pattern(600);
    const std::vector<Bytes> messages = Uploads(file);
    for (const Case& c : cases) {
        Uploaded.clear();
        // Two chunks go in first so that there is a record to lose. Without them a missing record
        // afterwards would prove nothing.
        Receive(9, messages[0]);
        Receive(9, messages[1]);
        ASSERT_EQ(ReceivedSaveFilesCount(), 1u);
        const long logged = LogLength();
        EXPECT_EQ(Receive(9, c.chunk), 0x76u) << c.what;
        EXPECT_GT(LogLength(), logged) << c.what << ": a load-log line";
        EXPECT_EQ(FindReceivedSaveFiles(9), nullptr) << c.what;
        EXPECT_TRUE(Uploaded.empty()) << c.what;
        // The whole file is sent again from its start. It arrives unchanged only if none of the
        // 508 earlier bytes are still counted.
        for (const Bytes& m : messages)
            Receive(9, m);
        ASSERT_EQ(Uploaded.size(), 1u) << c.what;
        EXPECT_EQ(Uploaded[0], file) << c.what;
    }
}

// The sender's chunks are whole but for a file's last: a chunk of another length is refused, before any
// record or with the client's record, and the next whole upload gets through as it was sent. Chunks 2
// and 3 of a 600-byte file whose record gave way would otherwise wait for the next upload's first
// chunk and complete a file of 600 bytes from two uploads.
TEST_F(TransferTest, AChunkOfAnotherLengthThanTheOneDueIsRefused)
{
    const Bytes file = Pattern(600);
    const std::vector<Bytes> messages = Uploads(file);  // 254, 254 and 92 bytes
    struct Case {
        const char* what;
        std::vector<Bytes> before;  // taken
        Bytes refused;
    } cases[] = {
        {"a short first chunk", {}, Chunk(20, 0x80000258, 0)},
        {"a short chunk in the middle", {messages[0]}, Chunk(101, 0x80000258, 0)},
        {"a last chunk shorter than what is left", {messages[0], messages[1]}, Chunk(51, 0x80000258, 0)},
        {"the last chunk of a record that lost the first", {messages[1]}, messages[2]},
        {"a short first chunk of the other kind", {messages[0]}, Chunk(20, 0x80000258, 1)},
    };
    for (const Case& c : cases) {
        Uploaded.clear();
        for (const Bytes& m : c.before)
            ASSERT_EQ(Receive(12, m), 0x76u) << c.what;
        ASSERT_EQ(ReceivedSaveFilesCount(), c.before.empty() ? 0u : 1u) << c.what;
        const long logged = LogLength();
        EXPECT_EQ(Receive(12, c.refused), 0x76u) << c.what;
        EXPECT_GT(LogLength(), logged) << c.what << ": a load-log line";
        EXPECT_EQ(FindReceivedSaveFiles(12), nullptr) << c.what;
        for (const Bytes& m : messages)
            Receive(12, m);
        ASSERT_EQ(Uploaded.size(), 1u) << c.what;
        EXPECT_EQ(Uploaded[0], file) << c.what;
        EXPECT_EQ(ReceivedSaveFilesCount(), 0u) << c.what;
    }
}

// Client 4 has 254 of 600 bytes when a chunk announces 400. That chunk counts as the first of the
// new file, so the 400 bytes are complete after 254 and 146 and nothing has to be sent twice.
TEST_F(TransferTest, AnotherAnnouncedSizeStartsTheRecordAgainWithThatChunk)
{
    const Bytes old = Pattern(600), fresh = Bytes(400, 0x11);
    const std::vector<Bytes> a = Uploads(old), b = Uploads(fresh);
    Receive(4, a[0]);
    for (const Bytes& m : b)
        Receive(4, m);
    ASSERT_EQ(Uploaded.size(), 1u);
    EXPECT_EQ(Uploaded[0], fresh);
    EXPECT_EQ(ReceivedSaveFilesCount(), 0u);
}

TEST_F(TransferTest, AClientHoldsOnlyWhatItSent)
{
    // A client announcing the largest file and sending a little: the server holds about what arrived.
    for (int i = 0; i < 10; ++i)
        Receive(6, Chunk(255, 0x80000000 | SaveUploadSizeCap, 0));
    // The memory held follows the bytes received, not the size announced. Ten chunks bring 10 *
    // 254 = 2540 bytes, which fit in 0x1000 plus the record itself.
    EXPECT_LE(ReceivedSaveFilesMemory(), 0x1000u + sizeof(ReceivedSaveFiles));
    EXPECT_EQ(FindReceivedSaveFiles(6)->extendedReceived, 2540u);
}

// Thousands of clients each starting an upload: the records stay within their number, the ones fed
// longest ago giving way, and every client's record is found by its id.
TEST_F(TransferTest, UploadsOfThousandsOfClientsStayWithinTheirNumber)
{
    const Bytes chunk = Chunk(255, 0x80000258, 0);
    DWORD most = 0;
    standin_set_tick(0x7F000000);  // the second whose log lines the dropped records spend
    for (DWORD client = 1; client <= 5000; ++client) {
        ASSERT_EQ(Receive(client, chunk), SaveFileUploadDispatchId);
        most = std::max(most, ReceivedSaveFilesCount());
    }
    EXPECT_LE(most, 1024u);
    EXPECT_EQ(FindReceivedSaveFiles(1), nullptr) << "fed longest ago";
    ASSERT_NE(FindReceivedSaveFiles(5000), nullptr);
    EXPECT_EQ(FindReceivedSaveFiles(5000)->extendedReceived, 254u);
    ASSERT_NE(FindReceivedSaveFiles(5000 - most + 1), nullptr);
    EXPECT_EQ(FindReceivedSaveFiles(5000 - most), nullptr);
    standin_release_tick();
}

// One client refusing chunk after chunk spends its own log lines, not the others': another client's
// refusal in the same second is still logged, and the first client's next line, a second later, says how
// many of its lines were left out.
TEST_F(TransferTest, OneClientsRefusalsLeaveTheLogToTheOthers)
{
    const Bytes bad = Chunk(0, 0x80000258, 0);
    standin_set_tick(0x7E000000);
    for (int i = 0; i < 50; ++i)
        Receive(21, bad);
    const long afterFlood = LogLength();
    Receive(21, bad);
    EXPECT_EQ(LogLength(), afterFlood) << "the flooding client's lines of this second are spent";
    Receive(22, bad);
    EXPECT_GT(LogLength(), afterFlood) << "another client's refusal is logged";
    standin_set_tick(0x7E000000 + 1000);
    const long before = LogLength();
    Receive(21, bad);
    ASSERT_GT(LogLength(), before);
    std::ifstream log("patchload_wr.log", std::ios::binary);
    log.seekg(before);
    const std::string line((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(line.find("client 21;"), std::string::npos) << line;
    EXPECT_NE(line.find("41 lines left out before"), std::string::npos) << line;
    standin_release_tick();
}

TEST_F(TransferTest, UploadsNeverFinishedHoldNoMoreThanTheCapTogether)
{
    // Clients that leave during an upload keep their records: those fed longest ago give way.
    const Bytes chunk = Chunk(255, 0x80000000 | SaveUploadSizeCap, 0);
    const DWORD chunks = 20 * 1024 * 1024 / SaveChunkMost;  // 20 MiB each, a 32 MiB buffer
    DWORD most = 0;
    // Memory is read after each chunk, so the highest value is caught even if a record is dropped
    // soon after. A failed ASSERT leaves only this lambda, and the test goes on with its next
    // line.
    auto feed = [&](DWORD client, DWORD count) {
        for (DWORD i = 0; i < count; ++i) {
            ASSERT_EQ(Receive(client, chunk), SaveFileUploadDispatchId);
            most = std::max(most, ReceivedSaveFilesMemory());
        }
    };
    const long log = LogLength();
    feed(1, chunks);
    feed(2, chunks);
    feed(3, chunks);
    EXPECT_EQ(FindReceivedSaveFiles(1), nullptr) << "fed longest ago";
    // One more chunk makes client 2 the most recently fed, so client 3 is now the oldest and has
    // to give way to client 4. Order of arrival alone would have dropped client 2.
    feed(2, 1);
    feed(4, chunks);
    EXPECT_EQ(FindReceivedSaveFiles(3), nullptr) << "client 2 was fed after it";
    ASSERT_NE(FindReceivedSaveFiles(2), nullptr);
    EXPECT_EQ(FindReceivedSaveFiles(2)->extendedReceived, (chunks + 1) * SaveChunkMost);
    ASSERT_NE(FindReceivedSaveFiles(4), nullptr);
    EXPECT_EQ(FindReceivedSaveFiles(4)->extendedReceived, chunks * SaveChunkMost);
    EXPECT_LE(most, SaveUploadsHeldCap);
    EXPECT_GT(LogLength(), log);
    // One client's two files at the cap still fit.
    FreeAllReceivedSaveFiles();
    // The division rounds down to whole chunks. Both files are expected to be still open after it,
    // since a completed upload would have freed the record read below.
    const DWORD whole = SaveUploadSizeCap / SaveChunkMost;
    feed(5, whole);
    const Bytes shared = Chunk(255, 0x80000000 | SaveUploadSizeCap, 1);
    for (DWORD i = 0; i < whole; ++i)
        ASSERT_EQ(Receive(5, shared), SaveFileUploadDispatchId);
    ASSERT_NE(FindReceivedSaveFiles(5), nullptr);
    EXPECT_EQ(FindReceivedSaveFiles(5)->sharedReceived, whole * SaveChunkMost);
    EXPECT_EQ(FindReceivedSaveFiles(5)->extendedReceived, whole * SaveChunkMost);
}

// The character's image for its client: the built file, one chunk per call.
class DownloadTest : public TransferTest {
protected:
    static DWORD ClientId() { return RecordField<DWORD>(standin_net_client(0), 0); }
    static void* Client() { return standin_net_client(0); }
    // Sends until SendSaveChunk answers 1; the answers in order.
    static std::vector<DWORD> Drain()
    {
        std::vector<DWORD> answers;
        for (int i = 0; i < 100000; ++i) {
            answers.push_back(SendSaveChunk(Client()));
            if (answers.back() == 1)
                break;
        }
        return answers;
    }
    static Bytes Delivered()
    {
        for (Bytes& m : Sent) {
            m.resize(SaveDownloadHeader + 256, 0);
            EXPECT_EQ(ReceiveSaveChunk(m.data()), 1u);
        }
        return Bytes(ReceivedImage.extendedData, ReceivedImage.extendedData + ReceivedImage.extendedReceived);
    }
    // A character whose file is size bytes long: items on the stash page, a stat or two, then a page name
    // for the rest.
    static UnitAny* CharacterOfSize(DWORD size)
    {
        UnitAny* hero = Loaded("Hero");
        // the step of one item measured from the second: the first also brings the file's records
        UnitAny* first = Give(hero, 1, 0, 0);
        DWORD built = static_cast<DWORD>(Built(hero).size());
        Give(hero, 2, 1, 0);
        const DWORD step = static_cast<DWORD>(Built(hero).size()) - built;
        built += step;
        for (std::uint32_t serial = 3; built + step <= size; ++serial, built += step)
            Give(hero, serial, static_cast<BYTE>((serial - 1) % 6), static_cast<BYTE>((serial - 1) / 6));
        for (int stat = 100; size > built + 15; ++stat) {  // a stat makes an item 8 bytes longer
            standin_set_stat(first, stat, 0, 1);
            built = static_cast<DWORD>(Built(hero).size());
        }
        if (size > built)
            RenamePage(hero, std::string(size - built, 'n').c_str());
        return hero;
    }
};

TEST_F(DownloadTest, The508ByteImageGoesInTwoChunks)
{
    UnitAny* hero = CharacterOfSize(508);
    const Bytes file = Built(hero);
    ASSERT_EQ(file.size(), 508u);
    PrepareSaveTransfer(hero);
    // 508 is exactly 2 * 254, so the second chunk is full and no empty third one may follow. The
    // final 1 is the answer that ends the transfer.
    EXPECT_EQ(Drain(), (std::vector<DWORD>{0, 0, 1}));
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[0].size(), 262u);
    EXPECT_EQ(Sent[0][0], 0xB3);
    EXPECT_EQ(Sent[0][1], 255);
    // Byte 2 is 1 in the chunk that starts a file and 0 in those after it. The size word comes at
    // byte 3 and holds 508, 0x1FC, with bit 31 set.
    EXPECT_EQ(Sent[0][2], 1);
    EXPECT_EQ(Sent[1][2], 0);
    DWORD word;
    std::memcpy(&word, &Sent[1][3], 4);
    EXPECT_EQ(word, 0x800001FCu);
    EXPECT_EQ(SentTo, (std::vector<DWORD>{ClientId(), ClientId()}));
    EXPECT_EQ(Delivered(), file);
    EXPECT_EQ(SaveTransfersCount(), 0u) << "a finished transfer frees its record";
}

TEST_F(DownloadTest, ASecondPreparationRestartsFromByteZeroWithTheNewImage)
{
    UnitAny* hero = CharacterOfSize(700);
    PrepareSaveTransfer(hero);
    EXPECT_EQ(SendSaveChunk(Client()), 0u);
    // The item changes the file after its first chunk has gone out, so the rest of the old image
    // would not match the new one.
    Give(hero, 77, 5, 7);
    const Bytes file = Built(hero);
    PrepareSaveTransfer(hero);
    // The old image's chunk is dropped here, so that the client is fed the new transfer alone.
    Sent.clear();
    Drain();
    ASSERT_FALSE(Sent.empty());
    EXPECT_EQ(Sent[0][2], 1) << "a new first chunk";
    EXPECT_EQ(Delivered(), file);
    EXPECT_EQ(SaveTransfersMemory(), 0u) << "the replaced image is freed";
}

// Releases nothing. FreeCharacters frees the units in TearDown, and freeing them here as well
// would upset the block counts checked there.
void __fastcall ReleaseSeen(void*, void*, const char*, DWORD, DWORD) {}

TEST_F(DownloadTest, ACharacterLeavingTakesItsUnfinishedTransferWithIt)
{
    // The game saves a leaving character, which prepares a transfer its client will never be served.
    UnitAny* hero = CharacterOfSize(700);
    PrepareSaveTransfer(hero);
    ASSERT_EQ(SendSaveChunk(Client()), 0u);
    UnitAny* other = Loaded("Other");
    ASSERT_EQ(SaveTransfersCount(), 1u);
    const auto release = Fog::D2FreeMem;
    Fog::D2FreeMem = ReleaseSeen;  // the units stay for the fixture's own release
    FreePlayerData(CharPool(other), RecordField<BYTE*>(other, unit_record::Data), __FILE__, __LINE__, 0);
    EXPECT_EQ(SaveTransfersCount(), 1u) << "another character's release leaves it";
    FreePlayerData(CharPool(hero), RecordField<BYTE*>(hero, unit_record::Data), __FILE__, __LINE__, 0);
    Fog::D2FreeMem = release;
    EXPECT_EQ(SaveTransfersCount(), 0u);
    EXPECT_EQ(SaveTransfersMemory(), 0u);
    EXPECT_EQ(SendSaveChunk(Client()), 1u);
}

// A character's release is its client leaving the game: the upload it left unfinished goes with it.
TEST_F(DownloadTest, ACharacterLeavingTakesItsUnfinishedUploadWithIt)
{
    UnitAny* hero = Loaded("Hero");
    ASSERT_EQ(LoadExtendedDataB(hero), 0u);  // the game's load of the character for its client
    const std::vector<Bytes> messages = Uploads(Pattern(600));
    Receive(ClientId(), messages[0]);
    Receive(ClientId() + 1, messages[0]);  // another client's, which stays
    ASSERT_EQ(ReceivedSaveFilesCount(), 2u);
    const auto release = Fog::D2FreeMem;
    Fog::D2FreeMem = ReleaseSeen;
    FreePlayerData(CharPool(hero), RecordField<BYTE*>(hero, unit_record::Data), __FILE__, __LINE__, 0);
    Fog::D2FreeMem = release;
    EXPECT_EQ(FindReceivedSaveFiles(ClientId()), nullptr);
    EXPECT_NE(FindReceivedSaveFiles(ClientId() + 1), nullptr);
    EXPECT_EQ(ReceivedSaveFilesCount(), 1u);
}

DWORD LargestAllocation = 0;
decltype(Fog::D2FogMemAlloc) GameFogAlloc = nullptr;
void* __fastcall MeasuredAlloc(DWORD size, const char* file, DWORD line, DWORD flags)
{
    LargestAllocation = std::max(LargestAllocation, size);
    return GameFogAlloc(size, file, line, flags);
}

// A server announcing the largest image and sending a byte of it makes the client hold about that byte,
// not the announced 32 MiB: the client's buffer grows as the bytes arrive, and the image still comes
// whole.
TEST_F(DownloadTest, TheClientHoldsOnlyWhatTheServerSent)
{
    GameFogAlloc = Fog::D2FogMemAlloc;
    Fog::D2FogMemAlloc = MeasuredAlloc;
    LargestAllocation = 0;
    Bytes first(SaveDownloadHeader + 256, 0x5A);
    const DWORD sizeWord = SaveUploadSizeCap | SaveChunkSizeFlag;
    first[0] = 0xB3;
    first[1] = 2;
    first[2] = 1;
    std::memcpy(&first[3], &sizeWord, 4);
    first[7] = SaveFileExtended;
    for (BYTE kind : {SaveFileExtended, SaveFileShared}) {
        first[7] = kind;
        EXPECT_EQ(ReceiveSaveChunk(first.data()), 1u);
        first[2] = 0;
    }
    EXPECT_LE(LargestAllocation, 0x10000u) << "bytes allocated at once for 1 byte received";
    EXPECT_EQ(ReceivedImage.extendedReceived, 1u);
    EXPECT_EQ(ReceivedImage.sharedReceived, 1u);

    // A whole image still arrives as it was sent.
    Fog::D2FogMemAlloc = GameFogAlloc;
    UnitAny* hero = CharacterOfSize(700);
    const Bytes file = Built(hero);
    PrepareSaveTransfer(hero);
    Sent.clear();
    Drain();
    EXPECT_EQ(Delivered(), file);
}

// The client's one peer is the server: refused chunks by the thousand write a few lines a second, the
// next of them counting the ones left out.
TEST_F(DownloadTest, RefusedChunksFromTheServerWriteAFewLinesASecond)
{
    Bytes bad(SaveDownloadHeader + 256, 0);
    const DWORD sizeWord = 600 | SaveChunkSizeFlag;
    bad[0] = 0xB3;
    bad[1] = 0;  // a length byte of 0
    std::memcpy(&bad[3], &sizeWord, 4);
    standin_set_tick(0x7D000000);
    const long before = LogLength();
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(ReceiveSaveChunk(bad.data()), 1u);
    const long flood = LogLength() - before;
    EXPECT_GT(flood, 0);
    EXPECT_LT(flood, 20 * 120) << "at most a few lines of this second";
    standin_set_tick(0x7D000000 + 1000);
    const long later = LogLength();
    EXPECT_EQ(ReceiveSaveChunk(bad.data()), 1u);
    std::ifstream log("patchload_wr.log", std::ios::binary);
    log.seekg(later);
    const std::string line((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(line.find("lines left out before"), std::string::npos) << line;
    standin_release_tick();
}

TEST_F(DownloadTest, NothingGoesForACharacterWhoseDataWasNeverLoaded)
{
    UnitAny* stranger = world::NewCharacter("Stranger");
    PrepareSaveTransfer(stranger);
    EXPECT_EQ(SendSaveChunk(Client()), 1u);
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(SendSaveChunk(nullptr), 1u);
}

TEST_F(DownloadTest, TheClientsReceiptTakesTheSameBounds)
{
    UnitAny* hero = CharacterOfSize(700);
    PrepareSaveTransfer(hero);
    Drain();
    ASSERT_EQ(Sent.size(), 3u);
    for (Bytes& m : Sent)
        m.resize(SaveDownloadHeader + 256, 0);
    // The message is taken by value, so each case changes one byte of its own copy and the chunks
    // in Sent stay as they were.
    auto with = [](Bytes m, std::size_t at, BYTE value) {
        m[at] = value;
        return m;
    };
    // Taken is 0 for a message that is not the receipt's and 1 for one that is, even if it is
    // refused. Changing byte 3 turns the size 700, 0x2BC, into 601, 0x259. In the last row 508 +
    // 254 = 762 goes past 700.
    struct Case {
        const char* what;
        Bytes message;
        DWORD taken;
    } cases[] = {
        {"another id", with(Sent[1], 0, 0xB2), 0},
        {"an unknown kind", with(Sent[1], 7, 2), 0},
        {"bit 31 clear", with(Sent[1], 6, 0x00), 0},
        {"no file byte", with(Sent[1], 1, 1), 1},
        {"a length byte of 0", with(Sent[1], 1, 0), 1},
        {"another size", with(Sent[1], 3, 0x59), 1},
        {"past the size", with(Sent[2], 1, 255), 1},
    };
    for (const Case& c : cases) {
        // Each case starts from no image and then receives two chunks, so exactly 508 bytes are
        // held when the changed message arrives.
        FreeClientSaveFiles();
        ASSERT_EQ(ReceiveSaveChunk(Sent[0].data()), 1u);
        ASSERT_EQ(ReceiveSaveChunk(Sent[1].data()), 1u);
        Bytes message = c.message;
        EXPECT_EQ(ReceiveSaveChunk(message.data()), c.taken) << c.what;
        // A refused chunk drops the whole image, because what follows could no longer be joined to
        // it. A message that is not taken leaves the 508 bytes alone.
        if (c.taken) {
            EXPECT_EQ(ReceivedImage.extendedData, nullptr) << c.what << ": the image starts again";
            EXPECT_EQ(ReceivedImage.extendedReceived, 0u) << c.what;
        } else {
            EXPECT_EQ(ReceivedImage.extendedReceived, 508u) << c.what;
        }
    }
}

}  // namespace
