// What the live features rely on from each game routine they call, one row each, through the plug-in's
// bound variables after Init against the stand-in's routines and the world the control module sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/modules.h"
#include "records.h"
#include "standin.h"

namespace {

// Sets up a small world through the standin functions, calls the game routines through the bound
// variables and compares their answers with what was set. The fixture binds the modules once, then
// resets the world and clears the records before each test, so call counts and indexes start from
// zero. Where the arguments matter as well as the answer, a test reads them back from the
// in-process records. The helpers only cast the untyped pointers of the control module to the unit
// type that the bound routines take.
class ContractTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        D2Client::Init();
        D2Common::Init();
        D2Gfx::Init();
        D2Win::Init();
    }
    void SetUp() override
    {
        standin_reset_world();
        ClearInProcessRecords();
    }
    static UnitAny* Unit(void* p) { return static_cast<UnitAny*>(p); }
    static UnitAny* NewPlayer(std::uint32_t id = 1) { return Unit(standin_add_unit(STANDIN_UNIT_PLAYER, 0, id)); }
    // Passes the same two leading numbers each time, so two items made in one test differ only by
    // their pointer and by the standin_item given.
    static UnitAny* NewItem(const standin_item& item) { return Unit(standin_add_item(0, 200, &item)); }
};

TEST_F(ContractTest, PlayerClientHoldsThePlayerOrNull)
{
    EXPECT_EQ(*D2Client::ptPlayerClient, nullptr);
    UnitAny* player = NewPlayer();
    standin_set_player(player);
    // The bound variable holds the address of the game's own pointer, so it shows the new player
    // without another Init.
    EXPECT_EQ(*D2Client::ptPlayerClient, player);
}

TEST_F(ContractTest, ScreenSizeIsWidthThenHeight)
{
    standin_set_screen(1024, 768);
    // Two different numbers, so exchanged width and height would be noticed. WindowHeight is a
    // separate variable that must agree with y.
    EXPECT_EQ(D2Client::ptScreenSize->x, 1024);
    EXPECT_EQ(D2Client::ptScreenSize->y, 768);
    EXPECT_EQ(*D2Client::WindowHeight, 768u);
}

TEST_F(ContractTest, UnitStatAnswersTheWorldsValueInGameUnits)
{
    UnitAny* player = NewPlayer();
    const struct { DWORD stat; int value; } kStats[] = {{6, 384}, {7, 742}, {8, 25600}, {9, 51200}, {12, 37}, {70, 5}};
    // All stats are set before the first one is read, so a value that landed on another stat would
    // show. They come back exactly as set: 25600 stays 25600, and any scaling is left to the
    // caller.
    for (const auto& s : kStats) standin_set_stat(player, s.stat, 0, s.value);
    for (const auto& s : kStats) EXPECT_EQ(D2Common::D2GetUnitStat(player, s.stat, 0), static_cast<DWORD>(s.value)) << s.stat;
    // A stat that was never set answers 0.
    EXPECT_EQ(D2Common::D2GetUnitStat(player, 13, 0), 0u);
    std::vector<RecordedCall> calls = InProcessRecords().callsTo("D2Common::D2GetUnitStat");
    // Six calls from the loop and one for stat 13.
    ASSERT_EQ(calls.size(), 7u);
    // Arguments are recorded as 32-bit values, so comparing a pointer this way relies on a 32-bit
    // build.
    EXPECT_EQ(calls[0].arg(0), reinterpret_cast<std::uint32_t>(player));
    EXPECT_EQ(calls[0].arg(1), 6u);
}

TEST_F(ContractTest, UnitStateTwoIsNonZeroWhilePoisoned)
{
    UnitAny* player = NewPlayer();
    EXPECT_EQ(D2Common::D2GetUnitState(player, 2), 0);
    standin_set_state(player, 2, 1);
    // Only a value other than 0 is promised while the state is set, so callers must not compare
    // with 1.
    EXPECT_NE(D2Common::D2GetUnitState(player, 2), 0);
    standin_set_state(player, 2, 0);
    EXPECT_EQ(D2Common::D2GetUnitState(player, 2), 0);
}

TEST_F(ContractTest, ItemPageTypeAndRequirementsAnswerTheWorld)
{
    // The braces zero every field, so an item differs from an empty one only in what is assigned
    // here.
    standin_item charm{};
    charm.types[0] = 13;
    charm.page = 0;
    charm.has_position = 1;
    standin_item stashed{};
    stashed.page = 4;
    stashed.requirements_fail = 1;
    UnitAny* a = NewItem(charm);
    UnitAny* b = NewItem(stashed);
    EXPECT_EQ(D2Common::D2GetItemPage(a), 0);
    EXPECT_EQ(D2Common::D2GetItemPage(b), 4);
    EXPECT_NE(D2Common::D2CheckItemType(a, 13), 0);
    EXPECT_EQ(D2Common::D2CheckItemType(b, 13), 0);
    int x = 0, y = 0, z = 0;
    EXPECT_EQ(D2Common::D2CheckItemRequirements(a, nullptr, 0, &x, &y, &z), 0);
    // A non-zero answer means that the requirements are not met: the item marked requirements_fail
    // gives it, and the other item gives 0.
    EXPECT_NE(D2Common::D2CheckItemRequirements(b, nullptr, 0, &x, &y, &z), 0);
}

TEST_F(ContractTest, ItemTypeTextRecordAndStatSetterAnswerTheWorld)
{
    standin_item axe{};
    axe.types[0] = 18;
    axe.types[1] = 45;
    UnitAny* a = Unit(standin_add_item(33, 201, &axe));
    UnitAny* plain = NewItem(standin_item{});
    EXPECT_EQ(D2Common::D2ITEMS_GetItemType(a), 18u);  // its own type, not the ones it counts as
    EXPECT_EQ(D2Common::D2ITEMS_GetItemType(plain), 0u);

    EXPECT_EQ(D2Common::D2GetItemTxt(33), nullptr);
    auto* record = static_cast<std::uint8_t*>(standin_set_item_txt(33, 1));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(D2Common::D2GetItemTxt(33)), record);
    // This byte carries the 1 that was passed to standin_set_item_txt.
    EXPECT_EQ(record[306], 1);
    EXPECT_EQ(D2Common::D2GetItemTxt(34), nullptr);

    standin_set_stat(a, 70, 0, 20);
    // The argument order differs from standin_set_stat: here the value comes before the index,
    // there the index comes before the value. The later call with 70, 5, 1 therefore stores 5 at
    // index 1.
    D2Common::D2SetUnitStat2(a, 70, 0, 0);
    EXPECT_EQ(D2Common::D2GetUnitStat(a, 70, 0), 0u);
    D2Common::D2SetUnitStat2(a, 70, 5, 1);  // another index is another stat
    EXPECT_EQ(D2Common::D2GetUnitStat(a, 70, 1), 5u);
    EXPECT_EQ(D2Common::D2GetUnitStat(a, 70, 0), 0u);
    std::vector<RecordedCall> sets = InProcessRecords().callsTo("D2Common::D2SetUnitStat2");
    // Just the two calls through the bound setter are recorded under this name; the
    // standin_set_stat above is not among them.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].arg(2), 5u);
    EXPECT_EQ(sets[1].arg(3), 1u);

    standin_reset_world();  // a text record is gone with its world
    EXPECT_EQ(D2Common::D2GetItemTxt(33), nullptr);
}

TEST_F(ContractTest, ClientUnitFromGuidFindsIdAndTypeOrNull)
{
    UnitAny* monster = Unit(standin_add_unit(STANDIN_UNIT_MONSTER, 5, 77));
    EXPECT_EQ(D2Client::D2GetClientUnitFromGUID(77, STANDIN_UNIT_MONSTER), monster);
    // Id and type must both match: id 77 asked for as a player finds nothing, just as the unknown
    // id 78 does.
    EXPECT_EQ(D2Client::D2GetClientUnitFromGUID(77, STANDIN_UNIT_PLAYER), nullptr);
    EXPECT_EQ(D2Client::D2GetClientUnitFromGUID(78, STANDIN_UNIT_MONSTER), nullptr);
}

TEST_F(ContractTest, PositionsAreFixedPointAndConvertInPlace)
{
    UnitAny* unit = NewPlayer();
    // The upper 16 bits hold the whole part and the lower 16 the fraction, so x is 5100.5 and
    // shifting right by 16 gives 5100.
    standin_set_position(unit, 5100u << 16 | 0x8000, 4900u << 16);
    EXPECT_EQ(D2Common::D2GetUnitPosX(unit) >> 16, 5100u);
    EXPECT_EQ(D2Common::D2GetUnitPosY(unit) >> 16, 4900u);
    int x = 10, y = 4;
    // Both results overwrite their inputs, yet y still needs the old x: 10 and 4 become 96 and
    // 112.
    D2Common::D2MapToAbsScreen(&x, &y);
    EXPECT_EQ(x, (10 - 4) * 16);
    EXPECT_EQ(y, (10 + 4) * 8);
}

TEST_F(ContractTest, UiToggleIsNonZeroWhileThePanelIsOpen)
{
    EXPECT_EQ(D2Client::D2GetUIToggle(26), 0u);
    standin_set_panel(26, 1);
    EXPECT_NE(D2Client::D2GetUIToggle(26), 0u);
    // Opening panel 26 leaves the others closed.
    EXPECT_EQ(D2Client::D2GetUIToggle(2), 0u);
}

TEST_F(ContractTest, LoadCellFileAnswersARecordNullOrOne)
{
    CellFile* ok = D2Win::D2LoadCellFile("Sources\\WR_PATH\\Orb\\ManaOrb", 0);
    EXPECT_NE(ok, nullptr);
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(ok), 1u);
    standin_set_cellfile_result("LifeOrb", STANDIN_CELL_NULL);
    // The answer 1 is not null and still no record, so a caller that tests only for null would
    // take it for a cell file.
    standin_set_cellfile_result("overlap", STANDIN_CELL_ONE);
    EXPECT_EQ(D2Win::D2LoadCellFile("Sources\\WR_PATH\\Orb\\LifeOrb", 0), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(D2Win::D2LoadCellFile("Sources\\WR_PATH\\Orb\\overlap", 0)), 1u);
    std::vector<RecordedCall> calls = InProcessRecords().callsTo("D2Win::D2LoadCellFile");
    // Calls that answer null or 1 are recorded like the one that succeeded.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text(0), "Sources\\WR_PATH\\Orb\\ManaOrb");
    EXPECT_EQ(calls[0].result, reinterpret_cast<std::uint32_t>(ok));
}

TEST_F(ContractTest, DrawsRecordTheFrameAndCellFileOfTheDescriptor)
{
    // The descriptor is laid out by hand as 68 raw bytes, with the frame number at offset 0 and
    // the cell file at offset 52. The cell value is a plain number, so the test shows that it is
    // passed along, not that it can be followed.
    alignas(4) unsigned char info[68] = {};
    const DWORD frame = 17, cell = 0x12345678;
    std::memcpy(info, &frame, 4);
    std::memcpy(info + 52, &cell, 4);
    auto* d = reinterpret_cast<sDrawImageInfo*>(info);
    D2Gfx::D2DrawImage(d, 32, 600, 0xFFFFFFFF, 5, nullptr);
    D2Gfx::D2DrawVerticalCropImage(d, 32, 584, 0, 50, 5);
    Records r = InProcessRecords();
    std::vector<RecordedCall> whole = r.callsTo("D2Gfx::D2DrawImage"), crop = r.callsTo("D2Gfx::D2DrawVerticalCropImage");
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(crop.size(), 1u);
    EXPECT_EQ(whole[0].arg(1), 32u);
    EXPECT_EQ(whole[0].arg(2), 600u);
    EXPECT_EQ(crop[0].arg(4), 50u);  // the percentage
    // These are the values read through the descriptor pointer, the frame first and then the cell
    // file; the recorded argument itself is only the address.
    ASSERT_EQ(crop[0].seen.size(), 2u);
    EXPECT_EQ(crop[0].seen[0].value, frame);
    EXPECT_EQ(crop[0].seen[1].value, cell);
}

TEST_F(ContractTest, FontSelectionAnswersThePreviousFont)
{
    // Puts the font into a known state; the answer is ignored because the font before it is
    // unknown. From there each call answers what the previous one set: 0, then 1, then 8. Both
    // routines therefore share one current font.
    D2Win::D2SetFontSize(0);
    EXPECT_EQ(D2Win::D2SetTextFont(1), 0u);
    EXPECT_EQ(D2Win::D2SetFontSize(8), 1);
    EXPECT_EQ(D2Win::D2SetTextFont(0), 8u);
}

TEST_F(ContractTest, PrintStringAndMessageTopKeepEveryWideCodeUnit)
{
    // Spelled out unit by unit, because in a string literal the hex escape for 0xFF would also
    // swallow the c142 that follows, all of them being hex digits.
    const wchar_t text[] = {0xFF, L'c', L'1', L'4', L'2', 0};
    D2Win::D2PrintString(text, 390, 231, 3, 0);
    D2Client::D2ClientMsgTop(text, 0);
    Records r = InProcessRecords();
    ASSERT_EQ(r.countOf("D2Win::D2PrintString"), 1u);
    // D2ClientMsgTop is recorded under the name D2PrintGameString.
    ASSERT_EQ(r.countOf("D2Client::D2PrintGameString"), 1u);
    const std::u16string want = u"\u00FFc142";
    EXPECT_EQ(r.callsTo("D2Win::D2PrintString")[0].wide(0), want);
    EXPECT_EQ(r.callsTo("D2Win::D2PrintString")[0].arg(1), 390u);
    EXPECT_EQ(r.callsTo("D2Client::D2PrintGameString")[0].wide(0), want);
}

TEST_F(ContractTest, SetColorPopupColoursTheTextInPlace)
{
    // The colour prefix is inserted into this same buffer, so the caller must leave room for it: 9
    // characters grow to 12, plus the terminator.
    wchar_t text[64] = L"Este item";
    wchar_t* result = D2Client::D2SetColorPopup(text, 1);
    EXPECT_EQ(result, text);
    EXPECT_EQ(std::wstring(text), std::wstring(L"\u00FFc1Este item"));
}

TEST_F(ContractTest, DataTableBlockHoldsCountsAndRecordsForTheTableAdapters)
{
    ASSERT_NE(*D2Common::SgptDataTables, nullptr);
    // The stand-in's block: 3 levels, 2 skills, 4 item types.
    const auto level = [](DWORD i) { return reinterpret_cast<std::uintptr_t>(D2Common::D2GetLevelTxt(i)); };
    EXPECT_NE(level(2), 0u);
    // The records lie side by side, so two steps span 0x440 bytes.
    EXPECT_EQ(level(2) - level(0), 2u * 0x220);
    // With 3 levels the last valid index is 2; an index equal to the count answers null. The skill
    // and item type checks below test the same edge.
    EXPECT_EQ(level(3), 0u);
    EXPECT_NE(D2Common::D2GetSkillsTxt(1), nullptr);
    EXPECT_EQ(D2Common::D2GetSkillsTxt(2), nullptr);
    EXPECT_NE(D2Common::D2GetItemTypeBin(3), nullptr);
    EXPECT_EQ(D2Common::D2GetItemTypeBin(4), nullptr);

    // A game that has not loaded its tables yet holds null there: no record at all.
    const std::uint32_t block = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(*D2Common::SgptDataTables));
    // The adapters look at this variable on each call, so clearing it takes effect without another
    // Init.
    standin_set_var32("D2Common.dll", 0x99E1C, 0);
    EXPECT_EQ(D2Common::D2GetLevelTxt(0), nullptr);
    EXPECT_EQ(D2Common::D2GetSkillsTxt(0), nullptr);
    EXPECT_EQ(D2Common::D2GetItemTypeBin(0), nullptr);
    // Puts the block back, since the bindings are made once for the suite and later tests would
    // otherwise find no tables. The checks in between are EXPECTs, so a failing one does not skip
    // this line.
    standin_set_var32("D2Common.dll", 0x99E1C, block);
}

} // namespace
