// The handlers of the stash's game hooks in the stand-in's inventories: the carry-one rule's cases, the
// walk that goes on through the pages, the player data's room and its release.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "heap_in_use.h"
#include "host/modules.h"
#include "standin.h"
#include "stash/extended_records.h"
#include "stash/stash_game_hooks.h"
#include "stash_fixture.h"

namespace {

// Fixture for the hook handlers. Stocked builds the one character layout that both walk tests
// start from, so their expected serials come from there.
class GameHooksTest : public StashTest {
protected:
    static UnitAny* Stocked();
};

constexpr DWORD CarryOne = 3;      // unique entries 3, 7, 381, 400 carry the flag
// An index without the flag, so a refusal here would mean the rule looks only at quality.
constexpr DWORD NotCarryOne = 5;
constexpr WORD UniqueClass = 603;  // has a text record
constexpr WORD NoTextClass = 604;

// Builds a positioned item that belongs to no inventory yet; the caller places it. Quality 7 is
// what the rule takes for a unique, and the table overrides it with 4 for the case that must not
// count as one.
UnitAny* NewUnique(std::uint32_t serial, DWORD index, WORD classId = UniqueClass, DWORD quality = 7)
{
    standin_item item{};
    item.has_position = 1;
    item.serial = serial;
    item.quality = quality;
    item.unique_index = index;
    return static_cast<UnitAny*>(standin_add_item(classId, 0x7000 + serial, &item));
}

// Reads the DWORD at offset 0x0C of the unit, the value CheckCarryOne resolves when it is given no
// item pointer.
DWORD IdOf(UnitAny* unit) { return RecordField<DWORD>(unit, 0x0C); }

TEST_F(GameHooksTest, CarryOneRefusesOnlyASecondCarriedCopyLeavingTheStashPage)
{
    standin_set_item_txt(UniqueClass, 0);
    struct Case {
        const char* what;
        DWORD index;          // of the moved unique
        WORD classId;
        DWORD quality;
        BYTE otherPage;       // where the character's other copy lies (0xFE: it has none)
        DWORD page;           // where the move goes
        bool byId;            // the item known only by its id
        DWORD refused;
    };
    const Case cases[] = {
        {"off the stash page while another is carried", CarryOne, UniqueClass, 7, 0, 0, false, 1},
        {"into the cube likewise", CarryOne, UniqueClass, 7, 0, 3, false, 1},
        {"onto the stash page: always allowed", CarryOne, UniqueClass, 7, 0, 4, false, 0},
        {"by its id", CarryOne, UniqueClass, 7, 0, 0, true, 1},
        {"the other copy on the stash page is not carried", CarryOne, UniqueClass, 7, 4, 0, false, 0},
        {"no other copy", CarryOne, UniqueClass, 7, 0xFE, 0, false, 0},
        {"a unique without the flag", NotCarryOne, UniqueClass, 7, 0, 0, false, 0},
        {"not a unique", CarryOne, UniqueClass, 4, 0, 0, false, 0},
        {"an index past the table", 410, UniqueClass, 7, 0, 0, false, 0},
        {"no unique index", 0xFFFFFFFF, UniqueClass, 7, 0, 0, false, 0},
        {"no text record", CarryOne, NoTextClass, 7, 0, 0, false, 0},
    };
    std::uint32_t serial = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitAny* hero = Loaded("Hero");
        UnitAny* moved = NewUnique(++serial, c.index, c.classId, c.quality);
        ASSERT_TRUE(world::Put(hero, moved, {world::StashPage, 0, 0}));
        if (c.otherPage != 0xFE) {
            ASSERT_TRUE(world::Put(hero, NewUnique(++serial, c.index, c.classId, c.quality), {c.otherPage, 2, 2}));
        }
        const DWORD refused = c.byId ? CheckCarryOne(hero, nullptr, IdOf(moved), c.page)
                                     : CheckCarryOne(hero, moved, 0, c.page);
        EXPECT_EQ(refused != 0, c.refused != 0);
        world::Reset();
        standin_set_item_txt(UniqueClass, 0);
    }
}

TEST_F(GameHooksTest, CarryOneAllowsWhatItCannotJudge)
{
    standin_set_item_txt(UniqueClass, 0);
    UnitAny* hero = Loaded("Hero");
    UnitAny* moved = NewUnique(1, CarryOne);
    ASSERT_TRUE(world::Put(hero, NewUnique(2, CarryOne), {world::InventoryPage, 0, 0}));
    ASSERT_NE(CheckCarryOne(hero, moved, 0, 0), 0u) << "the rule applies to this item";
    EXPECT_EQ(CheckCarryOne(nullptr, moved, 0, 0), 0u) << "no character";
    EXPECT_EQ(CheckCarryOne(hero, nullptr, 0x7FFFFFF0, 0), 0u) << "an id that resolves to nothing";
    EXPECT_EQ(CheckCarryOne(hero, nullptr, IdOf(hero), 0), 0u) << "an id that is no item's";
}

// Inventory items 1 and 2; page 0 (current) holds 3; page 1 holds 11 and 12, page 2 nothing, page 3 holds
// 31; shared page 0 holds 41.
UnitAny* GameHooksTest::Stocked()
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 1, 0, 0, world::InventoryPage);
    Give(hero, 2, 1, 0, world::InventoryPage);
    Give(hero, 3, 0, 0);
    GrowRow(hero, 4);
    NewStash(hero, 1);
    const struct { DWORD row, id; std::vector<std::uint32_t> serials; } pages[] = {
        {0, 1, {11, 12}}, {0, 3, {31}}, {1, 0, {41}}};
    for (const auto& p : pages) {
        GoToStash(hero, FindStash(hero, p.row, p.id));
        BYTE x = 0;
        for (std::uint32_t s : p.serials) Give(hero, s, x++, 0);
    }
    GoToStash(hero, FindStash(hero, 0, 0));
    return hero;
}

TEST_F(GameHooksTest, TheWalkGoesOnThroughEveryPageEmptyingEachAsItEntersIt)
{
    UnitAny* hero = Stocked();
    Stash* page1 = FindStash(hero, 0, 1);
    Stash* page3 = FindStash(hero, 0, 3);
    Stash* shared = FindStash(hero, 1, 0);
    std::vector<std::uint32_t> walked;
    std::vector<std::vector<bool>> held;  // page 1, page 3, shared still holding their lists, at each item
    UnitAny* last = nullptr;
    for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(hero)); item;
         item = NextItemAcrossPages(hero, item)) {
        last = item;
        walked.push_back(world::Serial(item));
        held.push_back({page1->ptListItem != nullptr, page3->ptListItem != nullptr, shared->ptListItem != nullptr});
    }
    ASSERT_EQ(walked.size(), 7u);
    EXPECT_EQ(std::vector<std::uint32_t>(walked.begin(), walked.begin() + 3), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(walked[5], 31u);
    EXPECT_EQ(walked[6], 41u);
    EXPECT_EQ(held[2], (std::vector<bool>{true, true, true})) << "the inventory walked first";
    EXPECT_EQ(held[3], (std::vector<bool>{false, true, true})) << "page 1 entered";
    EXPECT_EQ(held[5], (std::vector<bool>{false, false, true})) << "page 2 (empty) passed, page 3 entered";
    EXPECT_EQ(held[6], (std::vector<bool>{false, false, false}));
    EXPECT_EQ(NextItemAcrossPages(hero, last), nullptr) << "every page given up";
}

TEST_F(GameHooksTest, TheWalkOfAUnitWithoutStashDataEndsWithItsInventory)
{
    UnitAny* hero = Stocked();
    UnitAny* hireling = world::NewHireling(hero);
    UnitAny* item = world::NewItem(90);
    ASSERT_TRUE(world::Put(hireling, item, {world::InventoryPage, 0, 0}));
    EXPECT_EQ(NextItemAcrossPages(hireling, item), nullptr);
    EXPECT_EQ(NextItemAcrossPages(nullptr, item), nullptr);
    EXPECT_NE(FindStash(hero, 0, 1)->ptListItem, nullptr) << "the character's pages untouched";
    world::KillHireling(hero);
}

// The game's memory for the player data, seen through the two Fog routines.
struct FogCalls {
    static inline std::vector<DWORD> sizes;
    static inline std::vector<void*> freed;
    static inline BYTE record[0x200];
    static inline bool failing = false;
    static void* __fastcall Alloc(void*, DWORD size, const char*, DWORD, DWORD)
    {
        sizes.push_back(size);
        // The fill makes bytes nobody wrote differ from bytes set to zero. The request is 0x16C +
        // 28 = 392 bytes of the 512, so some filled bytes remain behind it to show an overrun.
        std::memset(record, 0xCD, sizeof record);
        return failing ? nullptr : record;
    }
    // Only records the pointer, so the test can still read the record after its release.
    static void __fastcall Free(void*, void* memory, const char*, DWORD, DWORD) { freed.push_back(memory); }
};

TEST_F(GameHooksTest, ThePlayerDataComesWith28ZeroBytesAndGoesWithEveryPage)
{
    // The routines are process-wide pointers, so the originals are kept here and put back at the
    // end for the tests that follow.
    const auto alloc = Fog::D2AllocMem;
    const auto release = Fog::D2FreeMem;
    Fog::D2AllocMem = FogCalls::Alloc;
    Fog::D2FreeMem = FogCalls::Free;

    BYTE* record = static_cast<BYTE*>(AllocPlayerData(nullptr, 0x16C, __FILE__, __LINE__, 0));
    ASSERT_EQ(record, FogCalls::record);
    EXPECT_EQ(FogCalls::sizes, (std::vector<DWORD>{0x16C + 28}));
    EXPECT_EQ(record[0x16B], 0xCD) << "the game's own bytes are the game's";
    for (std::size_t at = 0x16C; at < 0x16C + 28; ++at)
        ASSERT_EQ(record[at], 0) << at;
    EXPECT_EQ(record[0x16C + 28], 0xCD);
    FogCalls::failing = true;
    EXPECT_EQ(AllocPlayerData(nullptr, 0x16C, __FILE__, __LINE__, 0), nullptr) << "no record, nothing written";
    FogCalls::failing = false;

    // Named pages on both rows, one current; their release empties both rows and gives back their memory.
    auto* data = reinterpret_cast<StashPlayerData*>(record + 0x16C);
    // Room is reserved before the first heap reading, so that logging the release does not
    // allocate between the two readings and spoil their comparison.
    FogCalls::freed.reserve(8);
    const std::uint64_t inUse = HeapInUse();
    Stash* pages[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Zeroed pages have no items and null links, so only the links set below join them. Page
        // and name are separate heap blocks, eight in all for the release to return.
        pages[i] = static_cast<Stash*>(std::calloc(1, sizeof(Stash)));
        pages[i]->name = static_cast<char*>(std::malloc(8));
        std::strcpy(pages[i]->name, "page");
    }
    pages[0]->nextStash = pages[1];
    pages[1]->previousStash = pages[0];
    pages[2]->nextStash = pages[3];
    pages[3]->previousStash = pages[2];
    data->selfStash = pages[0];
    data->sharedStash = pages[2];
    // Points into the personal row rather than owning a page, so the release must clear it without
    // freeing that page a second time.
    data->currentStash = pages[1];
    FreePlayerData(nullptr, record, __FILE__, __LINE__, 0);
    EXPECT_EQ(HeapInUse(), inUse) << "every page and name freed";
    EXPECT_EQ(data->selfStash, nullptr);
    EXPECT_EQ(data->sharedStash, nullptr);
    EXPECT_EQ(data->currentStash, nullptr);
    // Released again (or a record whose rows are empty): nothing freed twice, the record passed on.
    FreePlayerData(nullptr, record, __FILE__, __LINE__, 0);
    FreePlayerData(nullptr, nullptr, __FILE__, __LINE__, 0);
    // Each of the three calls passes its record on to the game's routine, the null one included,
    // in call order.
    EXPECT_EQ(FogCalls::freed, (std::vector<void*>{record, record, nullptr}));

    Fog::D2AllocMem = alloc;
    Fog::D2FreeMem = release;
}

}  // namespace

// The records the stash made are told from any other however they come and go: many at once (the set
// regrows), forgotten ones among them (a lookup passes over them), addresses used again after a release.
// A record it did not make has no stash data, and its release touches nothing past the game's bytes.
TEST_F(GameHooksTest, OnlyTheRecordsTheStashMadeCarryItsExtension)
{
    const std::size_t before = ExtendedRecordCount();
    std::vector<std::uintptr_t> made;
    for (std::uintptr_t k = 0; k < 3000; ++k)
        made.push_back(0x40000000u + k * 0x188);
    for (std::uintptr_t address : made)
        ASSERT_TRUE(NoteExtendedRecord(reinterpret_cast<void*>(address)));
    for (std::size_t i = 0; i < made.size(); i += 2)
        ForgetExtendedRecord(reinterpret_cast<void*>(made[i]));
    for (std::size_t i = 0; i < made.size(); i += 4)
        ASSERT_TRUE(NoteExtendedRecord(reinterpret_cast<void*>(made[i])));  // the same address made again
    for (std::size_t i = 0; i < made.size(); ++i)
        ASSERT_EQ(HasExtendedRecord(reinterpret_cast<void*>(made[i])), i % 2 == 1 || i % 4 == 0) << i;
    EXPECT_FALSE(HasExtendedRecord(reinterpret_cast<void*>(0x40000000u + 0x188 * 3000)));
    EXPECT_FALSE(HasExtendedRecord(nullptr));
    EXPECT_EQ(ExtendedRecordCount(), before + made.size() / 2 + made.size() / 4);
    for (std::uintptr_t address : made)
        ForgetExtendedRecord(reinterpret_cast<void*>(address));
    EXPECT_EQ(ExtendedRecordCount(), before);

    // A player whose data record the game made before the stash (0x16C bytes, in the game's pool).
    UnitAny* hero = world::NewCharacter("Hero");
    BYTE* own = RecordField<BYTE*>(hero, unit_record::Data);
    ASSERT_NE(GetStashData(hero), nullptr) << "made through the stash's allocation";
    BYTE* before16C = static_cast<BYTE*>(Fog::D2AllocMem(CharPool(hero), 0x16C, __FILE__, __LINE__, 0));
    ASSERT_NE(before16C, nullptr);
    std::memcpy(before16C, own, 0x16C);
    *reinterpret_cast<BYTE**>(reinterpret_cast<BYTE*>(hero) + unit_record::Data) = before16C;
    EXPECT_EQ(GetStashData(hero), nullptr);
    EXPECT_EQ(FirstStashItem(hero), nullptr);
    *reinterpret_cast<BYTE**>(reinterpret_cast<BYTE*>(hero) + unit_record::Data) = own;
    FreePlayerData(CharPool(hero), before16C, __FILE__, __LINE__, 0);
    EXPECT_EQ(world::BadWrites(), 0) << "nothing written past the game's record";
    EXPECT_EQ(world::BadFrees(), 0);
}
