// The server's damage capture and the client's dispatch of custom messages, called directly over the
// stand-in's world and network: units of the stand-in's game, its NetClient records, the messages that
// D2Game::D2SendPacketToClient puts on the network.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "features/custom_packet_dispatch.h"
#include "features/custom_packets.h"
#include "features/damage_capture.h"
#include "features/damage_list.h"
#include "features_fixture.h"
#include "host/switches.h"
#include "standin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Follows a damage report from the server's hit to the client's list. Capture lays out a raw
// damage record and passes it to CaptureDamage; the resulting 36-byte messages are read back
// through Messages, while HandleQueue feeds those waiting for the local client to
// DispatchCustomPacket, which adds to DamageList. The client count and ShowDamageNumbers are
// shared state, so a change to either affects the steps that follow until it is set back.
struct Amounts {
    std::int32_t physical, fire, lightning, magic, cold, poison, total;
};

std::array<BYTE, 0x60> Record(const Amounts& a)
{
    std::array<BYTE, 0x60> record{};
    const std::pair<DWORD, std::int32_t> fields[] = {
        {damage_record::Physical, a.physical}, {damage_record::Fire, a.fire},   {damage_record::Lightning, a.lightning},
        {damage_record::Magic, a.magic},       {damage_record::Cold, a.cold},   {damage_record::Poison, a.poison},
        {damage_record::Total, a.total},
    };
    for (const auto& [offset, value] : fields)
        std::memcpy(record.data() + offset, &value, sizeof value);
    return record;
}

// Copies instead of casting, because an offset such as 3 is not aligned for a 32-bit read. Bounds
// are not checked: the message must reach offset + 4.
std::uint32_t WordOf(const Bytes& message, std::size_t offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, message.data() + offset, sizeof word);
    return word;
}

class DamageCaptureTest : public FeaturesTest {
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        standin_set_net_clients(1);
    }
    void TearDown() override
    {
        // Tests here leave the count at 0 or 3, so it goes back to one client before the next
        // test.
        standin_set_net_clients(1);
        FeaturesTest::TearDown();
    }

    static std::vector<NetMessage> Messages() { return InProcessRecords().messages; }

    static void Capture(const Amounts& amounts, void* unit, DWORD ebx = 1)
    {
        // The record lives only until this returns, so the capture must take what it needs during
        // the call.
        const auto record = Record(amounts);
        CaptureDamage(record.data(), ebx, static_cast<UnitAny*>(unit), 0);
    }

    // The local client handles what waits for it, as its frame does.
    static void HandleQueue()
    {
        std::uint32_t length = 0;
        while (std::uint8_t* message = standin_net_receive(&length)) {
            // A short message is padded with zeros and a long one cut, so the dispatcher can read
            // a full packet either way.
            std::array<BYTE, CustomPacketSize> copy{};
            std::memcpy(copy.data(), message, std::min<std::size_t>(length, copy.size()));
            DispatchCustomPacket(copy.data());
            standin_net_free(message);
        }
    }
};

TEST_F(DamageCaptureTest, TheDominantKindChoosesTheColourAndTheUnitTypeTheCode)
{
    // dmgmisc holds the unit type's code in its high byte and the colour in its low byte. In the
    // second row fire and magic tie at 7, above physical's 5, and magic wins: 0x100 + 8 = 0x108.
    // The amounts stand in the order of the Amounts fields.
    const struct Case {
        Amounts amounts;
        std::uint32_t unitType;
        std::uint32_t dmgmisc;
    } cases[] = {
        {{10, 10, 0, 0, 0, 0, 0x1400}, 1, 0x100 + 0},    // the tie keeps physical
        {{5, 7, 0, 7, 0, 0, 0x1300}, 1, 0x100 + 8},      // fire is not greater than magic
        {{0, 0, 0, 0, 0, 3, 0x300}, 1, 0x100 + 2},       // poison alone
        {{1, 2, 3, 0, 0, 0, 0x600}, 0, 0x000 + 9},       // lightning, on a player
        {{1, 2, 0, 0, 4, 0, 0x700}, 1, 0x100 + 3},       // cold
        {{0, -1, -2, -3, -4, -6, 1}, 1, 0x100 + 0},      // nothing above zero: physical's colour
        {{-5, -1, -2, -3, -4, -6, 1}, 1, 0x100 + 1},     // signed steps: the largest negative amount wins
        {{0, 9, 0, 0, 0, 0, 0x500}, 3, 0xFF00 + 1},      // a missile: still sent, code 0xFF
    };
    std::uint32_t id = 40;
    for (const Case& c : cases) {
        ClearInProcessRecords();
        void* unit = standin_add_unit(c.unitType, 0, ++id);
        Capture(c.amounts, unit);
        const std::vector<NetMessage> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << id;
        const Bytes& m = messages[0].bytes;
        ASSERT_EQ(m.size(), 36u);
        // 0x20 is the damage subtype, 32, and 0x24 the message's length, 36.
        EXPECT_EQ((Bytes{m.begin(), m.begin() + 3}), (Bytes{0x9D, 0x20, 0x24}));
        EXPECT_EQ(WordOf(m, 0x0C), 1u) << "the client's first word";
        EXPECT_EQ(WordOf(m, 0x18), id);
        EXPECT_EQ(WordOf(m, 0x1C), static_cast<std::uint32_t>(c.amounts.total));
        EXPECT_EQ(WordOf(m, 0x20), c.dmgmisc) << id;
        for (std::size_t at : {3u, 4u, 8u, 0x10u, 0x14u})
            EXPECT_EQ(WordOf(m, at) & (at == 3 ? 0xFFFFFF00u : 0xFFFFFFFFu), 0u) << at;
    }
}

TEST_F(DamageCaptureTest, HitsThatCarryNothingSendNothing)
{
    void* monster = standin_add_unit(1, 0, 7);
    // A hit that passes the other conditions, so each call below that uses it is silenced by the
    // one thing changed for it.
    const Amounts hit = {10, 0, 0, 0, 0, 0, 0x500};
    Capture({10, 0, 0, 0, 0, 0, 0}, monster);      // total 0
    Capture({10, 0, 0, 0, 0, 0, -256}, monster);   // total below 0
    Capture(hit, monster, 0);                      // the game's ebx says the hit does not count
    Capture(hit, nullptr);
    CaptureDamage(nullptr, 1, static_cast<UnitAny*>(monster), 0);
    ShowDamageNumbers = 0;
    Capture(hit, monster);
    // Switched back on before the last capture, so that its silence comes from the missing clients
    // and not from the switch.
    ShowDamageNumbers = 1;
    standin_set_net_clients(0);
    Capture(hit, monster);                         // a game without clients
    EXPECT_TRUE(Messages().empty());
    BroadcastDamage(nullptr, 0x20, 7, 0x500, 0x100);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DamageCaptureTest, EveryClientOfTheGameGetsTheReportWithItsOwnWord)
{
    standin_set_net_clients(3);
    void* monster = standin_add_unit(1, 0, 9);
    Capture({0, 0x500, 0, 0, 0, 0, 0x500}, monster);
    const std::vector<NetMessage> messages = Messages();
    ASSERT_EQ(messages.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[i].client, i + 1);
        EXPECT_EQ(WordOf(messages[i].bytes, 0x0C), i + 1);
        Bytes other = messages[i].bytes, first = messages[0].bytes;
        std::memset(other.data() + 0x0C, 0, 4);
        std::memset(first.data() + 0x0C, 0, 4);
        EXPECT_EQ(other, first) << "only the word at 0x0C differs";
    }
    EXPECT_EQ(messages[0].outcome, "queued");
    EXPECT_EQ(messages[1].outcome, "remote client");

    HandleQueue();
    // Three messages went out, but only the first client is local; the others' messages are
    // recorded without being queued for it.
    ASSERT_EQ(DamageList.size(), 1u) << "the local client's report only";
    EXPECT_EQ(DamageList[0].unitId, 9u);
    // The amount travels unscaled, in 256ths: 0x500 stands for a shown value of 5.
    EXPECT_EQ(DamageList[0].amount, 0x500u);
    EXPECT_EQ(DamageList[0].colour, 1);
}

TEST_F(DamageCaptureTest, TheClientDropsAReportOnAUnitThatIsNeitherPlayerNorMonster)
{
    // No kind is above zero, yet a positive total is enough for the server to send; the drop
    // happens on the client.
    Capture({0, 0, 0, 0, 0, 0, 0x500}, standin_add_unit(2, 0, 11));
    ASSERT_EQ(Messages().size(), 1u);
    HandleQueue();
    EXPECT_TRUE(DamageList.empty());
}

TEST_F(DamageCaptureTest, TheDispatcherAnswersForItsOwnSubtypesOnly)
{
    for (int subtype = 0; subtype < 256; ++subtype) {
        ClearDamageList();
        // 0x100 is the monster code with colour 0, so the unit type cannot be why a subtype leaves
        // the list empty. This test adds no unit 5, and subtype 32 still makes an entry: the
        // dispatcher does not look the unit up.
        const CustomPacket packet = MakeCustomPacket(static_cast<BYTE>(subtype), 1, 5, 0x300, 0x100);
        const DWORD result = DispatchCustomPacket(reinterpret_cast<const BYTE*>(&packet));
        const bool ours = subtype == 24 || subtype == 25 || subtype == 26 || subtype == 32;
        EXPECT_EQ(result, ours ? 1u : 0u) << subtype;
        EXPECT_EQ(DamageList.size(), subtype == 32 ? 1u : 0u) << subtype;
    }
    EXPECT_TRUE(Calls().empty()) << "no subtype asks the game anything";
}

// A page name of 20 bytes without a terminator, in a message that ends where readable memory ends.
TEST_F(DamageCaptureTest, APageNameWithoutTerminatorStopsAtTheMessagesEnd)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const DWORD page = info.dwPageSize;
    auto* memory = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(memory, nullptr);
    DWORD old;
    // The message is placed to end exactly where this page begins, so reading a single byte too
    // far faults instead of passing unnoticed.
    ASSERT_TRUE(VirtualProtect(memory + page, page, PAGE_NOACCESS, &old));
    BYTE* message = memory + page - CustomPacketSize;
    const CustomPacket packet = MakeCustomPacket(26, 1, 0, 0, 0);
    std::memcpy(message, &packet, sizeof packet);
    std::memset(message + PageNameOffset, 'A', PageNameBytes);

    // One byte more than the field, for the terminator that has to be added when all 20 bytes are
    // used.
    char name[PageNameBytes + 1];
    CustomPacketPageName(message, name);
    EXPECT_EQ(std::string(name), std::string(20, 'A'));
    EXPECT_EQ(DispatchCustomPacket(message), 1u);

    message[PageNameOffset + 5] = 0;
    CustomPacketPageName(message, name);
    EXPECT_EQ(std::string(name), "AAAAA");
    VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace
