// Warning lines in an item's hover text, and the charm placement rule behind them.
#include <gtest/gtest.h>

#include <string>

#include "features/item_restrictions.h"
#include "features_fixture.h"
#include "host/modules.h"
#include "host/switches.h"
#include "installed_game.h"
#include "standin.h"

namespace {

// Item type number that ItemAt puts in types[0] to make a charm; it uses 30 there for an item that
// is not one.
constexpr std::uint32_t Charm = 13;
constexpr std::uint32_t InventoryPage = 0, CubePage = 3, StashPage = 4;

const std::u16string GameText = u"Objeto\n";  // what the stand-in's description holds at the site
// The colour escape in front takes three characters, so the first five characters of this line are
// the escape and "Es". The buffer tests below cut the line by that count.
const std::u16string MisplacedLine = ColourEscape(1) + u"Este item no funciona en este lugar\n";
const std::u16string RequirementsLine = ColourEscape(1) + u"El \u00EDtem no cumple con los requisitos\n";

// Recorded call arguments are compared as 32-bit values, so a pointer is narrowed to that width
// first.
std::uint32_t Address(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The item is value-initialised, so fields not set here, such as requirements_fail and
// unique_index, stay zero until a test changes them.
standin_item ItemAt(std::uint32_t page, std::uint32_t row, std::uint32_t column = 0, bool charm = true)
{
    standin_item item{};
    item.types[0] = charm ? Charm : 30;
    item.page = page;
    // Placement depends on this value: OnlyACharmOfTheInventoryHasAPlace sets 2 on an otherwise
    // well placed charm and expects 0.
    item.node_page = 1;
    item.has_position = 1;
    item.row = row;
    item.column = column;
    return item;
}

UnitAny* AddItem(const standin_item& item)
{
    // The counter outlives a single test, so items added through here do not share an id, even
    // when one description is added twice.
    static std::uint32_t nextId = 1000;
    return static_cast<UnitAny*>(standin_add_item(500, nextId++, &item));
}

class ItemTextTest : public FeaturesTest {
protected:
    static void SetUpTestSuite()
    {
        FeaturesTest::SetUpTestSuite();
        InstallLiveChanges();
    }

    // The hover text after the game's description routine ran for the item, through one of the two sites.
    static std::u16string HoverText(const char* routine, UnitAny* item)
    {
        // Old records go first: the checks below expect exactly one verdict and one observation,
        // and both must come from this run.
        standin_clear_records();
        EXPECT_EQ(standin_run(routine, reinterpret_cast<std::uintptr_t>(item)), 0);
        Records records = InProcessRecords();
        for (const Verdict& verdict : records.verdicts)
            EXPECT_TRUE(verdict.ok) << verdict.check << ": " << verdict.detail;
        EXPECT_EQ(records.verdicts.size(), 1u);
        EXPECT_EQ(records.observations.size(), 1u);
        // The size check above is an EXPECT and does not stop the function, so back() must be kept
        // off an empty vector.
        return records.observations.empty() ? u"" : records.observations.back().wide;
    }
};

TEST_F(ItemTextTest, TheWarningsThroughBothDescriptionSites)
{
    standin_item failing = ItemAt(InventoryPage, 0, 0, false);
    failing.requirements_fail = 1;
    // Misplaced and failing its requirements at once: the case expects the misplaced line alone,
    // not both lines.
    standin_item failingCharm = ItemAt(InventoryPage, 4);
    failingCharm.requirements_fail = 1;
    // Row 0 would bring the warning, so the missing position is the one reason this charm gets
    // none.
    standin_item unplaced = ItemAt(InventoryPage, 0);
    unplaced.has_position = 0;
    const struct {
        const char* name;
        standin_item item;
        std::u16string added;
    } cases[] = {
        {"charm in row 4", ItemAt(InventoryPage, 4), MisplacedLine},
        {"charm in row 0", ItemAt(InventoryPage, 0, 3), MisplacedLine},
        {"charm in row 5", ItemAt(InventoryPage, 5), u""},
        {"charm in row 9", ItemAt(InventoryPage, 9), u""},
        {"charm failing its requirements", failingCharm, MisplacedLine},
        {"other item failing its requirements", failing, RequirementsLine},
        {"other item in row 0", ItemAt(InventoryPage, 0, 0, false), u""},
        {"charm in the stash", ItemAt(StashPage, 0), u""},
        {"charm in the cube", ItemAt(CubePage, 1), u""},
        {"item without a position", unplaced, u""},
    };
    for (const char* routine : {"item_text_a", "item_text_b"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(routine) + ": " + c.name);
            EXPECT_EQ(HoverText(routine, AddItem(c.item)), GameText + c.added);
        }
    }
}

// The colour is set by a call into the game, made once per warning, with the colour number as its
// single stack argument and a further value in edi. The test pins that register only as not zero.
TEST_F(ItemTextTest, TheWarningIsColouredByTheGameWithColourOne)
{
    UnitAny* charm = AddItem(ItemAt(InventoryPage, 2));
    HoverText("item_text_b", charm);
    auto colours = CallsTo("D2Client::VD2SetColorPopup");
    ASSERT_EQ(colours.size(), 1u);
    ASSERT_EQ(colours[0].args.size(), 1u);
    EXPECT_EQ(colours[0].arg(0), 1u);
    EXPECT_NE(colours[0].edi, 0u);
}

// For the hover text the check gets no unit and a zero third argument, but three output pointers.
// These belong to the caller inside the handler, so the test can ask only that they are not null.
// CheckCharmPlacement, tested below, does the reverse: it passes the player and four zeros.
TEST_F(ItemTextTest, ARequirementCheckAskedWithoutAUnit)
{
    standin_item failing = ItemAt(InventoryPage, 0, 0, false);
    failing.requirements_fail = 1;
    UnitAny* item = AddItem(failing);
    HoverText("item_text_a", item);
    auto checks = CallsTo("D2Common::D2CheckItemRequirements");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].arg(0), Address(item));
    EXPECT_EQ(checks[0].arg(1), 0u);
    EXPECT_EQ(checks[0].arg(2), 0u);
    EXPECT_NE(checks[0].arg(3), 0u);
    EXPECT_NE(checks[0].arg(4), 0u);
    EXPECT_NE(checks[0].arg(5), 0u);
}

// Both items would get a line with the switch on: a charm in row 4, and another item failing its
// requirements. The missing page call shows that the switch is looked at before the item's place
// is.
TEST_F(ItemTextTest, WithTheSwitchOffTheTextStaysAsItWas)
{
    ShowItemRestrictions = 0;
    standin_item failing = ItemAt(InventoryPage, 0, 0, false);
    failing.requirements_fail = 1;
    EXPECT_EQ(HoverText("item_text_a", AddItem(ItemAt(InventoryPage, 4))), GameText);
    EXPECT_EQ(HoverText("item_text_b", AddItem(failing)), GameText);
    EXPECT_TRUE(CallsTo("D2Common::D2GetItemPage").empty());
}

using HoverTextBufferTest = FeaturesTest;

// A text of `length` characters in a buffer of HoverTextCapacity, with guard characters behind it.
std::u16string Fill(std::size_t length)
{
    return std::u16string(length, u'x');
}

// HoverTextCapacity counts the terminator, so a text of length n leaves room for HoverTextCapacity
// - 1 - n characters. At HoverTextCapacity - 10 that is 9, and the warning is cut to its first
// nine characters; at HoverTextCapacity - 1 nothing is added and the terminator stays where it
// was.
TEST_F(HoverTextBufferTest, AppendsOnlyWhatFitsWithItsTerminator)
{
    UnitAny* charm = AddItem(ItemAt(InventoryPage, 4));
    const struct {
        std::size_t length;
        std::size_t added;
    } cases[] = {
        {7, MisplacedLine.size()},
        {HoverTextCapacity - 1 - MisplacedLine.size(), MisplacedLine.size()},  // fits exactly
        {HoverTextCapacity - 10, 9},
        {HoverTextCapacity - 1, 0},                                            // already full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Eight extra cells past the capacity hold '#', so a write beyond the limit shows up in
        // the last loop instead of damaging other memory.
        std::vector<wchar_t> buffer(HoverTextCapacity + 8, L'#');
        std::fill(buffer.begin(), buffer.begin() + c.length, L'x');
        buffer[c.length] = L'\0';
        AppendItemRestrictionText(buffer.data(), charm);

        std::u16string text(buffer.begin(), buffer.begin() + c.length + c.added);
        EXPECT_EQ(text, Fill(c.length) + MisplacedLine.substr(0, c.added));
        EXPECT_EQ(buffer[c.length + c.added], L'\0');
        for (std::size_t i = HoverTextCapacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], L'#') << i;
    }
}

// A nearly full hover text, through the game's description site: the warning is cut where it no longer
// fits, but never inside its colour escape (U+00FF, "c", digit), which the game would read into
// whatever follows the text.
TEST_F(ItemTextTest, ANearlyFullTextNeverEndsInHalfAColourEscape)
{
    UnitAny* charm = AddItem(ItemAt(InventoryPage, 4));
    const struct {
        std::size_t length;  // pre-filled
        std::size_t added;
    } cases[] = {
        {HoverTextCapacity - 6, 5},  // the escape and "Es"
        {HoverTextCapacity - 5, 4},
        {HoverTextCapacity - 4, 3},  // the whole escape, nothing of the text
        {HoverTextCapacity - 3, 0},  // U+00FF, "c" would fit: left out
        {HoverTextCapacity - 2, 0},  // U+00FF would fit: left out
        {HoverTextCapacity - 1, 0},  // full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::u16string start(c.length, u'x');
        standin_set_hover_text(reinterpret_cast<const std::uint16_t*>(start.c_str()));
        const std::u16string text = HoverText("item_text_b", charm);
        EXPECT_EQ(text, start + MisplacedLine.substr(0, c.added));
        // Each U+00FF found must have "c" and a digit after it within the text. The length test
        // comes first so that the two lookups stay in range, and the search resumes one character
        // on.
        for (std::size_t i = text.find(u'\u00FF'); i != std::u16string::npos; i = text.find(u'\u00FF', i + 1))
            EXPECT_TRUE(i + 2 < text.size() && text[i + 1] == u'c' && text[i + 2] >= u'0' && text[i + 2] <= u'9')
                << "escape cut at " << i;
    }
    // The pre-filled text must not stay behind, since other tests here compare with GameText. The
    // checks in the loop are EXPECTs, so a failing case still reaches this reset.
    standin_set_hover_text(nullptr);
}

// No terminator lies within the capacity, so there is no end to append at. Counting every cell,
// including the eight past the capacity, also catches a stray terminator.
TEST_F(HoverTextBufferTest, AnUnterminatedBufferGetsNothing)
{
    UnitAny* charm = AddItem(ItemAt(InventoryPage, 4));
    std::vector<wchar_t> buffer(HoverTextCapacity + 8, L'x');
    AppendItemRestrictionText(buffer.data(), charm);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), L'x'), static_cast<long>(buffer.size()));
}

// Calls the placement functions directly, so unlike ItemTextTest it does not install the live
// changes.
class CharmPlacementTest : public FeaturesTest {
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        player = AddPlayer();
    }
    UnitAny* player = nullptr;
};

// The places where a charm works; every allowed place asks the game's requirement check.
TEST_F(CharmPlacementTest, AllowedPlaces)
{
    // The allowed cells depend on unique_index. With 0, rows 6 and 12 pass in the columns tried
    // and row 5 does not. With 381, row 9 passes in column 0 but not in column 1. With 400, column
    // 0 passes in rows 7, 9 and 12 but not in row 8. The hover text expects no warning for index 0
    // in row 5, so the two limits are separate.
    const struct {
        std::uint32_t index, row, column;
        bool allowed;
    } cases[] = {
        {0, 6, 0, true},    {0, 6, 9, true},    {0, 12, 4, true},  {0, 5, 0, false},  {0, 0, 0, false},
        {381, 9, 0, true},  {381, 9, 1, false}, {381, 8, 0, false}, {381, 10, 0, false}, {381, 6, 0, false},
        {400, 7, 0, true},  {400, 8, 0, false}, {400, 9, 0, true},  {400, 12, 0, true}, {400, 7, 1, false},
        {400, 6, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << ", row " << c.row << ", column " << c.column);
        standin_item item = ItemAt(InventoryPage, c.row, c.column);
        item.unique_index = c.index;
        // A marker value: an allowed place hands the check's own answer back, so 7 proves that the
        // check was asked, while a refused place gives 0.
        item.requirements_fail = 7;
        UnitAny* charm = AddItem(item);
        Forget();
        EXPECT_EQ(CheckCharmPlacement(charm, player), c.allowed ? 7 : 0);
        auto checks = CallsTo("D2Common::D2CheckItemRequirements");
        ASSERT_EQ(checks.size(), c.allowed ? 1u : 0u);
        if (c.allowed) {
            EXPECT_EQ(checks[0].arg(0), Address(charm));
            EXPECT_EQ(checks[0].arg(1), Address(player));
            for (std::size_t i = 2; i < 6; ++i)
                EXPECT_EQ(checks[0].arg(i), 0u) << i;
        }
    }
}

// Every charm here sits in row 9, column 0, which is allowed for index 0, and each case spoils one
// condition. With requirements_fail at 1 an accepted item would answer 1, so 0 means that it was
// refused before the check.
TEST_F(CharmPlacementTest, OnlyACharmOfTheInventoryHasAPlace)
{
    standin_item stash = ItemAt(StashPage, 9);
    standin_item notCharm = ItemAt(InventoryPage, 9, 0, false);
    standin_item otherNode = ItemAt(InventoryPage, 9);
    otherNode.node_page = 2;
    standin_item unplaced = ItemAt(InventoryPage, 9);
    unplaced.has_position = 0;
    const struct {
        const char* name;
        standin_item item;
    } cases[] = {{"stash", stash}, {"not a charm", notCharm}, {"node page 2", otherNode}, {"no position", unplaced}};
    for (const auto& c : cases) {
        standin_item item = c.item;
        item.requirements_fail = 1;
        EXPECT_EQ(CheckCharmPlacement(AddItem(item), player), 0) << c.name;
    }
    // The control for the cases above: the same cell with nothing spoiled answers 1, and either
    // null argument turns that into 0.
    standin_item good = ItemAt(InventoryPage, 9);
    good.requirements_fail = 1;
    UnitAny* charm = AddItem(good);
    EXPECT_EQ(CheckCharmPlacement(charm, nullptr), 0);
    EXPECT_EQ(CheckCharmPlacement(nullptr, player), 0);
    EXPECT_EQ(CheckCharmPlacement(charm, player), 1);

    // A unit that is not an item, even with the item's answers.
    *reinterpret_cast<std::uint32_t*>(charm) = 1;
    // The unit type is overwritten in place, so the page, row and item type still fit and the type
    // alone causes the refusal. The value 4 is put back afterwards.
    EXPECT_EQ(CheckCharmPlacement(charm, player), 0);
    *reinterpret_cast<std::uint32_t*>(charm) = 4;
}

// An item that is not a charm goes straight to the game's check, with the caller's unit, number
// and three output pointers unchanged, and row 0 does not matter. A charm in row 2 answers 0
// without that check being called.
TEST_F(CharmPlacementTest, TheRequirementCheckAsksThePlacementForCharmsOnly)
{
    standin_item sword = ItemAt(InventoryPage, 0, 0, false);
    sword.requirements_fail = 3;
    UnitAny* item = AddItem(sword);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(CheckItemUseRequirements(item, player, 5, &a, &b, &c), 3);
    auto checks = CallsTo("D2Common::D2CheckItemRequirements");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].arg(1), Address(player));
    EXPECT_EQ(checks[0].arg(2), 5u);
    EXPECT_EQ(checks[0].arg(3), Address(&a));
    EXPECT_EQ(checks[0].arg(4), Address(&b));
    EXPECT_EQ(checks[0].arg(5), Address(&c));

    standin_item misplaced = ItemAt(InventoryPage, 2);
    misplaced.requirements_fail = 3;
    Forget();
    EXPECT_EQ(CheckItemUseRequirements(AddItem(misplaced), player, 5, &a, &b, &c), 0);
    EXPECT_TRUE(CallsTo("D2Common::D2CheckItemRequirements").empty());
}

}  // namespace
