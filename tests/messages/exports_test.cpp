// The toolkit as other code in the game process reaches it: Velmora.dll's exports by qualified name.
#include <gtest/gtest.h>

#include <string>

#include "messages_fixture.h"

namespace {

class Exports : public testing::TestWithParam<const char*> {};

TEST_P(Exports, AreFoundByQualifiedName)
{
    EXPECT_NE(VelmoraExport(GetParam()), nullptr) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Names, Exports,
    testing::Values("D2String::GameInfof", "D2String::GameErrorf", "D2String::GameStringf",
                    "D2String::GamePrintPacket", "D2String::ReplaceColorSpecs", "D2String::SendClientMessage",
                    "D2String::LogMsg", "D2String::GamePrintInfo", "D2String::GamePrintError",
                    "D2String::GamePrintString", "D2String::FormatPacket", "Fog::D2Assert"));

using PrintFn = int (*)(const char*);

const std::u16string InfoPrefix = Esc('0') + u"[" + Esc('9') + u"Info" + Esc('0') + u"]" + Esc('0') + u":";
const std::u16string ErrorPrefix = Esc('0') + u"[" + Esc('1') + u"Error" + Esc('0') + u"]" + Esc('0') + u":";

// The exported print routines reach the stand-in's chat routine through the DLL's own bindings.
TEST_F(MessagesTest, ExportedPrintRoutinesShowTheirLines)
{
    const auto info = VelmoraFunction<PrintFn>("D2String::GamePrintInfo");
    const auto error = VelmoraFunction<PrintFn>("D2String::GamePrintError");
    const auto plain = VelmoraFunction<PrintFn>("D2String::GamePrintString");
    const auto infof = VelmoraFunction<int (*)(const char*, ...)>("D2String::GameInfof");
    ASSERT_TRUE(info && error && plain && infof);

    EXPECT_EQ(info("uno"), 1);
    EXPECT_EQ(error("dos"), 1);
    EXPECT_EQ(plain("$$3tres"), 1);
    EXPECT_EQ(infof("%s %d", "cuatro", 4), 1);
    const std::vector<std::u16string> expected = {InfoPrefix + Esc('0') + u" uno", ErrorPrefix + Esc('0') + u" dos",
                                                  Esc('3') + u"tres", InfoPrefix + Esc('0') + u" cuatro 4"};
    EXPECT_EQ(ShownLines(), expected);
}

// A line longer than the game's 511 characters is cut there, and never inside a colour escape.
struct CutCase {
    std::string text;
    std::u16string expected;
};

class LongLines : public MessagesTest, public testing::WithParamInterface<CutCase> {};

TEST_P(LongLines, AreCutToTheGameLine)
{
    const auto plain = VelmoraFunction<PrintFn>("D2String::GamePrintString");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain(GetParam().text.c_str()), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], GetParam().expected);
}

const std::string A508(508, 'a');
const std::u16string W508(508, u'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, LongLines,
    testing::Values(CutCase{A508 + "abc", W508 + u"abc"},                       // 511: fits as it is
                    CutCase{A508 + "abcd", W508 + u"abc"},                      // 512: one too many
                    CutCase{A508 + "$$4" + std::string(300, 'z'), W508 + Esc('4')},  // escape ends the line
                    CutCase{A508 + "a$$4zz", W508 + u"a"},                      // escape without its digit
                    CutCase{A508 + "ab$$4z", W508 + u"ab"},                     // only U+00FF would remain
                    CutCase{A508 + "ab?z", W508 + u"ab"},                       // a question mark is U+00FF too
                    CutCase{A508 + "$$$$$$$$", W508}));                          // escapes without digits

} // namespace
