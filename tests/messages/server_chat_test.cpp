// The server chat packet 0x26: 512 bytes to one client through D2Game::D2SendPacketToClient.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/modules.h"
#include "messages/d2string.h"
#include "messages_fixture.h"

namespace {

NetClient* const Client = reinterpret_cast<NetClient*>(0x00C11E00);

struct SentPacket {
    NetClient* client;
    std::vector<std::uint8_t> bytes;
};
std::vector<SentPacket> sent;

void __fastcall RecordPacket(NetClient* client, const void* data, DWORD size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sent.push_back({client, std::vector<std::uint8_t>(bytes, bytes + size)});
}

std::vector<std::uint8_t> ChatPacket(std::uint8_t type, const std::string& name, const std::string& message)
{
    std::vector<std::uint8_t> packet(512, 0);
    packet[0] = 0x26;
    packet[1] = type;
    packet[2] = 0x02;
    packet[3] = 0x09;
    std::copy(name.begin(), name.end(), packet.begin() + 10);
    std::copy(message.begin(), message.end(), packet.begin() + 11 + name.size());
    return packet;
}

// The packet as the client receives it, through a recorder in place of the plug-in's adapter.
class ServerChat : public MessagesTest {
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        sent.clear();
        previous_ = D2Game::D2SendPacketToClient;
        D2Game::D2SendPacketToClient = RecordPacket;
    }
    void TearDown() override { D2Game::D2SendPacketToClient = previous_; }

private:
    decltype(D2Game::D2SendPacketToClient) previous_ = nullptr;
};

TEST_F(ServerChat, PacketCarriesNameAndMessage)
{
    D2String::SendClientMessage(Client, 4, "Ana", "hola $$1mundo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].client, Client);
    EXPECT_EQ(sent[0].bytes, ChatPacket(4, "Ana", "hola $$1mundo"));
}

TEST_F(ServerChat, EmptyNameLeavesANulAtTenAndTheMessageFromEleven)
{
    D2String::SendClientMessage(Client, 1, "", "aviso");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].bytes.size(), 512u);
    EXPECT_EQ(sent[0].bytes[10], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0].bytes[11])), "aviso");
    EXPECT_EQ(sent[0].bytes, ChatPacket(1, "", "aviso"));
}

TEST_F(ServerChat, EmptyTextsStillSend512Bytes)
{
    D2String::SendClientMessage(Client, 0, "", "");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ChatPacket(0, "", ""));
}

// From offset 10 there are 502 bytes for both texts and their NULs: what does not fit is cut, the
// message first, then the name, and the packet's last byte is always a NUL of its own.
struct FitCase {
    std::size_t name, message, keptName, keptMessage;
};

class ServerChatFit : public ServerChat, public testing::WithParamInterface<FitCase> {};

TEST_P(ServerChatFit, TextsAreCutToStayInsideThePacket)
{
    const FitCase& c = GetParam();
    std::string name, message;
    for (std::size_t i = 0; i < c.name; ++i)
        name += static_cast<char>('A' + i % 26);
    for (std::size_t i = 0; i < c.message; ++i)
        message += static_cast<char>('a' + i % 26);
    D2String::SendClientMessage(Client, 2, name.c_str(), message.c_str());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, ChatPacket(2, name.substr(0, c.keptName), message.substr(0, c.keptMessage)));
    EXPECT_EQ(sent[0].bytes[511], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerChatFit,
                         testing::Values(FitCase{10, 490, 10, 490}, FitCase{10, 491, 10, 490},
                                         FitCase{10, 2000, 10, 490}, FitCase{499, 5, 499, 1},
                                         FitCase{500, 1, 500, 0}, FitCase{501, 0, 500, 0},
                                         FitCase{900, 900, 500, 0}));

// The plug-in's own adapter into the stand-in's D2Game: the client in eax, the packet and its size
// on the stack.
TEST_F(MessagesTest, PacketReachesTheGameRoutineThroughTheAdapter)
{
    D2String::SendClientMessage(Client, 4, "Ana", "hola");
    const auto calls = InProcessRecords().callsTo(SendPacketProbe);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_TRUE(calls[0].hasRegs);
    EXPECT_EQ(calls[0].eax, reinterpret_cast<std::uintptr_t>(Client));
    EXPECT_NE(calls[0].arg(0), 0u);
    EXPECT_EQ(calls[0].arg(1), 512u);
    if (!calls[0].bytes.empty()) {
        const auto expected = ChatPacket(4, "Ana", "hola");
        EXPECT_EQ(calls[0].bytes, std::vector<std::uint8_t>(expected.begin(), expected.begin() + calls[0].bytes.size()));
    }
}

} // namespace
