// The extended save image as written and read: the exact file of a new character, rows and blocks, the
// shared row behind its trailer, and the items that must survive every load.
#include <cstring>

#include "stash/page_cap.h"
#include "stash/page_encoding.h"
#include "stash/character_files.h"
#include "stash/save_file.h"
#include "stash/pair_identity.h"
#include "stash/save_pair.h"
#include "stash_fixture.h"

namespace {

using world::Holder;
using world::Where;

class EncodingTest : public StashTest {
protected:
    // The image decoded into a fresh character of the same name.
    static UnitAny* Reloaded(const Bytes& image, const char* name = "Copy")
    {
        return Loaded(name, image);
    }
    static std::map<std::uint32_t, Where> Items(UnitAny* character) { return world::Census(character); }
};

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes Header = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0};
const Bytes EmptyBlocks = {'N', 'N', 0, 0, 0, 0, 'J', 'M', 0, 0, 'M', 'M', 0, 0, 0, 0, 'J', 'M', 0, 0,
                           'J', 'J', 0, 0, 0, 0, 'J', 'M', 0, 0};
Bytes Count(DWORD n) { return {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)}; }

// One item record as the game's coder writes it, for an item at page, x, y.
Bytes Record(std::uint32_t serial, BYTE page, BYTE x, BYTE y)
{
    UnitAny* scratch = world::NewCharacter("Scratch");
    UnitAny* item = world::NewItem(serial);
    world::Put(scratch, item, {page, x, y});
    BYTE bytes[32];
    const int length = world::EncodeItem(item, bytes, sizeof bytes);
    world::FreeCharacter(scratch);
    return Bytes(bytes, bytes + length);
}

TEST_F(EncodingTest, NewCharacterSavesFiftyFiveBytes)
{
    UnitAny* hero = Loaded("Hero");
    const Bytes expected = Cat({Header, Count(1), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0}, EmptyBlocks});
    ASSERT_EQ(expected.size(), 55u);
    EXPECT_EQ(Built(hero), expected);
}

TEST_F(EncodingTest, RowWritesUpToTheLastPageWithContentAndCutsNamesAtFifteen)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 8);
    GoToStash(hero, FindStash(hero, 0, 1));
    RenamePage(hero, "abcdefghijklmnopqrst");
    GoToStash(hero, FindStash(hero, 0, 5));
    const Bytes image = Built(hero);
    DWORD pages = 0;
    std::memcpy(&pages, image.data() + 10, 4);
    EXPECT_EQ(pages, 2u);
    const Bytes second = {'S', 'T', 0, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
                          'n', 'o', 0, 'J', 'M', 0, 0};
    EXPECT_TRUE(std::equal(second.begin(), second.end(), image.begin() + 25));
    UnitAny* copy = Reloaded(image);
    EXPECT_STREQ(FindStash(copy, 0, 1)->name, "abcdefghijklmno");
}

TEST_F(EncodingTest, RoundTripPutsEveryItemBackWhereItWas)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = world::NewHireling(hero);
    GrowRow(hero, 4);
    std::uint32_t serial = 1;
    for (DWORD id : {0u, 2u, 3u}) {
        GoToStash(hero, FindStash(hero, 0, id));
        for (BYTE x = 0; x < 6; x += 2)
            Give(hero, serial++, x, static_cast<BYTE>(id), world::StashPage, static_cast<WORD>(x));
    }
    SetPageFlags(hero, 1);
    RenamePage(hero, "Armas");
    Give(hero, 50, 1, 1, world::InventoryPage);
    Give(hero, 51, 0, 0, 3);  // the cube
    UnitAny* belt = world::NewItem(52);
    world::Put(hero, belt, {2, 0, 0});  // item page 2 is left out of the inventory block
    world::Put(hireling, world::NewItem(60), {world::InventoryPage, 0, 0});
    GoToStash(hero, FindStash(hero, 0, 2));

    const auto before = Items(hero);
    UnitAny* copy = world::NewCharacter("Copy");
    world::NewHireling(copy);
    const Bytes image = Built(hero);
    ASSERT_EQ(LoadExtendedSaveFile(copy, image.data(), static_cast<DWORD>(image.size())), 0u);
    const auto after = Items(copy);
    auto expected = before;
    expected.erase(52);
    EXPECT_EQ(after.size(), expected.size());
    for (const auto& item : expected) {
        ASSERT_TRUE(after.count(item.first)) << "serial " << item.first << " lost";
        EXPECT_EQ(after.at(item.first), item.second) << "serial " << item.first << ": "
                                                      << world::Describe(after.at(item.first));
    }
    EXPECT_EQ(FindStash(copy, 0, 3)->flags, StashIndex);
    EXPECT_STREQ(FindStash(copy, 0, 3)->name, "Armas");
}

TEST_F(EncodingTest, ASecondLoadIntoTheSameCharacterChangesNothing)
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 1);
    const Bytes image = Built(hero);
    UnitAny* copy = Reloaded(image);
    ASSERT_EQ(LoadExtendedSaveFile(copy, image.data(), static_cast<DWORD>(image.size())), 0u);
    EXPECT_EQ(Items(copy).size(), 1u);
    EXPECT_EQ(Data(copy)->selfStash->nextStash, nullptr);
}

// The cursor item's one place is the cursor block: the game's file holds it no more, so the block is read
// whenever the game's load left the cursor empty, and passed over when an older game file put one there.
TEST_F(EncodingTest, TheCursorBlockIsReadWhenTheGamesLoadLeftTheCursorEmpty)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* held = world::NewItem(70);
    world::PutOnCursor(hero, held);
    const Bytes image = Built(hero);
    UnitAny* fresh = Reloaded(image);
    ASSERT_EQ(Items(fresh).count(70), 1u);
    EXPECT_EQ(Items(fresh).at(70).holder, Holder::Cursor);

    // an older pair: the game's file put the same item on the cursor before the extended file was read
    UnitAny* older = world::NewCharacter("Older");
    world::PutOnCursor(older, world::NewItem(70));
    ASSERT_EQ(LoadExtendedSaveFile(older, image.data(), static_cast<DWORD>(image.size())), 0u);
    EXPECT_EQ(Items(older).count(70), 1u) << "once, on the cursor";
    DWORD position = 0;
    EXPECT_EQ(LoadCursorBlock(older, image.data(), static_cast<DWORD>(image.size()), &position), StashBadTag);
    EXPECT_EQ(position, 0u);
    world::FreeCharacter(older);
}

TEST_F(EncodingTest, BlockWithoutFlagsWordKeepsTheNewPageFlags)
{
    const Bytes image = Cat({Header, Count(2), {'S', 'T', 'u', 'n', 'o', 0, 'J', 'M', 0, 0},
                             {'S', 'T', 6, 0, 0, 0, 0, 'J', 'M', 0, 0}, EmptyBlocks});
    UnitAny* hero = Reloaded(image);
    EXPECT_EQ(FindStash(hero, 0, 0)->flags, 0u);
    EXPECT_STREQ(FindStash(hero, 0, 0)->name, "uno");
    EXPECT_EQ(FindStash(hero, 0, 1)->flags, StashIndex | StashMainIndex);
}

TEST_F(EncodingTest, StoredFlagsNeverMoveAPageToTheOtherRow)
{
    const Bytes image = Cat({Header, Count(1), {'S', 'T', 0x0F, 0, 0, 0, 0, 'J', 'M', 0, 0}, EmptyBlocks});
    UnitAny* hero = Reloaded(image);
    EXPECT_EQ(FindStash(hero, 0, 0)->flags, StashIndex | StashMainIndex);
}

TEST_F(EncodingTest, BrokenImagesFailTheLoadAndAreNeverMarkedLoaded)
{
    const Bytes good = Cat({Header, Count(1), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0}, EmptyBlocks});
    Bytes badItem = Cat({Header, Count(1), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 1, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0},
                         EmptyBlocks});
    struct Case {
        const char* what;
        Bytes image;
        DWORD result;  // 0: any failure
    };
    Bytes otherVersion = good;
    otherVersion[5] = '2';
    Bytes otherTag = good;
    otherTag[0] = 'X';
    Bytes badPageTag = Cat({Header, Count(2), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0},
                            {'S', 'X', 0, 0, 0, 0, 0, 'J', 'M', 0, 0}, EmptyBlocks});
    Bytes noBlocks = Cat({Header, Count(1), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0}});
    Bytes missingInventory = Cat({Header, Count(1), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0}, {'M', 'M', 0, 0}});
    const Case cases[] = {
        {"another version", otherVersion, ExtendedFileBadHeader},
        {"another file tag", otherTag, ExtendedFileBadHeader},
        {"five bytes", Bytes(good.begin(), good.begin() + 5), ExtendedFileBadHeader},
        {"header only", Header, 0},
        {"announced pages missing", Cat({Header, Count(3), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0}}), 0},
        {"bad page tag inside the count", badPageTag, StashBadTag},
        {"item list the game cannot read", badItem, 0},
        {"image ends after the pages", noBlocks, 0},
        {"image ends inside a block", Bytes(good.begin(), good.end() - 13), 0},
        {"inventory block replaced", missingInventory, 0},
        {"huge page count", Cat({Header, Count(0xFFFFFFFF), {'S', 'T', 0, 0}}), 0},
    };
    for (const Case& test : cases) {
        DWORD result = 0;
        UnitAny* hero = Loaded("Hero", test.image, &result);
        if (test.result)
            EXPECT_EQ(result, test.result) << test.what;
        else
            EXPECT_NE(result, 0u) << test.what;
        EXPECT_EQ(Data(hero)->extFlags & ExtLoaded, 0u) << test.what;
        EXPECT_FALSE(SaveExtendedData(hero)) << test.what;
        world::FreeCharacter(hero);
    }
}

TEST_F(EncodingTest, StashItemsTheGameLoadedBeforeAnyPageBecomeAPage)
{
    // A file without pages: they are page 0.
    UnitAny* old = world::NewCharacter("Old");
    Give(old, 1, 0, 0);
    Give(old, 2, 2, 2);
    ASSERT_EQ(LoadExtendedSaveFile(old, EmptyImage().data(), 14), 0u);
    EXPECT_EQ(SerialsOnPage(old, Data(old)->selfStash), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(Current(old), Data(old)->selfStash);

    // A file with pages: a new personal page at the row's end, saved with the rest.
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 2);
    GoToStash(hero, FindStash(hero, 0, 1));
    Give(hero, 10);
    const Bytes image = Built(hero);
    UnitAny* back = world::NewCharacter("Back");
    Give(back, 20, 0, 0);
    ASSERT_EQ(LoadExtendedSaveFile(back, image.data(), static_cast<DWORD>(image.size())), 0u);
    Stash* held = FindStash(back, 0, 2);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(SerialsOnPage(back, held), std::vector<std::uint32_t>{20});
    EXPECT_EQ(SerialsOnPage(back, FindStash(back, 0, 1)), std::vector<std::uint32_t>{10});
    UnitAny* again = Reloaded(Built(back));
    EXPECT_EQ(SerialsOnPage(again, FindStash(again, 0, 2)), std::vector<std::uint32_t>{20});
}

TEST_F(EncodingTest, StashItemsOnNoPageGetAPageEvenInARowAtThePageCap)
{
    // A row at the cap, saved; loaded into a character whose game file held a stash item: the item gets a
    // page of its own past the cap, and that file loads again with it.
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, StashPagesPerRowCap);
    GoToStash(hero, FindStash(hero, 0, StashPagesPerRowCap - 1));
    Give(hero, 10);  // the last page holds an item, so the whole row is written
    const Bytes full = Built(hero);
    UnitAny* back = world::NewCharacter("Back");
    Give(back, 20, 0, 0);
    ASSERT_EQ(LoadExtendedSaveFile(back, full.data(), static_cast<DWORD>(full.size())), 0u);
    Stash* held = FindStash(back, 0, StashPagesPerRowCap);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(SerialsOnPage(back, held), std::vector<std::uint32_t>{20});
    UnitAny* again = Reloaded(Built(back));
    EXPECT_EQ(SerialsOnPage(again, FindStash(again, 0, StashPagesPerRowCap)), std::vector<std::uint32_t>{20});
}

TEST_F(EncodingTest, ItemsWhosePlaceIsTakenAreKeptOnAPage)
{
    // A full stash grid and one more record for a taken cell: the game's loader holds the last item in
    // the chain on page 4 without a place (a busy cursor beside it changes nothing).
    Bytes records;
    std::uint32_t serial = 1;
    for (BYTE y = 0; y < 8; ++y)
        for (BYTE x = 0; x < 6; ++x) {
            const Bytes record = Record(serial++, 4, x, y);
            records.insert(records.end(), record.begin(), record.end());
        }
    const Bytes extra = Record(serial, 4, 0, 0);
    records.insert(records.end(), extra.begin(), extra.end());
    const Bytes image = Cat({Header, Count(1), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 49, 0}, records, EmptyBlocks});
    const auto busyCursor = [](UnitAny* character) { world::PutOnCursor(character, world::NewItem(1000)); };
    UnitAny* hero = world::NewCharacter("Hero");
    busyCursor(hero);
    ASSERT_EQ(LoadExtendedSaveFile(hero, image.data(), static_cast<DWORD>(image.size())), 0u);
    ASSERT_EQ(SerialsOnPage(hero, Current(hero)).size(), 49u);
    GrowRow(hero, 2);
    NextPage(hero);
    PreviousPage(hero);  // 48 fit again; the one the game refuses stays on the page left
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 0)).size(), 48u);
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 1)).size(), 1u);
    const Bytes saved = Built(hero);
    UnitAny* again = world::NewCharacter("Again");
    busyCursor(again);
    ASSERT_EQ(LoadExtendedSaveFile(again, saved.data(), static_cast<DWORD>(saved.size())), 0u);
    EXPECT_EQ(Items(again).size(), 50u);  // the 49 and the cursor's own
}

TEST_F(EncodingTest, DeletePageKeepsWhatTheGameCannotPlace)
{
    // Page 1 holds a full grid and one item more; deleting the empty page 0 brings page 1's items onto it,
    // and the one the game refuses stays on the row's last page.
    Bytes records;
    for (std::uint32_t serial = 1; serial <= 49; ++serial) {
        const Bytes record = Record(serial, 4, static_cast<BYTE>((serial - 1) % 6), static_cast<BYTE>((serial - 1) / 6 % 8));
        records.insert(records.end(), record.begin(), record.end());
    }
    const Bytes image = Cat({Header, Count(2), {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 0, 0},
                             {'S', 'T', 0, 0, 0, 0, 0, 'J', 'M', 49, 0}, records, EmptyBlocks});
    UnitAny* hero = Reloaded(image);
    GoToStash(hero, FindStash(hero, 0, 0));
    ASSERT_TRUE(DeletePage(hero, StashSide::Server));
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 0)).size(), 48u);
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 1)).size(), 1u);
    EXPECT_EQ(Items(hero).size(), 49u);
}

TEST_F(EncodingTest, SharedRowGoesBehindTheBlocksWithATrailer)
{
    UnitAny* hero = Loaded("Hero");
    const Bytes plain = Built(hero);
    NewStash(hero, 1);  // an empty shared page: the file stays the older reader's own
    EXPECT_EQ(Built(hero), plain);

    Give(hero, 5);
    FirstSharedPage(hero);
    Give(hero, 6, 1, 1);
    RenamePage(hero, "Comun");
    FirstSelfPage(hero);
    const Bytes image = Built(hero);
    ASSERT_GT(image.size(), 20u);
    EXPECT_EQ(std::memcmp(image.data() + image.size() - 4, "CSTE", 4), 0);
    DWORD offsets[4];
    std::memcpy(offsets, image.data() + image.size() - 20, 16);
    EXPECT_EQ(std::memcmp(image.data() + offsets[0], "NN", 2), 0);
    EXPECT_EQ(std::memcmp(image.data() + offsets[1], "MM", 2), 0);
    EXPECT_EQ(std::memcmp(image.data() + offsets[2], "JJ", 2), 0);
    EXPECT_EQ(std::memcmp(image.data() + offsets[3], "SR", 2), 0);
    EXPECT_EQ(offsets[3], offsets[2] + 10);  // right after the empty cursor block

    UnitAny* copy = Reloaded(image);
    EXPECT_EQ(Current(copy), Data(copy)->selfStash);
    ASSERT_NE(Data(copy)->sharedStash, nullptr);
    EXPECT_STREQ(Data(copy)->sharedStash->name, "Comun");
    EXPECT_EQ(SerialsOnPage(copy, Data(copy)->sharedStash), std::vector<std::uint32_t>{6});
    EXPECT_EQ(SerialsOnPage(copy, Data(copy)->selfStash), std::vector<std::uint32_t>{5});

    // What an older reader sees: the same file up to the trailer's blocks, which it never reaches.
    const Bytes older(image.begin(), image.begin() + offsets[3]);
    UnitAny* old = Reloaded(older, "Old");
    EXPECT_EQ(Data(old)->sharedStash, nullptr);
    EXPECT_EQ(SerialsOnPage(old, Data(old)->selfStash), std::vector<std::uint32_t>{5});

    // A trailer whose offsets do not lead to its blocks fails the load.
    Bytes broken = image;
    broken[broken.size() - 8] ^= 0x40;
    DWORD result = 0;
    Loaded("Broken", broken, &result);
    EXPECT_NE(result, 0u);
}

TEST_F(EncodingTest, HirelingItemsWithoutAHirelingAreKeptAndWrittenBack)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* hireling = world::NewHireling(hero);
    world::Put(hireling, world::NewItem(60), {0, 0, 0});
    world::Put(hireling, world::NewItem(61), {0, 2, 0});
    const Bytes withHireling = Built(hero);

    UnitAny* dead = Reloaded(withHireling, "Dead");  // no hireling in this game
    EXPECT_EQ(KeptHirelingItemCount(dead), 2u);
    const Bytes kept = Built(dead);

    UnitAny* alive = world::NewCharacter("Alive");
    UnitAny* newHireling = world::NewHireling(alive);
    ASSERT_EQ(LoadExtendedSaveFile(alive, kept.data(), static_cast<DWORD>(kept.size())), 0u);
    auto items = Items(alive);
    EXPECT_EQ(items.at(60).holder, Holder::Hireling);
    EXPECT_EQ(items.at(61).holder, Holder::Hireling);

    EXPECT_NE(newHireling, nullptr);
    // A hireling hired since, at a save of kept items, with one on the place 60 had: the block holds the
    // kept ones alone (its own are in the game's file), never two lists on one hireling's places.
    UnitAny* deadAgain = Reloaded(kept, "Dead2");
    UnitAny* hired = world::NewHireling(deadAgain);
    world::Put(hired, world::NewItem(63), {0, 0, 0});
    const Bytes both = Built(deadAgain);
    UnitAny* last = world::NewCharacter("Last");
    world::NewHireling(last);
    ASSERT_EQ(LoadExtendedSaveFile(last, both.data(), static_cast<DWORD>(both.size())), 0u);
    items = Items(last);
    EXPECT_EQ(items.count(60) + items.count(61), 2u);
    EXPECT_FALSE(items.count(63));
    // A hireling the game's file gave items of its own takes none of the block's: they stay kept.
    UnitAny* equipped = world::NewCharacter("Equipped");
    world::Put(world::NewHireling(equipped), world::NewItem(65), {0, 0, 0});
    ASSERT_EQ(LoadExtendedSaveFile(equipped, kept.data(), static_cast<DWORD>(kept.size())), 0u);
    EXPECT_EQ(KeptHirelingItemCount(equipped), 2u);
    EXPECT_EQ(Items(equipped).size(), 1u);

    // A file of the older writer (no trailer) whose hireling block holds items: kept up to its empty
    // cursor block.
    DWORD offsets[4];
    std::memcpy(offsets, withHireling.data() + withHireling.size() - 20, 16);
    Bytes older(withHireling.begin(),
                withHireling.begin() + (withHireling.size() - 20 - PairRecordSize - PairIdentitySize));
    older[PairIdentityHeaderAt] = 0;  // the older writer's reserved word
    UnitAny* legacy = Reloaded(older, "Dead");  // the name of the file it is compared with, which names it
    EXPECT_EQ(KeptHirelingItemCount(legacy), 2u);
    EXPECT_EQ(Built(legacy), kept);

    // An item on the hireling's cursor is saved with the rest: a hireling has no save of its own.
    UnitAny* full = Loaded("Full");
    world::PutOnCursor(world::NewHireling(full), world::NewItem(64));
    UnitAny* hiredAgain = world::NewCharacter("Hired");
    world::NewHireling(hiredAgain);
    const Bytes withCursor = Built(full);
    ASSERT_EQ(LoadExtendedSaveFile(hiredAgain, withCursor.data(), static_cast<DWORD>(withCursor.size())), 0u);
    EXPECT_EQ(Items(hiredAgain).at(64).holder, Holder::Hireling);
}

TEST_F(EncodingTest, FullBufferGrowsBeforeEveryItemAndAFailedGrowthAbandonsTheWrite)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 3);
    std::uint32_t serial = 1;
    for (DWORD id = 0; id < 3; ++id) {
        GoToStash(hero, FindStash(hero, 0, id));
        for (BYTE y = 0; y < 8; ++y)
            for (BYTE x = 0; x < 6; ++x)
                Give(hero, serial++, x, y);
    }
    for (BYTE x = 0; x < 10; ++x)
        Give(hero, serial++, x, 0, world::InventoryPage);
    const Bytes large = Built(hero);
    EXPECT_EQ(Built(hero, 16), large);  // from a buffer of 16 bytes, grown as needed

    world::FailPoolAfter(1);
    bool built = true;
    Built(hero, 16, &built);
    EXPECT_FALSE(built);
    world::FailPoolAfter(-1);
}

}  // namespace
