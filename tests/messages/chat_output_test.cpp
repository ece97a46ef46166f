// Formatted lines into the game's client message display, as the stand-in's D2Client receives them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "messages/d2string.h"
#include "messages_fixture.h"

namespace {

// Without the escape codes this reads "[Info]:". The codes are part of the expected text, so a
// missing or misplaced one fails the comparison.
const std::u16string InfoPrefix = Esc('0') + u"[" + Esc('9') + u"Info" + Esc('0') + u"]" + Esc('0') + u":";
const std::u16string ErrorPrefix = Esc('0') + u"[" + Esc('1') + u"Error" + Esc('0') + u"]" + Esc('0') + u":";
// Comes between a prefix and the message. Plain lines have neither.
const std::u16string LabelSeparator = Esc('0') + u" ";

using Formatter = int (*)(const char*, ...);

// GetParam() gives the formatter under test, so each TEST_P below runs once for each of the three
// functions.
class FormattedOutput : public MessagesTest, public testing::WithParamInterface<Formatter> {};

TEST_P(FormattedOutput, NullOrEmptyFormatShowsNothing)
{
    // A null and an empty format both give 0 and show nothing, whereas a shown line gives 1.
    const char* noFormat = nullptr;
    const char* emptyFormat = "";
    EXPECT_EQ(GetParam()(noFormat), 0);
    EXPECT_EQ(GetParam()(emptyFormat), 0);
    EXPECT_TRUE(ChatCalls().empty());
}

TEST_P(FormattedOutput, ShowsOneLineInColourZero)
{
    EXPECT_EQ(GetParam()("%s %d", "nivel", 12), 1);
    const auto calls = ChatCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arg(1), 0u);
    const std::u16string line = calls[0].wide(0);
    // Only the last 8 characters are compared, the length of "nivel 12", because what comes before
    // them differs between the formatters.
    EXPECT_EQ(line.substr(line.size() - 8), u"nivel 12");
}

INSTANTIATE_TEST_SUITE_P(AllThree, FormattedOutput,
                         testing::Values(&D2String::GameInfof, &D2String::GameErrorf, &D2String::GameStringf));

TEST_F(MessagesTest, InfoLineHasItsPrefix)
{
    EXPECT_EQ(D2String::GameInfof("Cargado %d", 3), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], InfoPrefix + LabelSeparator + u"Cargado 3");
}

TEST_F(MessagesTest, ErrorLineHasItsPrefix)
{
    EXPECT_EQ(D2String::GameErrorf("falta %s", "D2Win.dll"), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], ErrorPrefix + LabelSeparator + u"falta D2Win.dll");
}

TEST_F(MessagesTest, PlainLineHasNoPrefix)
{
    // The "$$2" in the format reaches the display as the escape code for 2.
    EXPECT_EQ(D2String::GameStringf("$$2verde"), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], Esc('2') + u"verde");
}

// Repeats the alphabet, so a cut in the wrong place changes the last letter. Position 254 gives
// 254 % 26 = 20, so a text of 255 characters ends in 'u'.
std::string Numbered(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

TEST_F(MessagesTest, LongMessageIsCutAt255Characters)
{
    const std::string message = Numbered(300);
    EXPECT_EQ(D2String::GameStringf("%s", message.c_str()), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], U16(message.substr(0, 255)));
}

// The limit of 255 applies to the formatted message alone, so the shown line is longer than that
// by the prefix and separator.
TEST_F(MessagesTest, LongInfoMessageIsCutBeforeThePrefixIsAdded)
{
    const std::string message = Numbered(300);
    EXPECT_EQ(D2String::GameInfof("%s", message.c_str()), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], InfoPrefix + LabelSeparator + U16(message.substr(0, 255)));
}

TEST_F(MessagesTest, CharactersOfTheAnsiCodePageAreWidened)
{
    // In the Western ANSI code page 0xF1 is U+00F1 and 0xFF is U+00FF itself.
    if (GetACP() != 1252)
        GTEST_SKIP() << "ANSI code page " << GetACP();
    // The 'o' is no hex digit, so it ends the \xF1 escape. 0xFF is -1 as a signed char and would
    // widen to U+FFFF if its sign were extended.
    EXPECT_EQ(D2String::GameStringf("a\xF1o \xFF"), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], u"a\u00F1o \u00FF");
}

} // namespace
