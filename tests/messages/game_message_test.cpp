// PrintGameMessage: code page 936 texts into the game's own coloured chat print.
#include <gtest/gtest.h>

#include <string>

#include "messages/d2string.h"
#include "messages_fixture.h"

namespace {

struct GameMessageCase {
    const char* text;
    std::u16string expected;
};

class GameMessages : public MessagesTest, public testing::WithParamInterface<GameMessageCase> {};

TEST_P(GameMessages, AreWidenedFromCodePage936WithYcEscapes)
{
    PrintGameMessage(5, "%s", GetParam().text);
    const auto calls = ChatCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].wide(0), GetParam().expected);
    EXPECT_EQ(calls[0].arg(1), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameMessages,
    testing::Values(GameMessageCase{"yc4Agregando", u"\u00FFc4Agregando"},
                    GameMessageCase{"Rayco", u"Ra\u00FFco"},  // inside a word too
                    GameMessageCase{"yycc", u"y\u00FFcc"},
                    GameMessageCase{"y c", u"y c"},
                    GameMessageCase{"fin y", u"fin y"},
                    GameMessageCase{"$$4?", u"$$4?"},  // no colour specifications here
                    GameMessageCase{"\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
                    GameMessageCase{"\xC4\xE3" "c1", u"\u00FFc1"},  // any character from U+00FF up
                    GameMessageCase{"\xFF" "c2", u"\u00FFc2"},      // 0xFF is U+F8F5 in code page 936
                    GameMessageCase{"", u""}));

TEST_F(MessagesTest, GameMessageIsCutAt151Bytes)
{
    const std::string text(200, 'x');
    PrintGameMessage(1, "%s", text.c_str());
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], U16(text.substr(0, 151)));
}

// A cut at 151 bytes never leaves half a colour escape at the end of the line: the game would read the
// escape on into whatever follows. A whole escape at the very end stays.
TEST_F(MessagesTest, GameMessageCutNeverEndsInHalfAColourEscape)
{
    struct Case {
        std::size_t fill;   // x characters before "yc4" and the rest of the text
        std::size_t shown;  // length of the line the game shows
    };
    for (const Case c : {Case{147, 151}, Case{148, 151}, Case{149, 149}, Case{150, 151}, Case{151, 151}}) {
        SCOPED_TRACE(c.fill);
        const std::string text = std::string(c.fill, 'x') + "yc4" + std::string(40, 'z');
        PrintGameMessage(1, "%s", text.c_str());
        const auto lines = ShownLines();
        ASSERT_FALSE(lines.empty());
        std::u16string expected = U16(text.substr(0, c.shown));
        for (std::size_t i = 0; i + 1 < expected.size(); ++i)
            if (expected[i] == u'y' && expected[i + 1] == u'c')
                expected[i] = u'\u00FF';
        EXPECT_EQ(lines.back(), expected);
    }
}

// The plug-in's own texts, written wide, reach the game as written: through code page 936 the same
// characters in the source's narrow form would come out as others.
TEST_F(MessagesTest, OwnWideTextsKeepTheirCharacters)
{
    struct Case {
        const wchar_t* text;
        std::u16string shown;
    } cases[] = {
        {L"¡No puedes usar pociones!", u"\u00A1No puedes usar pociones!"},
        {L"No se encontró ningún elemento apilable; se está creando", u"No se encontr\u00F3 ning\u00FAn elemento apilable; se est\u00E1 creando"},
        {L"yc4Agregando", u"\u00FFc4Agregando"},  // the game's colour escapes as for every chat text
        {L"", u""},
    };
    for (const Case& c : cases) {
        PrintGameText(13, c.text);
        ASSERT_FALSE(ChatCalls().empty());
        EXPECT_EQ(ChatCalls().back().wide(0), c.shown);
        EXPECT_EQ(ChatCalls().back().arg(1), 13u);
    }
    PrintGameMessage(1, "%s", "\xC2\xA1No");  // the UTF-8 bytes of the same text, read as code page 936
    EXPECT_NE(ChatCalls().back().wide(0), u"\u00A1No");
}

TEST_F(MessagesTest, OwnWideTextsAreCutAt151CharactersNeverInAColourEscape)
{
    PrintGameText(1, std::wstring(200, L'\u00E1').c_str());
    EXPECT_EQ(ShownLines().back(), std::u16string(151, u'\u00E1'));
    PrintGameText(1, (std::wstring(149, L'x') + L"yc4zz").c_str());
    EXPECT_EQ(ShownLines().back(), U16(std::string(149, 'x')));
}

} // namespace
