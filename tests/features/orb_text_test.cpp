// The globe value texts and belt counts: both records applied over the stand-in's globe text code
// (D2Client+0x276B5 and +0x27767), which pushes each globe's value and maximum, and the text family the
// handlers print with.
#include <gtest/gtest.h>

#include "features/game_text.h"
#include "features/orb_text.h"
#include "features_fixture.h"
#include "host/modules.h"
#include "patch/game_version.h"
#include "features/patch_records.h"
#include "standin.h"

namespace {

struct Print {
    std::u16string text;
    int x, y, colour;
    std::uint32_t font;
};

class OrbTextTest : public FeaturesTest {
protected:
    static void SetUpTestSuite()
    {
        FeaturesTest::SetUpTestSuite();
        Library<D2Client>::HookLibrary();
        GameVersion = 0;
        LifeTextRecord->Apply();
        ManaTextRecord->Apply();
    }
    static void TearDownTestSuite()
    {
        LifeTextRecord->Remove();
        ManaTextRecord->Remove();
    }
    void TearDown() override
    {
        OrbTextMode = 2;
        FeaturesTest::TearDown();
    }

    // A unit with life and mana in points.
    static void* Unit(int life, int maxLife, int mana, int maxMana)
    {
        void* unit = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
        standin_set_stat(unit, 6, 0, life * 256);
        standin_set_stat(unit, 7, 0, maxLife * 256);
        standin_set_stat(unit, 8, 0, mana * 256);
        standin_set_stat(unit, 9, 0, maxMana * 256);
        return unit;
    }

    // An item of the unit's inventory chain.
    static void Give(void* owner, std::uint32_t page, std::uint32_t node, std::uint32_t slot, bool positioned = true)
    {
        standin_item item = {};
        item.page = page;
        item.node_page = node;
        item.has_position = positioned;
        item.column = slot;
        standin_give_item(owner, standin_add_item(0, 500 + slot, &item));
    }

    static std::vector<Print> Prints()
    {
        std::vector<Print> prints;
        for (const RecordedCall& c : CallsTo("D2Win::D2PrintString"))
            prints.push_back({c.wide(0), static_cast<int>(c.arg(1)), static_cast<int>(c.arg(2)),
                              static_cast<int>(c.arg(3)), c.seen.empty() ? 0xFFFFu : c.seen[0].value});
        return prints;
    }

    // Each site's checks passed: behind the site when the game draws its own text (every register but
    // ecx kept), and behind the game's text code (callee-saved registers kept, both values gone).
    static void ExpectSitesKept(bool gameTexts = false)
    {
        std::vector<std::string> checks;
        for (const Verdict& v : InProcessRecords().verdicts) {
            checks.push_back(v.check);
            EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
            EXPECT_TRUE(v.markers) << v.check;
        }
        std::vector<std::string> want = {"d2client.life_text", "d2client.mana_text"};
        if (gameTexts)
            want = {"d2client.life_text", "d2client.life_text", "d2client.mana_text", "d2client.mana_text"};
        EXPECT_EQ(checks, want);
    }
};

void ExpectPrints(const std::vector<Print>& got, const std::vector<Print>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].colour, want[i].colour);
        if (want[i].font != 0xFFFFu) {
            EXPECT_EQ(got[i].font, want[i].font);
        }
    }
}

TEST_F(OrbTextTest, ValuesPercentagesAndBeltCountsInPlaceOfTheGamesTexts)
{
    void* player = Unit(250, 500, 80, 320);
    standin_set_player(player);
    // Columns 0 to 3 hold 2, 0, 4 and 1 belt items.
    for (std::uint32_t slot : {0u, 12u, 2u, 6u, 10u, 14u, 7u})
        Give(player, 0xFF, 2, slot);
    Give(player, 0, 1, 0);           // in the inventory grid
    Give(player, 0xFF, 3, 1);        // worn
    Give(player, 0xFF, 2, 16);       // no belt slot
    Give(player, 0xFF, 2, 1, false); // no position record
    D2Win::D2SetFontSize(5);
    Forget();

    ASSERT_EQ(standin_run("draw_globe_text", 0), 0);
    // Texts end at their x (8 pixels a character); counts start 32 right of the centre, 31 apart, at the
    // screen's bottom - 10 + font 8's line offset 10.
    ExpectPrints(Prints(), {{u"250", 66 - 24, 597, 4, 0xFFFFu},
                            {u"50%", 47 - 24, 575, 4, 0xFFFFu},
                            {u"2", 432, 600, 0, 8},
                            {u"0", 463, 600, 1, 8},
                            {u"4", 494, 600, 0, 8},
                            {u"1", 525, 600, 0, 8},
                            {u"80", 800 - 30 - 16, 597, 4, 0xFFFFu},
                            {u"25%", 800 - 2 - 24, 575, 4, 0xFFFFu}});
    auto fonts = CallsTo("D2Win::D2SetFontSize");
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().arg(0), 5u) << "the game's font again after the counts";
    EXPECT_TRUE(CallsTo("D2Client+0x27800").empty()) << "the game's own texts are skipped";
    ExpectSitesKept();
}

TEST_F(OrbTextTest, PercentagesAtTheEdgesAndNoBeltCountsWithoutAPlayer)
{
    const struct {
        int value, maximum;
        const char16_t* text;
        const char16_t* percent;
    } cases[] = {
        {600, 500, u"600", u"120%"},  // above the maximum: no cap
        {250, 0, u"250", u"0%"},      // no maximum: no share of it
        {0, 0, u"0", u"0%"},
        {1, 3, u"1", u"33%"},
        {-20, 40, u"-20", u"-50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        void* unit = Unit(c.value, c.maximum, c.value, c.maximum);  // no player: GetPlayerUnit answers none
        ClearInProcessRecords();
        ASSERT_EQ(standin_run("draw_globe_text", reinterpret_cast<std::uintptr_t>(unit)), 0);
        std::vector<Print> prints = Prints();
        ASSERT_EQ(prints.size(), 4u) << "two texts a globe, no counts";
        EXPECT_EQ(prints[0].text, c.text);
        EXPECT_EQ(prints[1].text, c.percent);
        EXPECT_EQ(prints[2].text, c.text);
        EXPECT_EQ(prints[3].text, c.percent);
        EXPECT_EQ(CallsTo("D2Client::GetPlayerUnit").size(), 1u);
        ExpectSitesKept();
    }
}

TEST_F(OrbTextTest, AnotherModeLetsTheGameDrawItsOwnTexts)
{
    standin_set_player(Unit(250, 500, 80, 320));
    Give(standin_player(), 0xFF, 2, 0);
    OrbTextMode = 1;
    Forget();
    ASSERT_EQ(standin_run("draw_globe_text", 0), 0);
    EXPECT_TRUE(Prints().empty());
    auto own = CallsTo("D2Client+0x27800");
    ASSERT_EQ(own.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(own[i].arg(0), i == 0 ? 0x1045u : 0x1046u) << "the text id in ecx";
        EXPECT_EQ(own[i].arg(1), i == 0 ? 250u : 80u) << "the value";
        EXPECT_EQ(own[i].arg(2), i == 0 ? 500u : 320u) << "the maximum";
    }
    ExpectSitesKept(true);
}

TEST_F(OrbTextTest, FormattedTextsAlignAndMoveDownByTheirFontsLineOffset)
{
    const struct {
        int alignment, font, x, y;
    } cases[] = {
        {0, 3, 100, 224},   // left, font 3: 24 down
        {1, 8, 84, 210},    // centred on 100 (32 pixels wide)
        {2, 13, 68, 212},   // ending at 100
        {0, 14, 100, 200},  // a font outside the table: no offset
        {2, -1, 68, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        D2Win::D2SetFontSize(6);
        Forget();
        EXPECT_TRUE(DrawFormattedText(100, 200, c.alignment, c.font, 2, "%s%d", "ab", 12));
        std::vector<Print> prints = Prints();
        ASSERT_EQ(prints.size(), 1u);
        ExpectPrints(prints, {{u"ab12", c.x, c.y, 2, static_cast<std::uint32_t>(c.font)}});
        EXPECT_EQ(CallsTo("D2Win::D2SetFontSize").back().arg(0), 6u) << "the game's font again";
    }
}

TEST(GameText, NarrowFormatsWidenInPlaceWithinTheirBuffer)
{
    wchar_t buffer[8];
    EXPECT_EQ(std::wstring(FormatNarrowAsWide(buffer, 8, "%d%%", 42)), L"42%");
    // Bytes above 0x7F widen sign-extended, as the game's own narrow texts do.
    FormatNarrowAsWide(buffer, 8, "\xE9%d", 7);
    EXPECT_EQ(static_cast<std::uint16_t>(buffer[0]), 0xFFE9u);
    EXPECT_EQ(buffer[1], L'7');
    EXPECT_EQ(buffer[2], L'\0');
    // A text longer than the buffer is cut to fit it.
    EXPECT_EQ(std::wstring(FormatNarrowAsWide(buffer, 4, "%d", 123456)), L"123");
}

}  // namespace
