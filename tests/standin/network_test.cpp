// The stand-in's network: the game's NetClient list, the local client's queue with its bounds, messages
// of any length through D2Net's routines, and every message in the records.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "records.h"
#include "standin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The link to the next client is at 0x4A8 in each record; the last one holds null.
void* NextClient(void* client) { return *reinterpret_cast<void**>(static_cast<std::uint8_t*>(client) + 0x4A8); }

class NetworkTest : public testing::Test {
protected:
    void SetUp() override
    {
        standin_set_net_clients(1);
        ClearInProcessRecords();
    }
    void TearDown() override { standin_set_net_clients(1); }

    // Empties the local client's queue, oldest message first, until receive returns null. Each
    // message is copied before it is freed, and taking them out makes room under the queue's
    // limits.
    static std::vector<Bytes> Drain()
    {
        std::vector<Bytes> out;
        std::uint32_t length = 0;
        while (std::uint8_t* m = standin_net_receive(&length)) {
            out.emplace_back(m, m + length);
            standin_net_free(m);
        }
        return out;
    }
};

TEST_F(NetworkTest, TheGameListsItsClientsAndEveryUnitBelongsToIt)
{
    standin_set_net_clients(4);
    auto* game = static_cast<std::uint8_t*>(standin_game());
    // The head of the client list is at 0x88 in the game; with no clients it is null, as the end
    // of this test checks.
    void* client = *reinterpret_cast<void**>(game + 0x88);
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(client, standin_net_client(i));
        EXPECT_EQ(*static_cast<std::uint32_t*>(client), i + 1) << "the client's id is its first word";
        client = NextClient(client);
    }
    EXPECT_EQ(client, nullptr);
    void* unit = standin_add_unit(STANDIN_UNIT_MONSTER, 0, 77);
    // The unit's pointer back to its game is at 0x80.
    EXPECT_EQ(*reinterpret_cast<void**>(static_cast<std::uint8_t*>(unit) + 0x80), game);
    standin_set_net_clients(0);
    EXPECT_EQ(*reinterpret_cast<void**>(game + 0x88), nullptr);
}

TEST_F(NetworkTest, D2NetCarriesMessagesOfAnyLengthBothWays)
{
    HMODULE net = LoadLibraryA("D2Net.dll");
    ASSERT_NE(net, nullptr);
    using ToClient = DWORD(__stdcall*)(DWORD, DWORD, const void*, DWORD);
    using ToServer = DWORD(__stdcall*)(DWORD, DWORD, const void*);
    // Both routines are looked up by ordinal. ToClient takes the byte count last, while ToServer
    // takes it first.
    auto toClient = reinterpret_cast<ToClient>(reinterpret_cast<void*>(GetProcAddress(net, MAKEINTRESOURCEA(10002))));
    auto toServer = reinterpret_cast<ToServer>(reinterpret_cast<void*>(GetProcAddress(net, MAKEINTRESOURCEA(10024))));
    ASSERT_NE(toClient, nullptr);
    ASSERT_NE(toServer, nullptr);
    standin_set_net_clients(2);

    Bytes chunk(3000);
    // The bytes vary with position, wrapping at 256 (37 * 7 = 259 is stored as 3), so a shifted or
    // cut copy would not compare equal.
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 7);
    chunk[0] = 0xB3;
    const Bytes command = {0x3A, 0x1A, 0x00};
    toClient(0, 1, chunk.data(), static_cast<DWORD>(chunk.size()));
    toClient(0, 2, command.data(), 3);   // a remote client
    toClient(0, 9, command.data(), 3);   // no such client
    toServer(3, 0, command.data());

    // Only the message for client 1, the local one, reaches the queue; the other three calls leave
    // nothing but a record.
    EXPECT_EQ(Drain(), std::vector<Bytes>{chunk});
    const std::vector<NetMessage> messages = InProcessRecords().messages;
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].bytes, chunk);
    EXPECT_EQ(messages[0].outcome, "queued");
    EXPECT_EQ(messages[1].client, 2u);
    EXPECT_EQ(messages[1].outcome, "remote client");
    // The record holds client 0 here, not the 9 that was asked for.
    EXPECT_EQ(messages[2].client, 0u);
    EXPECT_EQ(messages[2].outcome, "no such client");
    EXPECT_EQ(messages[3].direction, "to_server");
    EXPECT_EQ(messages[3].bytes, command);
}

TEST_F(NetworkTest, TheQueueIsBoundedAndKeepsItsOrder)
{
    void* local = standin_net_client(0);
    // One message of 1 << 20 = 1048576 bytes fills the byte limit exactly and is accepted, so a
    // single further byte must be refused.
    const Bytes big(1u << 20, 0x6C);
    EXPECT_TRUE(standin_net_send_to_client(local, big.data(), static_cast<std::uint32_t>(big.size())));
    const std::uint8_t one = 1;
    EXPECT_FALSE(standin_net_send_to_client(local, &one, 1)) << "1 MiB waits already";
    EXPECT_EQ(Drain().size(), 1u);

    for (int i = 0; i < 1024; ++i) {
        // The value wraps every 256 messages, so number 256 carries 0 again; the comparison below
        // wraps the same way.
        const std::uint8_t b = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(standin_net_send_to_client(local, &b, 1)) << i;
    }
    EXPECT_FALSE(standin_net_send_to_client(local, &one, 1)) << "1024 messages wait already";
    // Must come before the unreadable-pointer case, since a full queue could refuse that message
    // for another reason.
    const std::vector<Bytes> drained = Drain();
    ASSERT_EQ(drained.size(), 1024u);
    for (int i = 0; i < 1024; ++i) EXPECT_EQ(drained[i], Bytes{static_cast<std::uint8_t>(i)});
    EXPECT_EQ(InProcessRecords().messages.back().outcome, "dropped: queue full");

    // A pointer the stand-in cannot read is recorded as such, never read.
    EXPECT_FALSE(standin_net_send_to_client(local, reinterpret_cast<void*>(0x10), 36));
    EXPECT_EQ(InProcessRecords().messages.back().outcome, "unreadable message");
    // Neither the refused nor the unreadable message may leave anything in the queue.
    EXPECT_EQ(standin_net_queued(), 0u);
}

}  // namespace
