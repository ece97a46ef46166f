// Colour specifications, question marks and U+F8F5 become the game's colour escape U+00FF.
#include <gtest/gtest.h>

#include <string>

#include "messages/d2string.h"
#include "messages_fixture.h"

namespace {

// Each case is passed through D2String::ReplaceColorSpecs in a buffer of its own and the whole
// string is compared afterwards, while a separate test passes null.
struct ColorCase {
    const wchar_t* input;
    const wchar_t* expected;
};

class ColorSpecs : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorSpecs, AreReplacedInPlace)
{
    // The routine writes into its argument, so the literal is copied first. A "$$" pair becomes
    // U+00FF and "c", and a single character becomes U+00FF, so the length never changes and the
    // string's size stays right.
    std::wstring text = GetParam().input;
    D2String::ReplaceColorSpecs(text.data());
    EXPECT_EQ(text, GetParam().expected);
}

// Pairs are taken from the left: in "$$$$$2" the first four dollars give two escapes and the fifth
// stays. A lone "$" is ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorSpecs,
    testing::Values(ColorCase{L"$$4rojo", L"\u00FFc4rojo"},
                    ColorCase{L"a$$1b$$0", L"a\u00FFc1b\u00FFc0"},
                    ColorCase{L"$$$", L"\u00FFc$"},
                    ColorCase{L"$$$$", L"\u00FFc\u00FFc"},
                    ColorCase{L"$$$$$2", L"\u00FFc\u00FFc$2"},
                    ColorCase{L"fin$$", L"fin\u00FFc"},
                    ColorCase{L"$", L"$"},
                    ColorCase{L"$a$", L"$a$"},
                    ColorCase{L"?", L"\u00FF"},
                    ColorCase{L"\u00BFqu\u00E9?", L"\u00BFqu\u00E9\u00FF"},
                    ColorCase{L"a?b?c", L"a\u00FFb\u00FFc"},
                    ColorCase{L"$?$", L"$\u00FF$"},
                    ColorCase{L"\uF8F5c3", L"\u00FFc3"},
                    ColorCase{L"x\uF8F5", L"x\u00FF"},
                    ColorCase{L"", L""}));

TEST(ColorSpecsNull, IsIgnored)
{
    // There is nothing to compare; the test passes when the call returns.
    D2String::ReplaceColorSpecs(nullptr);
}

// The same replacement on the way into the game's chat, after widening.
TEST_F(MessagesTest, ChatLineCarriesEscapesForSpecsAndQuestionMarks)
{
    EXPECT_EQ(D2String::GameStringf("$$4Hola? $$$"), 1);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], Esc('4') + U16("Hola") + u"\u00FF " + u"\u00FFc$");
}

} // namespace
