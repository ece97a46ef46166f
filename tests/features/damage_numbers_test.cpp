// The damage display's pass: pruning the list and printing the numbers above their units.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "features/damage_list.h"
#include "features/damage_numbers.h"
#include "features_fixture.h"
#include "standin.h"

namespace {

constexpr std::uint32_t MonsterType = 1;

// The tests of this fixture start with a player at map cell (5000, 5000). Hit fills the shared
// DamageList, one call of DrawDamageNumbers is one frame that prunes and prints it, and the
// recorded calls together with the list show the outcome.
class DamageNumbersTest : public FeaturesTest {
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        player = AddPlayer();
        standin_set_position(player, PlayerX, PlayerY);
    }

    // A monster known to the client, standing dx, dy map units off the player.
    void* AddMonster(std::uint32_t id, int dx = 0, int dy = 0)
    {
        void* monster = standin_add_unit(MonsterType, 0, id);
        standin_set_position(monster, PlayerX + (dx << 16), PlayerY + (dy << 16));
        return monster;
    }

    static void Hit(std::uint32_t id, std::uint32_t amount, std::uint8_t colour = 0)
    {
        OnDamageMessage(id, amount, (MonsterType << 8) | colour);
    }

    static std::vector<RecordedCall> Prints() { return CallsTo("D2Win::D2PrintString"); }

    static std::vector<std::uint32_t> ListIds()
    {
        std::vector<std::uint32_t> ids;
        for (const DamageEntry& entry : DamageList)
            ids.push_back(entry.unitId);
        return ids;
    }

    static constexpr std::uint32_t PlayerX = 5000u << 16, PlayerY = 5000u << 16;
    void* player = nullptr;
};

TEST(DamageNumberText, FormatsByTheShownValue)
{
    // The low eight bits are a fraction that is cut off: 0x1FF shows 1 and 0xFF shows 0. The unit
    // is chosen before rounding, so 999999 is still below a million and prints as 1000.0K. The
    // largest amount here, 0x7FFFFFFF, shows 8388607, or 8.4M.
    const struct {
        std::uint32_t amount;
        const wchar_t* text;
    } cases[] = {
        {999u << 8, L"999"},         {1000u << 8, L"1.0K"},       {1500u << 8, L"1.5K"},
        {999999u << 8, L"1000.0K"},  {1000000u << 8, L"1.0M"},    {2500000u << 8, L"2.5M"},
        {0x7FFFFFFFu, L"8.4M"},      {0x100, L"1"},               {0x1FF, L"1"},
        {0xFF, L"0"},                {0, L"0"},
    };
    for (const auto& c : cases) {
        wchar_t text[260];
        FormatDamageNumber(text, 260, c.amount);
        EXPECT_STREQ(text, c.text) << c.amount;
    }
}

// The texts are written without the wide formatted print; they must be its texts for every value shown:
// every value below 2^20 (the plain numbers, all of K and the first millions), and above it every value
// within two of a half or a whole tenth of a million, up to the largest 24-bit value.
TEST(DamageNumberText, IsTheWideFormattedPrintsText)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t shown = 0; shown < (1u << 20); ++shown)
        values.push_back(shown);
    // 1050000 is 1.05 million, halfway between two printed tenths, and each step of 50000 reaches
    // the next half or whole tenth. A quotient such as 1.05 is not exact as a double, so a half
    // may round either way and the text has to follow the print.
    for (std::uint32_t half = 1050000; half < (1u << 24); half += 50000)
        for (std::uint32_t shown = half - 2; shown <= half + 2; ++shown)
            values.push_back(shown);
    values.push_back((1u << 24) - 1);

    std::uint32_t differing = 0, first = 0;
    for (std::uint32_t shown : values) {
        wchar_t expected[260], text[260];
        if (shown >= 1000000)
            std::swprintf(expected, 260, L"%.1fM", shown / 1000000.0);
        else if (shown >= 1000)
            std::swprintf(expected, 260, L"%.1fK", shown / 1000.0);
        else
            std::swprintf(expected, 260, L"%d", static_cast<int>(shown));
        // The fraction bits are filled with the value's own low byte, so they vary across the
        // values and must not change the text: 999 is passed as 0x3E7E7.
        FormatDamageNumber(text, 260, (shown << 8) | (shown & 0xFF));
        if (std::wcscmp(text, expected) != 0 && differing++ == 0)
            first = shown;
    }
    EXPECT_EQ(differing, 0u) << "first at shown value " << first;
}

TEST(DamageNumberRise, FallsFromFortyToZeroAndNeverWraps)
{
    // The rise is a tenth of the ticks left: 400 gives 40, 391 gives 39, 1 gives 0. A tick past
    // the expiry must be caught before subtracting: 1400 - 0xFFFFFFFF wraps to 1401, which would
    // give 140.
    const struct {
        std::uint32_t expiry, now, rise;
    } cases[] = {
        {1400, 1000, 40}, {1400, 1009, 39}, {1400, 1399, 0}, {1400, 1400, 0},
        {1400, 1401, 0},  // the tick passed the expiry after the expiry step
        {1400, 0xFFFFFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DamageNumberRise(c.expiry, c.now), c.rise) << c.expiry << " at " << c.now;
}

TEST_F(DamageNumbersTest, AFreshNumberOverThePlayersPlaceOn800x600)
{
    AddMonster(7);
    Hit(7, 1234 << 8, 3);
    Forget();
    DrawDamageNumbers();

    auto prints = Prints();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].wide(0), u"1.2K");
    // 390 is half of 800 less 10. The height is 191 plus the rise, and a fresh number has its full
    // rise of 40, so 231.
    EXPECT_EQ(static_cast<int>(prints[0].arg(1)), 390);
    EXPECT_EQ(static_cast<int>(prints[0].arg(2)), 231);
    EXPECT_EQ(prints[0].arg(3), 3u);
    EXPECT_EQ(prints[0].arg(4), 0u);
    auto fonts = CallsTo("D2Win::D2SetFontSize");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].arg(0), 1u);
}

TEST_F(DamageNumbersTest, TheFirstNumberAsksForItsUnitThePositionsAndThePanels)
{
    void* monster = AddMonster(7, 2, 1);
    Hit(7, 0x4000);
    Forget();
    DrawDamageNumbers();

    std::vector<std::string> routines;
    for (const RecordedCall& call : Calls())
        routines.push_back(call.routine);
    const std::vector<std::string> expected = {
        "D2Client::D2GetClientUnitFromGUID",
        "D2Common::D2GetUnitPosX", "D2Common::D2GetUnitPosY", "D2Common::D2MapToAbsScreen",  // the player's
        "D2Client::VD2GetUIToggle", "D2Client::VD2GetUIToggle", "D2Client::VD2GetUIToggle",
        "D2Client::VD2GetUIToggle", "D2Client::VD2GetUIToggle", "D2Client::VD2GetUIToggle",
        "D2Win::D2SetFontSize",
        "D2Common::D2GetUnitPosX", "D2Common::D2GetUnitPosY", "D2Common::D2MapToAbsScreen",  // the target's
        "D2Win::D2PrintString",
    };
    ASSERT_EQ(routines, expected);

    auto calls = Calls();
    EXPECT_EQ(calls[0].arg(0), 7u);
    EXPECT_EQ(calls[0].arg(1), MonsterType);
    EXPECT_EQ(calls[1].arg(0), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(player)));
    EXPECT_EQ(calls[11].arg(0), static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(monster)));
    // The player's map cell, then the target's.
    ASSERT_EQ(calls[3].seen.size(), 2u);
    EXPECT_EQ(static_cast<int>(calls[3].seen[0].value), 5000);
    ASSERT_EQ(calls[13].seen.size(), 2u);
    EXPECT_EQ(static_cast<int>(calls[13].seen[0].value), 5002);
    EXPECT_EQ(static_cast<int>(calls[13].seen[1].value), 5001);
    const std::uint32_t panels[] = {2, 26, 1, 20, 15, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(calls[4 + i].eax, panels[i]) << i;

    // Two cells right and one down lands (2 - 1) * 16 right and (2 + 1) * 8 down on the screen.
    EXPECT_EQ(static_cast<int>(calls[14].arg(1)), 390 + 16);
    EXPECT_EQ(static_cast<int>(calls[14].arg(2)), 231 + 24);
    EXPECT_EQ(calls[14].wide(0), u"64");
}

// What is fixed for the frame (the player's place, the panels, the font) is asked once; each number asks
// only for its unit and its place, and the texts are drawn in the list's order.
TEST_F(DamageNumbersTest, TheFrameIsAskedOnceAndEachNumberItsOwn)
{
    for (std::uint32_t id = 1; id <= 3; ++id) {
        AddMonster(id, static_cast<int>(id), 0);
        Hit(id, id << 8);
    }
    Forget();
    DrawDamageNumbers();

    std::map<std::string, int> counts;
    for (const RecordedCall& call : Calls())
        ++counts[call.routine];
    EXPECT_EQ(counts["D2Client::D2GetClientUnitFromGUID"], 3);
    EXPECT_EQ(counts["D2Common::D2GetUnitPosX"], 1 + 3);
    EXPECT_EQ(counts["D2Common::D2MapToAbsScreen"], 1 + 3);
    EXPECT_EQ(counts["D2Client::VD2GetUIToggle"], 6);
    EXPECT_EQ(counts["D2Win::D2SetFontSize"], 1);
    auto prints = Prints();
    ASSERT_EQ(prints.size(), 3u);
    for (std::size_t i = 0; i < prints.size(); ++i) {
        EXPECT_EQ(prints[i].wide(0), U16(std::to_wstring(i + 1)));
        EXPECT_EQ(static_cast<int>(prints[i].arg(1)), 390 + 16 * static_cast<int>(i + 1));
    }
}

TEST_F(DamageNumbersTest, TheNumberRisesAsItExpires)
{
    AddMonster(7);
    Hit(7, 0x100);
    // With 205 ticks gone 195 are left, a rise of 19, so y is 191 + 19 = 210. The smaller y is
    // higher up the screen, so the number climbs while its rise falls to 0.
    const struct {
        std::uint32_t later;
        int y;
    } cases[] = {{0, 231}, {10, 230}, {205, 210}, {399, 191}, {400, 191}};
    for (const auto& c : cases) {
        standin_set_tick(StartTick + c.later);
        Forget();
        DrawDamageNumbers();
        auto prints = Prints();
        ASSERT_EQ(prints.size(), 1u) << c.later;
        EXPECT_EQ(static_cast<int>(prints[0].arg(2)), c.y) << c.later;
    }
}

TEST_F(DamageNumbersTest, AnEntryExpiringAtTheTickStaysOneMoreFrame)
{
    AddMonster(7);
    Hit(7, 0x100);
    // The expiry test is strict: a tick equal to the expiry keeps the entry, and one tick more
    // removes it.
    standin_set_tick(StartTick + 400);
    DrawDamageNumbers();
    EXPECT_EQ(DamageList.size(), 1u);
    EXPECT_EQ(Prints().size(), 1u);

    standin_set_tick(StartTick + 401);
    Forget();
    DrawDamageNumbers();
    EXPECT_TRUE(DamageList.empty());
    EXPECT_TRUE(Prints().empty());
}

TEST_F(DamageNumbersTest, OneExpiryPerFrameAndNothingDrawnInThatFrame)
{
    AddMonster(1);
    AddMonster(2);
    AddMonster(3);
    Hit(1, 0x100);
    Hit(2, 0x100);
    // Units 1 and 2 expire at StartTick + 400, unit 3 at StartTick + 700. At 500 the first two
    // passes each remove one entry and stop, and only the third finds an unexpired entry at the
    // front and prints.
    standin_set_tick(StartTick + 300);
    Hit(3, 0x100);

    standin_set_tick(StartTick + 500);
    DrawDamageNumbers();
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_TRUE(Prints().empty());

    DrawDamageNumbers();
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(Prints().empty());

    DrawDamageNumbers();
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(Prints().size(), 1u);
}

TEST_F(DamageNumbersTest, NineEntriesAreTrimmedToTheSevenOldest)
{
    for (std::uint32_t id = 1; id <= 9; ++id) {
        AddMonster(id);
        // The amount shows as the id, so the printed texts prove which entries were drawn and in
        // what order.
        Hit(id, id << 8);
    }
    DrawDamageNumbers();
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    auto prints = Prints();
    ASSERT_EQ(prints.size(), 7u);
    for (std::size_t i = 0; i < prints.size(); ++i)
        EXPECT_EQ(prints[i].wide(0), U16(std::to_wstring(i + 1)));
}

// A frame that expires an entry still trims: it draws nothing, and leaves the 7 oldest of the rest.
TEST_F(DamageNumbersTest, AFrameThatExpiresAnEntryTrimsTheRestToSeven)
{
    AddMonster(1);
    Hit(1, 0x100);
    standin_set_tick(StartTick + 300);
    // Nine entries that expire at StartTick + 700 join the one that expires at 400. At 500 the
    // pass removes unit 1, leaving nine, and the trim then drops units 9 and 10.
    for (std::uint32_t id = 2; id <= 10; ++id) {
        AddMonster(id);
        Hit(id, id << 8);
    }
    standin_set_tick(StartTick + 500);
    Forget();
    DrawDamageNumbers();
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(Prints().empty());
}

// Two reports a frame, a frame every 60 ms: once the first 400 ms are past, the front entry has expired
// in every frame, so every pass ends at its expiry; still no pass leaves more than 7 entries.
TEST_F(DamageNumbersTest, ASteadyStreamOfReportsKeepsTheListBounded)
{
    AddMonster(1);
    std::size_t most = 0;
    for (std::uint32_t frame = 0; frame < 250; ++frame) {
        // Two entries arrive per frame and expiry takes at most one, so without the trim the list
        // would grow by at least one in each frame.
        standin_set_tick(StartTick + frame * 60);
        Hit(1, 0x100);
        Hit(1, 0x200);
        DrawDamageNumbers();
        most = std::max(most, DamageList.size());
    }
    EXPECT_LE(most, 7u);
}

TEST_F(DamageNumbersTest, WithoutAPlayerTheListIsEmptied)
{
    AddMonster(1);
    Hit(1, 0x100);
    Hit(1, 0x200);
    standin_set_player(nullptr);
    Forget();
    DrawDamageNumbers();
    EXPECT_TRUE(DamageList.empty());
    // The list is dropped before a unit is looked up, so no routine of the game is called.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DamageNumbersTest, AnUnknownUnitIsSkippedAndStays)
{
    Hit(99, 0x100);           // no such unit
    // A unit that exists but has no path has no position to print at. Like the unknown id it is
    // passed over, and both entries stay in the list, so a later frame can try them again.
    void* pathless = AddMonster(5);
    standin_set_path(pathless, 0);
    Hit(5, 0x100);
    AddMonster(6);
    Hit(6, 0x300);
    DrawDamageNumbers();

    auto prints = Prints();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].wide(0), u"3");
    EXPECT_EQ(ListIds(), (std::vector<std::uint32_t>{99, 5, 6}));
}

TEST_F(DamageNumbersTest, APlayerWithoutAPathDrawsNothing)
{
    AddMonster(6);
    Hit(6, 0x300);
    standin_set_path(player, 0);
    DrawDamageNumbers();
    EXPECT_TRUE(Prints().empty());
    EXPECT_EQ(DamageList.size(), 1u);
}

// The first open panel of 2, 26, 1, 20, 15, 4 moves the player's place: 3/4 or 1/4 of the width.
TEST_F(DamageNumbersTest, OpenPanelsMoveThePlayersPlace)
{
    // The order of asking decides, not the order of opening: {4, 15} gives 590 because 15 is asked
    // before 4. Panel 3 is not asked, so it changes nothing. The x values are 600, 400 and 200
    // less 10.
    const struct {
        std::vector<std::uint32_t> open;
        int x;
    } cases[] = {
        {{}, 390},       {{2}, 590},     {{1}, 190},      {{20}, 590},  {{15}, 590},
        {{4}, 190},      {{2, 1}, 590},  {{1, 20}, 190},  {{4, 15}, 590}, {{3}, 390},
    };
    AddMonster(7);
    for (const auto& c : cases) {
        std::string name;
        for (std::uint32_t panel : c.open) {
            standin_set_panel(panel, 1);
            name += std::to_string(panel) + " ";
        }
        Hit(7, 0x100);
        Forget();
        DrawDamageNumbers();
        auto prints = Prints();
        ASSERT_EQ(prints.size(), 1u) << name;
        EXPECT_EQ(static_cast<int>(prints[0].arg(1)), c.x) << name;
        // Panels and list outlive the case, so both are reset; a left-over entry would add a
        // second print to the next one.
        for (std::uint32_t panel : c.open)
            standin_set_panel(panel, 0);
        ClearDamageList();
    }
}

TEST_F(DamageNumbersTest, TheOddWidthsHalveBeforeTheyTriple)
{
    // Tripling first would give 511 * 3 / 2 = 766, one pixel more than the expected 765.
    standin_set_screen(1022, 768);  // cx 511: a quarter is 255, three quarters 765
    AddMonster(7);
    Hit(7, 0x100);
    standin_set_panel(2, 1);
    DrawDamageNumbers();
    ASSERT_EQ(Prints().size(), 1u);
    EXPECT_EQ(static_cast<int>(Prints()[0].arg(1)), 765 - 10);
}

TEST_F(DamageNumbersTest, PanelTwentySixEmptiesTheListAndDrawsNothing)
{
    AddMonster(7);
    Hit(99, 0x100);  // unknown unit: skipped before the panels are asked
    Hit(7, 0x100);
    Hit(7, 0x200);
    standin_set_panel(26, 1);
    DrawDamageNumbers();
    EXPECT_TRUE(Prints().empty());
    // The whole list goes, including the entry of unit 99 that was skipped before the panel was
    // found open.
    EXPECT_TRUE(DamageList.empty());

    // Panel 2 open too: its rule comes first and the numbers are drawn.
    standin_set_panel(2, 1);
    Hit(7, 0x100);
    DrawDamageNumbers();
    EXPECT_EQ(Prints().size(), 1u);
}

}  // namespace
