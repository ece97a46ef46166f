// The two numbers printed through the start-up records' stubs.
#include <gtest/gtest.h>

#include <algorithm>

#include "features/level_text.h"
#include "features_fixture.h"
#include "host/modules.h"
#include "installed_game.h"
#include "standin.h"

namespace {

class LevelTextTest : public FeaturesTest {
protected:
    static void SetUpTestSuite()
    {
        FeaturesTest::SetUpTestSuite();
        InstallLiveChanges();
    }

    // The font calls and the print of one handler run, checked for font 1 around the print.
    static void ExpectPrinted(const std::u16string& text, int x, std::uint32_t previousFont)
    {
        // ExpectPrinted reads everything recorded so far, so a test must call Forget after setting
        // its own font and before the run.
        std::vector<std::string> routines;
        for (const RecordedCall& call : Calls())
            routines.push_back(call.routine);
        auto printIt = std::find(routines.begin(), routines.end(), "D2Win::D2PrintString");
        ASSERT_NE(printIt, routines.end());
        // The tail starts one call before the print and runs to the last call recorded, so any
        // call after the font is restored fails the comparison.
        std::vector<std::string> tail(printIt - 1, routines.end());
        ASSERT_EQ(tail, (std::vector<std::string>{"D2Win::D2SetTextFont", "D2Win::D2PrintString",
                                                  "D2Win::D2SetTextFont"}));
        auto fonts = CallsTo("D2Win::D2SetTextFont");
        ASSERT_EQ(fonts.size(), 2u);
        EXPECT_EQ(fonts[0].arg(0), 1u);
        // Setting a font answers the one active before, and the handler must hand that same number
        // back in its second call.
        EXPECT_EQ(fonts[0].result, previousFont);
        EXPECT_EQ(fonts[1].arg(0), previousFont);
        auto prints = CallsTo("D2Win::D2PrintString");
        ASSERT_EQ(prints.size(), 1u);
        EXPECT_EQ(prints[0].wide(0), text);
        // The text is drawn five to the right of the x given: 100 becomes 105, and -3 becomes 2.
        EXPECT_EQ(static_cast<int>(prints[0].arg(1)), x + 5);
        EXPECT_EQ(prints[0].arg(2), 57u);
        EXPECT_EQ(prints[0].arg(3), 0u);
        EXPECT_EQ(prints[0].arg(4), 0u);
        ASSERT_FALSE(prints[0].seen.empty());
        EXPECT_EQ(prints[0].seen[0].value, 1u);  // the font active while printing
    }

    // Holds only after a run through standin_run, which leaves one verdict on the patched site;
    // the direct handler call below does not use it.
    static void ExpectSiteKept()
    {
        auto verdicts = InProcessRecords().verdicts;
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_TRUE(verdicts[0].ok) << verdicts[0].check << ": " << verdicts[0].detail;
    }
};

TEST_F(LevelTextTest, AUnitOfLevelOnePrintsOneBesideX)
{
    void* unit = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 77);
    standin_set_stat(unit, 12, 0, 1);
    // A font other than 1, so that restoring it can be told apart from leaving font 1 set.
    D2Win::D2SetTextFont(6);
    Forget();
    ASSERT_EQ(standin_run("draw_level_text", reinterpret_cast<std::uintptr_t>(unit)), 0);
    ExpectPrinted(u"1", 100, 6);
    ExpectSiteKept();
    auto stats = CallsTo("D2Common::D2GetUnitStat");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].arg(1), 12u);
    EXPECT_EQ(stats[0].arg(2), 0u);
}

TEST_F(LevelTextTest, TheRecordsValueIsUnsigned16Bit)
{
    // 65535 would print as -1 if the value were read as signed.
    const struct {
        std::uint16_t value;
        const char16_t* text;
    } cases[] = {{65535, u"65535"}, {0, u"0"}, {1234, u"1234"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        alignas(4) std::uint8_t record[64] = {};
        // Low byte first: 1234 is 0x04D2, so record[32] gets 0xD2 and record[33] gets 0x04. With
        // 0xFF in record[34], a 32-bit read would give 16712914 instead.
        record[32] = static_cast<std::uint8_t>(c.value);
        record[33] = static_cast<std::uint8_t>(c.value >> 8);
        record[34] = 0xFF;  // the word after it is not part of the value
        D2Win::D2SetTextFont(3);
        Forget();
        ASSERT_EQ(standin_run("draw_value_text", reinterpret_cast<std::uintptr_t>(record)), 0);
        ExpectPrinted(c.text, 200, 3);
        ExpectSiteKept();
    }
}

// Covers what the two routines do not: a negative x, a monster instead of a player, and font 0 as
// the one to restore.
TEST_F(LevelTextTest, HandlersCalledDirectly)
{
    void* unit = standin_add_unit(STANDIN_UNIT_MONSTER, 0, 78);
    standin_set_stat(unit, 12, 0, 87);
    D2Win::D2SetTextFont(0);
    Forget();
    DrawUnitLevelText(-3, static_cast<UnitAny*>(unit));
    ExpectPrinted(u"87", -3, 0);
}

}  // namespace
