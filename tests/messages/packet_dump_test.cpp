// Packets as one hexadecimal chat line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messages/d2string.h"
#include "messages_fixture.h"

namespace {

// Packets are dumped in two ways here: as a chat line through D2String::GamePrintPacket, and as
// plain text through the exported D2String::FormatPacket. Expected texts are put together from
// this prefix, a header with direction and length, and the byte groups that Groups writes. The
// chat tests compare what the chat routine received, with escapes already replaced, while the
// format tests see the "$$" specifications themselves. In both, a dump that is too long loses
// bytes at its end.
const std::u16string InfoLine = Esc('0') + u"[" + Esc('9') + u"Info" + Esc('0') + u"]" + Esc('0') + u":" + Esc('0') + u" ";

std::vector<std::uint8_t> Counting(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    // The values run 3, 10, 17 and so on, wrapping at 256. None repeats within 256 bytes, so a
    // skipped or shifted byte shows in the comparison.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// "  %02X" for the first `count` bytes.
std::string Groups(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    std::string text;
    char group[8];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(group, sizeof group, "  %02X", bytes[i]);
        text += group;
    }
    return text;
}

TEST_F(MessagesTest, ReceivedPacketIsOneInfoLine)
{
    const std::uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    EXPECT_EQ(D2String::GamePrintPacket(1, bytes, sizeof bytes), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], InfoLine + Esc('4') + u"R " + Esc('2') + u"  3" + Esc('4') + u":" + Esc('0') +
                                   u"  01  AB  FF");
    EXPECT_EQ(ChatCalls()[0].arg(1), 0u);
}

TEST_F(MessagesTest, SentPacketIsMarkedS)
{
    const std::uint8_t bytes[] = {0x9D};
    EXPECT_EQ(D2String::GamePrintPacket(0, bytes, sizeof bytes), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], InfoLine + Esc('4') + u"S " + Esc('2') + u"  1" + Esc('4') + u":" + Esc('0') + u"  9D");
}

TEST_F(MessagesTest, NoBytesShowNothing)
{
    const std::uint8_t bytes[] = {0x01};
    // Null with a length and a pointer without one are both refused with 0, before anything
    // reaches the chat.
    EXPECT_EQ(D2String::GamePrintPacket(1, nullptr, 4), 0);
    EXPECT_EQ(D2String::GamePrintPacket(1, bytes, 0), 0);
    EXPECT_TRUE(ChatCalls().empty());
}

// Behind the info prefix the game's 511-character line holds the header and 117 whole bytes; a longer
// dump is cut there, never past the line.
TEST_F(MessagesTest, LongPacketDumpIsCutToTheGameLine)
{
    const auto bytes = Counting(200);
    EXPECT_EQ(D2String::GamePrintPacket(1, bytes.data(), 200), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    const std::u16string whole =
        InfoLine + Esc('4') + u"R " + Esc('2') + u"200" + Esc('4') + u":" + Esc('0') + U16(Groups(bytes, 200));
    // The prefix takes 23 characters and the header 18, which leaves 470 of 511: 117 groups of
    // four and two characters over.
    EXPECT_EQ(ShownLines()[0], whole.substr(0, 511));
    // The last six characters are the whole group of byte 117 and the two blanks that open the
    // next group.
    EXPECT_EQ(ShownLines()[0].substr(511 - 6), U16(Groups(bytes, 117).substr(117 * 4 - 4)) + u"  ");
}

using FormatPacketFn = std::uint32_t (*)(int, const void*, std::uint32_t, char*, std::uint32_t, int);

FormatPacketFn FormatPacket()
{
    // Looked up in the DLL by name; the result is null if the export is missing, so the tests
    // assert it before calling.
    return VelmoraFunction<FormatPacketFn>("D2String::FormatPacket");
}

struct FormatCase {
    int direction;
    std::uint32_t limit;
    int coloured;
    const char* expected;
};

class FormatPacketCases : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatPacketCases, WriteHeaderAndWholeBytesWithinTheLimit)
{
    ASSERT_NE(FormatPacket(), nullptr);
    const std::uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    char output[64];
    std::memset(output, '#', sizeof output);
    const FormatCase& c = GetParam();
    // The limit counts characters without the terminator, hence at most 63 for this 64-byte
    // buffer. The result is the length written, also without the terminator.
    EXPECT_EQ(FormatPacket()(c.direction, bytes, sizeof bytes, output, c.limit, c.coloured), std::strlen(c.expected));
    EXPECT_STREQ(output, c.expected);
}

// With colours, the 18-character header and one group need 22, so a limit of 21 yields the header
// alone and no part of a group. Without colours the header is 6 characters: a limit of 13 takes
// one group, to 10, since a second would need 14. Direction 0 gives S, and both 1 and 5 give R.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPacketCases,
    testing::Values(FormatCase{1, 63, 1, "$$4R $$2  3$$4:$$0  01  AB  FF"},
                    FormatCase{0, 63, 1, "$$4S $$2  3$$4:$$0  01  AB  FF"},
                    FormatCase{1, 63, 0, "R   3:  01  AB  FF"},
                    FormatCase{5, 63, 0, "R   3:  01  AB  FF"},
                    FormatCase{0, 63, 0, "S   3:  01  AB  FF"},
                    FormatCase{1, 17, 1, ""},  // below the 18-character header
                    FormatCase{1, 18, 1, "$$4R $$2  3$$4:$$0"},
                    FormatCase{1, 21, 1, "$$4R $$2  3$$4:$$0"},
                    FormatCase{1, 22, 1, "$$4R $$2  3$$4:$$0  01"},
                    FormatCase{0, 5, 0, ""},
                    FormatCase{0, 13, 0, "S   3:  01"}));

TEST(FormatPacketEdges, NothingToFormatLeavesTheOutputEmpty)
{
    ASSERT_NE(FormatPacket(), nullptr);
    const std::uint8_t bytes[] = {0x01};
    // The old content has to disappear: a caller that ignores the result of 0 must not find an
    // earlier dump in its buffer.
    char output[16] = "previous";
    EXPECT_EQ(FormatPacket()(1, nullptr, 1, output, 15, 1), 0u);
    EXPECT_STREQ(output, "");
    std::strcpy(output, "previous");
    EXPECT_EQ(FormatPacket()(1, bytes, 0, output, 15, 1), 0u);
    EXPECT_STREQ(output, "");
    // A null output is accepted too and reports 0 characters.
    EXPECT_EQ(FormatPacket()(1, bytes, 1, nullptr, 15, 1), 0u);
}

// 18 + 251 * 4 = 1022 characters: a 1023-character dump holds 251 bytes, and no more of a longer packet.
TEST(FormatPacketEdges, DumpLimitOf1023HoldsTheFirst251Bytes)
{
    ASSERT_NE(FormatPacket(), nullptr);
    for (std::uint32_t length : {251u, 252u}) {
        const auto bytes = Counting(length);
        char output[1024];
        std::memset(output, '#', sizeof output);
        EXPECT_EQ(FormatPacket()(1, bytes.data(), length, output, 1023, 1), 1022u) << length;
        // The header states the packet's full length, so for 252 bytes it says 252 although only
        // 251 groups follow; another group would need 1026 characters.
        const std::string header = "$$4R $$2" + std::to_string(length) + "$$4:$$0";
        EXPECT_EQ(std::string(output), header + Groups(bytes, 251)) << length;
    }
}

TEST(FormatPacketEdges, LengthsOfFourDigitsWidenTheHeader)
{
    ASSERT_NE(FormatPacket(), nullptr);
    const auto bytes = Counting(1000);
    char output[16];
    // The length is padded to three places but not cut to them. "R 1000:" takes 7 characters and
    // one group brings it to 11; a second would need 15, over the limit of 14.
    EXPECT_EQ(FormatPacket()(1, bytes.data(), 1000, output, 14, 0), 11u);
    EXPECT_EQ(std::string(output), "R 1000:" + Groups(bytes, 1));
}

} // namespace
