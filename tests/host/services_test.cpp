// The exported service routines of the module classes and the three D2Common table adapters, on records
// the tests build themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/adapters.h"
#include "host/modules.h"

namespace {

// The tests hand arrays of these straight to the service routines, so field order and width
// matter: two WORDs and a DWORD make eight bytes with no padding, and braces such as {0, 70, 20}
// read as index, stat, value.
struct Entry {
    WORD index;
    WORD stat;
    DWORD value;
};

// A unit with a stat block (unit + 0x5C) whose flag-0x40 list (block + 0x3C) may be absent.
struct StatRecords {
    // Zero filled, so a pointer or count the constructor leaves unwritten reads as null or 0.
    BYTE unit[0x100] = {};
    BYTE block[0x100] = {};
    BYTE list[0x100] = {};
    // The raw records point into the storage of these vectors. Growing one after construction, or
    // copying the whole object, would leave those pointers aimed at the wrong memory.
    std::vector<Entry> own, flagged;

    // The flagged list is filled in either way. With withList false only the link at block + 0x3C
    // stays null, so the entries exist but cannot be reached from the unit.
    StatRecords(std::vector<Entry> ownEntries, std::vector<Entry> flaggedEntries, bool withList)
        : own(std::move(ownEntries)), flagged(std::move(flaggedEntries))
    {
        Put(unit, 0x5C, block);
        Put(block, 0x48, own.data());
        PutWord(block, 0x4E, static_cast<WORD>(own.size()));
        Put(list, 0x24, flagged.data());
        PutWord(list, 0x28, static_cast<WORD>(flagged.size()));
        if (withList)
            Put(block, 0x3C, list);
    }
    UnitAny* Unit() { return reinterpret_cast<UnitAny*>(unit); }

    // Copies four bytes, which is a whole pointer only in a 32-bit build. Using memcpy lets a
    // field sit at any offset without alignment concerns.
    static void Put(BYTE* record, DWORD offset, const void* pointer) { std::memcpy(record + offset, &pointer, 4); }
    static void PutWord(BYTE* record, DWORD offset, WORD value) { std::memcpy(record + offset, &value, 2); }
};

}  // namespace

TEST(GetItemStatFromFlag0x40, ReadsTheFlaggedListWhenThereIsOneElseTheBlocksOwnEntries)
{
    // The block's own entry holds 111 for the same stat and index, so getting 111 back would show
    // that the flagged list had been passed over.
    StatRecords withList({{0, 70, 111}}, {{0, 12, 5}, {1, 70, 30}, {0, 70, 20}, {0, 70, 99}}, true);
    // The unlinked list holds 20 for stat 70 and the block holds 111, which tells the two sources
    // apart.
    StatRecords withoutList({{0, 70, 111}, {2, 7, 0}}, {{0, 70, 20}}, false);
    struct Case {
        StatRecords* records;
        DWORD stat;
        int index;
        DWORD value;
    } cases[] = {
        {&withList, 70, 0, 20},      // the first match wins
        {&withList, 70, 1, 30},      // the index must match too
        {&withList, 12, 0, 5},
        {&withList, 9, 0, 0},        // absent
        {&withoutList, 70, 0, 111},  // the block's own entries
        {&withoutList, 7, 2, 0},     // a stored 0 reads as absent
        {&withoutList, 8, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D2Common::GetItemStatFromFlag0x40(c.records->Unit(), c.stat, c.index), c.value)
            << c.stat << " " << c.index;
}

TEST(GetItemStatFromFlag0x40, ANullUnitOrStatBlockAnswersZero)
{
    EXPECT_EQ(D2Common::GetItemStatFromFlag0x40(nullptr, 70, 0), 0u);
    BYTE unit[0x100] = {};
    // A zeroed unit has a null pointer at 0x5C, so this call gets past the unit check and stops at
    // the stat block.
    EXPECT_EQ(D2Common::GetItemStatFromFlag0x40(reinterpret_cast<UnitAny*>(unit), 70, 0), 0u);
}

namespace {

// Picks what the fake lookup answers: the list inside these records, or null for a unit with no
// flagged list. It points at a local of the running test, so TearDown clears it before another
// test can use it.
StatRecords* FlaggedRecords = nullptr;
std::vector<DWORD> ListFlags;

// Ignores the unit and logs the flag, so a test can tell both whether a lookup took place and what
// it asked for.
StatsList* __stdcall FakeStatsFromListflag(UnitAny*, DWORD flag)
{
    ListFlags.push_back(flag);
    return FlaggedRecords != nullptr ? reinterpret_cast<StatsList*>(FlaggedRecords->list) : nullptr;
}

// The arguments of one client update, kept in call order so they can be checked after the routine
// returns.
struct Report {
    NetClient* client;
    UnitAny* unit;
    int third;
    DWORD stat;
    int value;
};
std::vector<Report> Reports;

DWORD __fastcall FakeUpdateClientItemStat(NetClient* client, UnitAny* unit, int third, DWORD stat, int value)
{
    Reports.push_back({client, unit, third, stat, value});
    return 1;
}

class SetItemStatTest : public testing::Test {
protected:
    void SetUp() override
    {
        // These pointers are static members shared by the whole test program. They are set before
        // each test here and put back to null in TearDown, not to an earlier value.
        D2Common::D2GetStatsFromListflag = FakeStatsFromListflag;
        D2Game::D2UpdateClientItemStat = FakeUpdateClientItemStat;
        ListFlags.clear();
        Reports.clear();
    }
    void TearDown() override
    {
        D2Common::D2GetStatsFromListflag = nullptr;
        D2Game::D2UpdateClientItemStat = nullptr;
        FlaggedRecords = nullptr;
    }
    // A made-up address that the tests only compare. The routine has to pass it on without reading
    // through it.
    NetClient* client = reinterpret_cast<NetClient*>(0x1234);
};

}  // namespace

TEST_F(SetItemStatTest, ChangesAndReportsEveryMatchingEntry)
{
    // With stat 70 and index 0, entries 0 and 2 match. Entry 1 has the wrong index and entry 3 the
    // wrong stat. Unlike the getter, which stops at its first match, the setter goes on through
    // the list.
    StatRecords records({}, {{0, 70, 1}, {1, 70, 2}, {0, 70, 3}, {0, 12, 4}}, true);
    FlaggedRecords = &records;
    D2Common::SetItemStatFromFlag0x40(records.Unit(), 70, 55, 0, client);
    EXPECT_EQ(ListFlags, std::vector<DWORD>{0x40});
    EXPECT_EQ(records.flagged[0].value, 55u);
    EXPECT_EQ(records.flagged[1].value, 2u);
    EXPECT_EQ(records.flagged[2].value, 55u);
    EXPECT_EQ(records.flagged[3].value, 4u);
    // Has to stop the test on a wrong count, since the loop below would pass without checking
    // anything if there were no reports.
    ASSERT_EQ(Reports.size(), 2u);
    for (const Report& report : Reports) {
        EXPECT_EQ(report.client, client);
        EXPECT_EQ(report.unit, records.Unit());
        EXPECT_EQ(report.third, 1);
        EXPECT_EQ(report.stat, 70u);
        EXPECT_EQ(report.value, 55);
    }
}

TEST_F(SetItemStatTest, ANullClientChangesNothing)
{
    // The entry matches the stat and index, so the null client alone keeps it at 1. The empty flag
    // log also shows that the routine gives up before it looks for the list.
    StatRecords records({}, {{0, 70, 1}}, true);
    FlaggedRecords = &records;
    D2Common::SetItemStatFromFlag0x40(records.Unit(), 70, 55, 0, nullptr);
    EXPECT_EQ(records.flagged[0].value, 1u);
    EXPECT_TRUE(ListFlags.empty());
    EXPECT_TRUE(Reports.empty());
}

TEST_F(SetItemStatTest, AUnitWithoutAFlaggedListChangesNothing)
{
    // FlaggedRecords is still null here, so the fake lookup answers null. The lookup is made once
    // and nothing is reported.
    BYTE unit[0x100] = {};
    D2Common::SetItemStatFromFlag0x40(reinterpret_cast<UnitAny*>(unit), 70, 55, 0, client);
    EXPECT_EQ(ListFlags, std::vector<DWORD>{0x40});
    EXPECT_TRUE(Reports.empty());
}

TEST(D2CleanStatMouseUp, ClearsTheFourMouseUpValues)
{
    // The targets are two adjacent pairs, indices 1 and 2, then 5 and 6. Their neighbours 1, 4, 5
    // and 8 must survive, so a write that is too wide or shifted shows up.
    DWORD values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    D2Client::StatMouse1 = &values[1];
    D2Client::StatMouse2 = &values[2];
    D2Client::StatMouse3 = &values[5];
    D2Client::StatMouse4 = &values[6];
    D2Client::D2CleanStatMouseUp();
    const DWORD expected[8] = {1, 0, 0, 4, 5, 0, 0, 8};
    EXPECT_EQ(0, std::memcmp(values, expected, sizeof values));
    // The array is local, so the shared pointers must not outlive this test.
    D2Client::StatMouse1 = D2Client::StatMouse2 = D2Client::StatMouse3 = D2Client::StatMouse4 = nullptr;
}

namespace {

std::vector<std::pair<DWORD, DWORD>> FreedFields;
sWinMessage* FreedMessage = nullptr;

// Copies DWORDs 6 and 7, at byte offsets 0x18 and 0x1C, at the moment of the call. Fields set only
// after the release would be recorded with their old values.
DWORD __stdcall FakeFreeWinMessage(sWinMessage* message)
{
    auto* fields = reinterpret_cast<DWORD*>(message);
    FreedFields.emplace_back(fields[6], fields[7]);
    FreedMessage = message;
    return 1;
}

}  // namespace

TEST(StormD2FreeMessage, MarksTheMessageThenReleasesIt)
{
    // Fields 6 and 7 start at 0 and 7, both different from the expected 1 and 0, so each write has
    // to happen for the test to pass.
    DWORD message[10] = {9, 9, 9, 9, 9, 9, 0, 7, 9, 9};
    Storm::D2FreeWinMessage = FakeFreeWinMessage;
    Storm::D2FreeMessage(reinterpret_cast<sWinMessage*>(message));
    // Cleared before the assertions, because a failing ASSERT returns at once and would leave the
    // fake installed.
    Storm::D2FreeWinMessage = nullptr;
    ASSERT_EQ(FreedFields.size(), 1u);
    EXPECT_EQ(FreedFields[0], std::make_pair(DWORD{1}, DWORD{0}));  // offsets 0x18 and 0x1C, as the game saw them
    EXPECT_EQ(FreedMessage, reinterpret_cast<sWinMessage*>(message));
    EXPECT_EQ(message[5], 9u);
    EXPECT_EQ(message[8], 9u);
}

namespace {

// A data-table block with three tables of four records each.
struct DataTableBlock {
    BYTE block[0xD00] = {};
    // Four records are allocated while the test below announces only three, so index 3 has real
    // storage behind it and a null answer must come from the count check.
    std::vector<BYTE> itemTypes = std::vector<BYTE>(4 * 0xE4);
    std::vector<BYTE> levels = std::vector<BYTE>(4 * 0x220);
    std::vector<BYTE> skills = std::vector<BYTE>(4 * 0x23C);
    // SgptDataTables holds the address of this member, and the adapters go through it to reach the
    // block. The object must therefore stay in place while it is in use.
    DataTables* pointer = reinterpret_cast<DataTables*>(block);

    explicit DataTableBlock(int count)
    {
        // The offsets are those of a table's record pointer and of its count. The count follows
        // the pointer by 4 bytes in the first two tables but by 8 in the third, 0xB98 to 0xBA0.
        Table(0xBF8, 0xBFC, itemTypes.data(), count);
        Table(0xC58, 0xC5C, levels.data(), count);
        Table(0xB98, 0xBA0, skills.data(), count);
        D2Common::SgptDataTables = &pointer;
    }
    ~DataTableBlock() { D2Common::SgptDataTables = nullptr; }

    void Table(DWORD recordsOffset, DWORD countOffset, BYTE* records, int count)
    {
        std::memcpy(block + recordsOffset, &records, 4);
        std::memcpy(block + countOffset, &count, 4);
    }
};

}  // namespace

// A record's address is the table start plus index times record size, so level 2 lies at 2 * 0x220
// = 0x440.
TEST(D2CommonTableAdapters, AnswerTheRecordBelowTheCountAndNullFromTheCountOn)
{
    DataTableBlock tables(3);
    for (DWORD index : {0u, 1u, 2u}) {
        EXPECT_EQ(reinterpret_cast<BYTE*>(TableAdapter_D2GetItemTypeBin(index)), tables.itemTypes.data() + index * 0xE4);
        EXPECT_EQ(reinterpret_cast<BYTE*>(TableAdapter_D2GetLevelTxt(index)), tables.levels.data() + index * 0x220);
        EXPECT_EQ(reinterpret_cast<BYTE*>(TableAdapter_D2GetSkillsTxt(index)), tables.skills.data() + index * 0x23C);
    }
    // Index 3 equals the count and is the first one refused. 0xFFFFFFFF would be -1 in a signed
    // comparison and slip in below 3, so the check has to be unsigned.
    for (DWORD index : {3u, 4u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(TableAdapter_D2GetItemTypeBin(index), nullptr) << index;
        EXPECT_EQ(TableAdapter_D2GetLevelTxt(index), nullptr) << index;
        EXPECT_EQ(TableAdapter_D2GetSkillsTxt(index), nullptr) << index;
    }
}

// Before the game has loaded its tables the block pointer is null (and, unbound, so is its variable).
TEST(D2CommonTableAdapters, NoBlockYetMeansNoRecord)
{
    DataTables* none = nullptr;
    // The two rounds cover a null variable and a variable that holds null, so an adapter must test
    // both levels before it reads a count.
    for (DataTables** variable : {static_cast<DataTables**>(nullptr), &none}) {
        D2Common::SgptDataTables = variable;
        for (DWORD index : {0u, 1u}) {
            EXPECT_EQ(TableAdapter_D2GetItemTypeBin(index), nullptr);
            EXPECT_EQ(TableAdapter_D2GetLevelTxt(index), nullptr);
            EXPECT_EQ(TableAdapter_D2GetSkillsTxt(index), nullptr);
        }
    }
    D2Common::SgptDataTables = nullptr;
}

TEST(D2CommonTableAdapters, AnEmptyTableHasNoRecord)
{
    // The table pointers are set and only the counts are 0, so even index 0 must be refused by the
    // count.
    DataTableBlock tables(0);
    EXPECT_EQ(TableAdapter_D2GetItemTypeBin(0), nullptr);
    EXPECT_EQ(TableAdapter_D2GetLevelTxt(0), nullptr);
    EXPECT_EQ(TableAdapter_D2GetSkillsTxt(0), nullptr);
}
