// Page operations through the stand-in's real inventories: switches move items by relinking, navigation
// follows the worked example, edits move names and lists between pages.
#include <cstdio>
#include <cstring>

#include "stash_fixture.h"

namespace {

using world::Holder;

class PagesTest : public StashTest {};

TEST_F(PagesTest, NewCharacterGetsOnePersonalPageCurrentAndLoaded)
{
    UnitAny* hero = Loaded("Hero");
    StashPlayerData* data = Data(hero);
    ASSERT_NE(data->selfStash, nullptr);
    EXPECT_EQ(data->selfStash->nextStash, nullptr);
    EXPECT_EQ(data->currentStash, data->selfStash);
    EXPECT_EQ(data->selfStash->id, 0u);
    EXPECT_EQ(data->sharedStash, nullptr);
    // A fresh load leaves ExtLoaded set; the list writer and the save both depend on that flag, so
    // a new character has to get it as well.
    EXPECT_EQ(data->extFlags & ExtLoaded, ExtLoaded);
}

TEST_F(PagesTest, SwitchRelinksItemsAndKeepsTheirPlacesAndNodePage)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* a = Give(hero, 1, 0, 0);
    UnitAny* b = Give(hero, 2, 3, 4, world::StashPage, 1);
    UnitAny* kept = Give(hero, 3, 0, 0, world::InventoryPage);
    // Gives a node page of its own to one item, so the check after the switch shows that relinking
    // leaves the value alone instead of resetting it.
    world::SetNodePage(a, 1);
    Stash* first = Current(hero);
    NextPage(hero);
    EXPECT_EQ(CurrentId(hero), 1u);
    // The live inventory holds the stash items of the current page only; those of page 0 now hang
    // on that page's own list.
    EXPECT_EQ(FirstStashItem(hero), nullptr);
    // The same units, relinked: the page list holds them, the inventory item stays.
    bool seenA = false, seenB = false;
    for (UnitAny* item = first->ptListItem; item; item = NextLinked(item)) {
        seenA |= item == a;
        seenB |= item == b;
    }
    EXPECT_TRUE(seenA && seenB);
    EXPECT_EQ(world::NodePage(a), 1);
    EXPECT_EQ(world::Census(hero).at(3).holder, Holder::Inventory);
    PreviousPage(hero);
    // Coming back empties the page's list. An item is either on its page's list or in the live
    // inventory, never in both, or a save could write it twice.
    EXPECT_EQ(first->ptListItem, nullptr);
    const auto census = world::Census(hero);
    EXPECT_EQ(census.at(1), (world::Where{Holder::StashPage, 0, 0, 4, 0, 0}));
    EXPECT_EQ(census.at(2), (world::Where{Holder::StashPage, 0, 0, 4, 3, 4}));
    EXPECT_TRUE(world::Placed(a) && world::Placed(b) && world::Placed(kept));
}

TEST_F(PagesTest, WorkedExampleOfIndexNavigation)
{
    struct Step {
        const char* what;
        DWORD from;
        void (*move)(UnitAny*);
        DWORD to;
        DWORD pagesAfter;
        // 26 pages are ids 0 to 25, so a move to 9 or 19 finds its page while a move to 29 or 99
        // has to add pages first: 19 to 29 leaves 30 pages.
        DWORD pagesBefore = 26;
    };
    // With no page flagged as an index, NextIndex and PreviousIndex stop at ids ending in 9, and
    // the main index moves go between 0 and 99. The two NextPage rows show the limit of the
    // personal row: from 98 page 99 is added, from 99 nothing moves and the row stays at 100
    // pages.
    const Step steps[] = {
        {"NextIndex", 0, NextIndex, 9, 26},
        {"NextIndex", 9, NextIndex, 19, 26},
        {"NextIndex", 19, NextIndex, 29, 30},
        {"PreviousIndex", 25, PreviousIndex, 19, 26},
        {"PreviousIndex", 19, PreviousIndex, 9, 26},
        {"NextMainIndex", 0, NextMainIndex, 99, 100},
        {"NextPage", 98, NextPage, 99, 100, 99},
        {"NextPage", 99, NextPage, 99, 100, 100},
        {"PreviousMainIndex", 99, PreviousMainIndex, 0, 100, 100},
    };
    for (const Step& step : steps) {
        // Each step gets a new world and a new row, so pages added by an earlier step can't count
        // towards pagesAfter.
        world::Reset();
        UnitAny* hero = Loaded("Hero");
        GrowRow(hero, step.pagesBefore);
        GoToStash(hero, FindStash(hero, 0, step.from));
        step.move(hero);
        EXPECT_EQ(CurrentId(hero), step.to) << step.what << " from " << step.from;
        DWORD pages = 0;
        for (Stash* page = Data(hero)->selfStash; page; page = page->nextStash)
            ++pages;
        EXPECT_EQ(pages, step.pagesAfter) << step.what << " from " << step.from;
    }
}

TEST_F(PagesTest, IndexPagesAreFoundBeforeTheStepAndSharedRowsHaveNoLimit)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 30);
    // Flagged pages take precedence over the step of ten: the first NextIndex stops at 4 and not
    // at 9, the next goes straight to 27, and PreviousIndex returns from 27 to 4, passing 19 and
    // 9.
    FindStash(hero, 0, 4)->flags |= StashIndex;
    FindStash(hero, 0, 27)->flags |= StashIndex;
    NextIndex(hero);
    EXPECT_EQ(CurrentId(hero), 4u);
    NextIndex(hero);
    EXPECT_EQ(CurrentId(hero), 27u);
    PreviousIndex(hero);
    EXPECT_EQ(CurrentId(hero), 4u);

    Stash* shared = NewStash(hero, 1);
    // Together with the first shared page this makes 101 pages, ids 0 to 100, already past the
    // point where the personal row stops growing; NextPage must still add page 101.
    for (int i = 0; i < 100; ++i)
        NewStash(hero, 1);
    Data(hero)->extFlags |= ExtShowShared;
    GoToStash(hero, LastStash(shared));
    EXPECT_EQ(CurrentId(hero), 100u);
    NextPage(hero);
    EXPECT_EQ(CurrentId(hero), 101u);
    EXPECT_EQ(Current(hero)->flags & StashShared, StashShared);
}

TEST_F(PagesTest, UpdateClientSendsPageAndName)
{
    UnitAny* hero = Loaded("Hero");
    world::SentMessages().clear();
    RenamePage(hero, "Runas");
    SetPageFlags(hero, 2);
    const auto& sent = world::SentMessages();
    // Both messages come from SetPageFlags: the first already carries the new flags, so the rename
    // before it sent nothing. Subtype 24 brings the page id, its flags and the character's
    // extFlags, subtype 26 the name.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].subtype, 24);
    EXPECT_EQ(sent[0].w18, 0u);
    // Level 2 sets both flags, since a main index page is an index page too; level 1 sets
    // StashIndex alone and 0 clears both.
    EXPECT_EQ(sent[0].w1C, StashIndex | StashMainIndex);
    EXPECT_EQ(sent[0].w20, ExtLoaded);
    EXPECT_EQ(sent[1].subtype, 26);
    EXPECT_EQ(sent[1].text, "Runas");
    SetPageFlags(hero, 0);
    EXPECT_EQ(Current(hero)->flags, 0u);
}

TEST_F(PagesTest, InsertPageMovesContentsTowardsTheEnd)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 6);
    // Give puts its item on the current page, so the page has to be selected first. Page n ends up
    // with item 100 + n and the name "pn", which makes every later move traceable.
    for (DWORD id = 0; id < 6; ++id) {
        GoToStash(hero, FindStash(hero, 0, id));
        Give(hero, 100 + id);
        char name[8];
        std::snprintf(name, sizeof name, "p%lu", static_cast<unsigned long>(id));
        RenamePage(hero, name);
    }
    char* name4 = FindStash(hero, 0, 4)->name;
    GoToStash(hero, FindStash(hero, 0, 3));
    // The new page comes right after the current one, here as id 4. The contents of 4 and 5 move
    // up to 5 and 6, and the current page remains 3, which is why NextPage below lands on the
    // empty page.
    Stash* inserted = InsertPage(hero);
    EXPECT_EQ(inserted, FindStash(hero, 0, 4));
    EXPECT_EQ(inserted->name, nullptr);
    EXPECT_EQ(inserted->ptListItem, nullptr);
    EXPECT_EQ(FindStash(hero, 0, 5)->name, name4);  // moved, not copied
    EXPECT_STREQ(FindStash(hero, 0, 6)->name, "p5");
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 5)), std::vector<std::uint32_t>{104});
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 6)), std::vector<std::uint32_t>{105});
    NextPage(hero);
    EXPECT_EQ(CurrentId(hero), 4u);
    EXPECT_EQ(FirstStashItem(hero), nullptr);
}

TEST_F(PagesTest, DeletePageClosesTheRowUp)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 5);
    GoToStash(hero, FindStash(hero, 0, 3));
    Give(hero, 30);
    RenamePage(hero, "tres");
    SetPageFlags(hero, 1);
    GoToStash(hero, FindStash(hero, 0, 4));
    Give(hero, 40);
    RenamePage(hero, "cuatro");
    GoToStash(hero, FindStash(hero, 0, 2));
    RenamePage(hero, "dos");
    // The pointer is taken after the renames, so finding it on page 2 later proves that the name's
    // buffer itself was handed down, with no copy made.
    char* name3 = FindStash(hero, 0, 3)->name;

    // Page 2 has a name but no items, so it may go: name, flags and items of 3 move to 2 and those
    // of 4 to 3. The row keeps its five pages, with the last one left blank.
    EXPECT_TRUE(DeletePage(hero, StashSide::Server));
    EXPECT_EQ(CurrentId(hero), 2u);
    EXPECT_EQ(Current(hero)->name, name3);
    EXPECT_EQ(Current(hero)->flags, StashIndex);
    EXPECT_EQ(SerialsOnPage(hero, Current(hero)), std::vector<std::uint32_t>{30});
    EXPECT_STREQ(FindStash(hero, 0, 3)->name, "cuatro");
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 3)), std::vector<std::uint32_t>{40});
    Stash* last = FindStash(hero, 0, 4);
    EXPECT_TRUE(last->name == nullptr && last->ptListItem == nullptr && last->flags == 0);
    EXPECT_EQ(last->nextStash, nullptr);

    // A page that holds items is not deleted.
    EXPECT_FALSE(DeletePage(hero, StashSide::Server));
    EXPECT_EQ(SerialsOnPage(hero, Current(hero)), std::vector<std::uint32_t>{30});

    // The last page, empty, named and flagged: only name and flags go.
    GoToStash(hero, last);
    RenamePage(hero, "fin");
    SetPageFlags(hero, 2);
    EXPECT_TRUE(DeletePage(hero, StashSide::Server));
    EXPECT_EQ(last->name, nullptr);
    EXPECT_EQ(last->flags, 0u);
    // The page itself stays in the row, since there is no later page whose contents could take its
    // place.
    EXPECT_EQ(LastStash(Data(hero)->selfStash), last);
}

TEST_F(PagesTest, SwapWithPageNumberExtendsTheRowAndTellsTheClient)
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 7);
    world::SentMessages().clear();
    // 0x105 is 261, too large for one byte, so a number cut to its low byte would end at page 5.
    // It also lies beyond the 100 pages where NextPage stops: a swap by number extends the
    // personal row further.
    SwapWithPageNumber(hero, 0x105, SwapRow::Same);
    Stash* distant = FindStash(hero, 0, 0x105);
    ASSERT_NE(distant, nullptr);
    EXPECT_EQ(CurrentId(hero), 0u);
    EXPECT_EQ(SerialsOnPage(hero, distant), std::vector<std::uint32_t>{7});
    ASSERT_EQ(world::SentMessages().size(), 1u);
    EXPECT_EQ(world::SentMessages()[0].w18, 0x105u);
    EXPECT_EQ(world::SentMessages()[0].w1C, StashSwapped);
    // The swap mark travels in the message only. Left on the page, it would count among the flags
    // that describe the page.
    EXPECT_EQ(distant->flags & StashSwapped, 0u);

    // From the personal row, Other means the shared one, which has no page yet: the swap creates
    // it up to page 2 while the character stays on its own page 0.
    SwapWithPageNumber(hero, 2, SwapRow::Other);
    EXPECT_NE(FindStash(hero, 1, 2), nullptr);
    EXPECT_EQ(CurrentId(hero), 0u);
}

TEST_F(PagesTest, QueriesFindItemsPagesAndEmptiness)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 8);
    UnitAny* item = Give(hero, 5);
    GoToStash(hero, FindStash(hero, 0, 1));
    Give(hero, 6);
    GoToStash(hero, FindStash(hero, 0, 5));
    // The item lies on page 0 while page 5 is current, so the search has to cover the lists of the
    // other pages and not just the live inventory.
    EXPECT_EQ(FindStashOfItem(hero, item), FindStash(hero, 0, 0));
    EXPECT_TRUE(IsEmptyFrom(hero, FindStash(hero, 0, 2)));
    EXPECT_FALSE(IsEmptyFrom(hero, FindStash(hero, 0, 1)));
    // A flag alone makes a page count as not empty, even without items or a name.
    FindStash(hero, 0, 6)->flags |= StashIndex;
    EXPECT_FALSE(IsEmptyFrom(hero, FindStash(hero, 0, 2)));
    EXPECT_TRUE(IsEmptyFrom(hero, nullptr));
    // Goes to page 1, where item 6 lies, although page 6 has a flag: what makes IsEmptyFrom answer
    // no does not stop this move.
    LastNonEmptyPage(hero);
    EXPECT_EQ(CurrentId(hero), 1u);
    FirstPage(hero);
    EXPECT_EQ(CurrentId(hero), 0u);
    FirstSharedPage(hero);  // no shared row yet: nothing
    EXPECT_EQ(CurrentId(hero), 0u);
    NewStash(hero, 1);
    // Changing rows also sets or clears ExtShowShared, which must agree with the row of the
    // current page.
    FirstSharedPage(hero);
    EXPECT_EQ(Current(hero), Data(hero)->sharedStash);
    EXPECT_TRUE(Data(hero)->extFlags & ExtShowShared);
    FirstSelfPage(hero);
    EXPECT_EQ(Current(hero), Data(hero)->selfStash);
    EXPECT_FALSE(Data(hero)->extFlags & ExtShowShared);
}

TEST_F(PagesTest, RenameOwnsACopyAndClears)
{
    UnitAny* hero = Loaded("Hero");
    char text[] = "Gemas";
    RenamePage(hero, text);
    // Overwrites the caller's buffer after the call; a page that had kept the pointer would now
    // read "Xemas".
    text[0] = 'X';
    EXPECT_STREQ(Current(hero)->name, "Gemas");
    RenamePage(hero, "");
    EXPECT_EQ(Current(hero)->name, nullptr);
    // Sets a name again so that the null rename has something to clear.
    RenamePage(hero, "otra");
    RenamePage(hero, nullptr);
    EXPECT_EQ(Current(hero)->name, nullptr);
}

}  // namespace
