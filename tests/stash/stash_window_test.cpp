// The client's side of the stash: the page buttons, tooltips and label in the stand-in's stash window,
// clicks turned into commands, the walk over every page's items, and the update messages that build the
// client's mirror of the pages. The last tests play a click through the stand-in's own window code with
// the interface and the custom messages installed in this process.
#include <cstring>
#include <string>

#include "features/custom_packet_dispatch.h"
#include "features/custom_packets.h"
#include "host/installers.h"
#include "host/modules.h"
#include "records.h"
#include "stash/page_cap.h"
#include "stash/stash_commands.h"
#include "stash/stash_interface.h"
#include "stash/stash_updates.h"
#include "stash_fixture.h"
#include "draw/sprite_assets.h"
#include "standin.h"

namespace {

constexpr DWORD LoadBuySelBtnResult = 0x509C0B17;

class StashWindowTest : public StashTest {
protected:
    // GoogleTest runs this once before the first test of a suite, and StashWindowRoadTest inherits
    // it, so the libraries are bound again for that suite.
    static void SetUpTestSuite()
    {
        D2Client::Init();
        D2Win::Init();
        D2Gfx::Init();
        D2Cmp::Init();
        Storm::Init();
    }
    // The base comes first because it binds the world the later calls work on. The window origin
    // of 400, 0 on an 800 by 600 screen is what the expected coordinates below rest on, such as x
    // 360 for the buttons and 440 for the label: change one and the tables must change too.
    void SetUp() override
    {
        StashTest::SetUp();
        SetMultiPageStashInstalled(true);
        ForgetAllHalfSentCommands();
        PressedButtons = 0;
        *D2Client::ptWindowStartX = 400;
        *D2Client::ptNegWindowStartY = 0;
        standin_set_screen(800, 600);
        StashButtonsAsset.Load();
        ClearInProcessRecords();
    }
    // Undoes in-process state before the base class frees the characters: the local player must
    // not point at a freed one, Shift must not stay down for the next test, and the code changed
    // by StashWindowRoadTest's installs is put back.
    void TearDown() override
    {
        StashButtonsAsset.Release();
        standin_set_player(nullptr);
        standin_set_key(VK_SHIFT, 0);
        standin_restore_code();
        StashTest::TearDown();
    }
    static void MouseAt(DWORD x, DWORD y)
    {
        *D2Client::ptMouseX = x;
        *D2Client::ptMouseY = y;
    }
    // The game's window-message record with the mouse point.
    struct Message {
        BYTE bytes[0x40] = {};
        Message(WORD x, WORD y)
        {
            std::memcpy(bytes + 0x0C, &x, 2);
            std::memcpy(bytes + 0x0E, &y, 2);
        }
        sWinMessage* get() { return reinterpret_cast<sWinMessage*>(bytes); }
        DWORD handled() const { return RecordField<DWORD>(bytes, 0x18); }
    };
    // The words sent to the server in message 0x3A since the test began.
    static std::vector<DWORD> CommandsSent()
    {
        // Reads the records as they stand, so each ClearInProcessRecords starts the list anew. The
        // command's low byte comes first: 3A 1A 00 gives 0x1A + 0 * 256 = 26.
        std::vector<DWORD> words;
        for (const NetMessage& m : InProcessRecords().messages)
            if (m.direction == "to_server" && m.bytes.size() == 3 && m.bytes[0] == 0x3A)
                words.push_back(m.bytes[1] | m.bytes[2] << 8);
        return words;
    }
    static std::vector<RecordedCall> Calls(const char* routine) { return InProcessRecords().callsTo(routine); }
    // For subtype 24 the three words are the page number, the page's flags and the character's
    // extended flags; for subtype 26 they stay 0 and the name is copied into the packet
    // afterwards.
    static CustomPacket Update(BYTE subtype, DWORD w18, DWORD w1C, DWORD w20)
    {
        return MakeCustomPacket(subtype, 0, w18, w1C, w20);
    }
    // The result only says that the packet was taken: the tests expect 1 for refused and ignored
    // updates too, so they must look at the pages for the effect.
    static DWORD Dispatch(const CustomPacket& packet)
    {
        return DispatchCustomPacket(reinterpret_cast<const BYTE*>(&packet));
    }
};

// A button covers 32 by 32 pixels rising from its lower left corner: for the first, at 360, 355, x
// runs from 360 to 391 and y from 324 to 355, and the table probes the pixels on both sides of
// these edges. The last two points hold -1 as a DWORD, which must not wrap round into a button.
TEST_F(StashWindowTest, ButtonsAndLabelSitBesideTheWindow)
{
    const ScreenPoint previous = StashElementPosition(StashButtons[0].dx, StashButtons[0].dy);
    EXPECT_EQ(previous.x, 360u);
    EXPECT_EQ(previous.y, 355u);
    const ScreenPoint label = StashElementPosition(PageLabelDx, PageLabelDy);
    EXPECT_EQ(label.x, 440u);
    EXPECT_EQ(label.y, 103u);
    const struct {
        DWORD x, y;
        int button;  // index in StashButtons, -1 none
    } cases[] = {
        {360, 355, 0}, {391, 324, 0}, {392, 340, -1}, {359, 340, -1}, {370, 323, -1}, {370, 356, -1},
        {370, 315, 1}, {370, 284, 1}, {370, 395, 2}, {370, 275, 3}, {0xFFFFFFFF, 330, -1}, {370, 0xFFFFFFFF, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const StashButton* hit = StashButtonAt(c.x, c.y);
        EXPECT_EQ(hit, c.button < 0 ? nullptr : &StashButtons[c.button]);
    }
}

// The number shown is the page id plus 1, so id 2 reads as 3. The colour is 0 for a personal and 1
// for a shared page, with 18 added for an index page: a shared index page gives 19. A name
// replaces the whole text but leaves the colour.
TEST_F(StashWindowTest, TheLabelNamesThePageInItsRowsColour)
{
    const struct {
        const char* what;
        DWORD shared, id, flags;
        const char* name;
        std::u16string text;
        int colour;
    } cases[] = {
        {"personal page 1", 0, 0, 0, nullptr, u"N\u00FAmero de p\u00E1ginas (personal): 1", 0},
        {"personal index page", 0, 2, StashIndex, nullptr, u"N\u00FAmero de p\u00E1ginas (personal): 3", 18},
        {"shared index page 3", 1, 3, StashIndex, nullptr, u"N\u00FAmero de p\u00E1ginas (compartidas): 4", 19},
        {"shared page", 1, 0, 0, nullptr, u"N\u00FAmero de p\u00E1ginas (compartidas): 1", 1},
        {"named page", 0, 1, StashIndex, "Gemas", u"Gemas", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world::Reset();
        UnitAny* hero = Loaded("Hero");
        GrowRow(hero, 4);
        for (int i = 0; i < 4; ++i)
            NewStash(hero, 1);
        GoToStash(hero, FindStash(hero, c.shared, c.id));
        Current(hero)->flags |= c.flags;
        if (c.name)
            RenamePage(hero, c.name);
        standin_set_player(hero);
        ClearInProcessRecords();
        DrawPageLabel();
        auto printed = Calls("D2Win::D2PrintString");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].wide(0), c.text);
        EXPECT_EQ(printed[0].arg(1), 440u);
        EXPECT_EQ(printed[0].arg(2), 103u);
        EXPECT_EQ(static_cast<int>(printed[0].arg(3)), c.colour);
    }
    // No current page, and no player.
    standin_set_player(world::NewCharacter("Nadie"));
    ClearInProcessRecords();
    DrawPageLabel();
    ASSERT_EQ(Calls("D2Win::D2PrintString").size(), 1u);
    // A character made without a load has player data but no page: the label still prints, while
    // without a player nothing does.
    EXPECT_EQ(Calls("D2Win::D2PrintString")[0].wide(0), u"NO_SELECTED_PAGE");
    standin_set_player(nullptr);
    ClearInProcessRecords();
    DrawPageLabel();
    EXPECT_TRUE(Calls("D2Win::D2PrintString").empty());
}

// Each button has a released frame and a pressed one right after it: bits 2 and 16 press the
// second and fourth, giving frames 3 and 11, while the others stay at 0 and 8. A tooltip sits at
// the button's middle and 32 above its base, as in 360 + 16 = 376 and 355 - 32 = 323.
TEST_F(StashWindowTest, ButtonsAreDrawnPressedOrReleasedWithTheTooltipOfTheOneUnderTheMouse)
{
    UnitAny* hero = Loaded("Hero");
    standin_set_player(hero);
    const struct {
        DWORD mx, my;
        std::u16string tooltip;  // empty: none
        DWORD x, y, mode;
    } cases[] = {
        {370, 330, u"P\u00E1gina anterior", 376, 323, 1},
        {370, 300, u"P\u00E1gina siguiente", 376, 283, 1},
        {370, 380, u"10 p\u00E1ginas anteriores, 100 p\u00E1ginas en total", 376, 363, 0},
        {370, 260, u"Siguientes 10 p\u00E1ginas, total 100 p\u00E1ginas", 376, 243, 1},
        {10, 10, u"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << ", " << c.my);
        MouseAt(c.mx, c.my);
        PressedButtons = 2 | 16;
        ClearInProcessRecords();
        EXPECT_EQ(DrawStashButtons(), LoadBuySelBtnResult);
        auto draws = Calls("D2Gfx::D2DrawImage");
        ASSERT_EQ(draws.size(), 4u);
        const DWORD frames[] = {0, 3, 8, 11};
        const DWORD ys[] = {355, 315, 395, 275};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(draws[i].arg(1), 360u);
            EXPECT_EQ(draws[i].arg(2), ys[i]);
            EXPECT_EQ(draws[i].arg(3), 0xFFFFFFFFu);
            EXPECT_EQ(draws[i].arg(4), 5u);
            ASSERT_FALSE(draws[i].seen.empty());
            EXPECT_EQ(draws[i].seen[0].value, frames[i]);
        }
        auto popups = Calls("D2Win::D2PrintPopup");
        if (c.tooltip.empty()) {
            EXPECT_TRUE(popups.empty());
        } else {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0].wide(0), c.tooltip);
            EXPECT_EQ(popups[0].arg(1), c.x);
            EXPECT_EQ(popups[0].arg(2), c.y);
            EXPECT_EQ(popups[0].arg(4), c.mode);
        }
        EXPECT_EQ(Calls("D2Win::D2PrintString").size(), 1u) << "the label";
        EXPECT_EQ(Calls("D2Client::D2LoadBuySelBtn").size(), 1u);
    }
}

// The press only marks the button, plays the sound and claims the message; the command goes out on
// release, and only when the same button is under the mouse. Shift picks another command for the
// same button, 32 in place of 26 for the next page.
TEST_F(StashWindowTest, AClickSendsItsCommandOnReleaseOverThePressedButton)
{
    UnitAny* hero = Loaded("Hero");
    standin_set_player(hero);
    const struct {
        const char* what;
        WORD pressX, pressY, releaseX, releaseY;
        bool shift;
        std::vector<DWORD> sent;
    } cases[] = {
        {"next page", 370, 300, 370, 300, false, {26}},
        {"next page with Shift", 370, 300, 370, 300, true, {32}},
        {"previous page", 370, 330, 370, 330, false, {25}},
        {"next index with Shift", 370, 260, 370, 260, true, {34}},
        {"previous index with Shift", 370, 380, 370, 380, true, {33}},
        {"press on next page, release over previous page", 370, 300, 370, 330, false, {}},
        {"release outside", 370, 300, 10, 10, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PressedButtons = 0;
        standin_set_key(VK_SHIFT, c.shift ? 1 : 0);
        ClearInProcessRecords();
        Message press(c.pressX, c.pressY);
        EXPECT_EQ(StashButtonDown(press.get()), 1u);
        EXPECT_EQ(press.handled(), 1u) << "the message is released as handled";
        EXPECT_EQ(Calls("D2Client::VD2PlaySound").size(), 1u);
        Message release(c.releaseX, c.releaseY);
        // The result follows the point of release, not the command: pressing next page and
        // releasing over previous page returns 1, yet nothing is sent.
        EXPECT_EQ(StashButtonUp(release.get()), StashButtonAt(c.releaseX, c.releaseY) ? 1u : 0u);
        EXPECT_EQ(CommandsSent(), c.sent);
    }
    // A press outside every button is the game's.
    ClearInProcessRecords();
    Message outside(10, 10);
    EXPECT_EQ(StashButtonDown(outside.get()), 0u);
    EXPECT_EQ(outside.handled(), 0u);
    EXPECT_TRUE(Calls("D2Client::VD2PlaySound").empty());
}

TEST_F(StashWindowTest, TheClientsWalkPassesOverTheInventoryThenEveryPersonalThenEverySharedPage)
{
    UnitAny* hero = Loaded("Hero");
    UnitAny* kept = Give(hero, 1, 0, 0, world::InventoryPage);
    Give(hero, 2, 0, 0);
    Give(hero, 3, 2, 0);
    NextPage(hero);                  // personal page 0 holds 2, page 1 (current) none
    NewStash(hero, 1);
    FirstSharedPage(hero);
    Give(hero, 4, 0, 0);
    GoToStash(hero, FindStash(hero, 0, 1));  // shared page 0 holds 1
    standin_set_player(hero);
    std::vector<std::uint32_t> walked;
    // The bound of 10 ends the loop with a failure instead of a hang should the walk ever return
    // to an earlier item.
    for (UnitAny* item = FirstItemOnClient(CharInventory(hero)); item && walked.size() < 10;
         item = NextItemOnClient(item))
        walked.push_back(world::Serial(item));
    // Item 3 comes before 2 because a page that was left hands out its later item first. The
    // current page, personal page 1, is empty and must be stepped over to reach shared item 4.
    EXPECT_EQ(walked, (std::vector<std::uint32_t>{1, 3, 2, 4}));

    // Without the local player's extension: the inventory alone, from its first item.
    UnitAny* hireling = world::NewHireling(hero);
    standin_set_player(hireling);
    EXPECT_EQ(FirstItemOnClient(CharInventory(hero)), kept);
    // Item 1 is alone in the inventory itself: the current page is empty, and the other pages are
    // reached only through the local player's extension.
    EXPECT_EQ(NextItemOnClient(kept), nullptr);
    standin_set_player(nullptr);
    EXPECT_EQ(FirstItemOnClient(CharInventory(hero)), kept);
}

// Pages are numbered from 0 and made up to the one named, so naming page 7 leaves 8 pages, 0 to 7.
// The named page becomes current and the third word replaces the extended flags.
TEST_F(StashWindowTest, APageUpdateBuildsTheClientsMirrorUpToThePageNamed)
{
    UnitAny* hero = Loaded("Hero");
    NewStash(hero, 1);
    NewStash(hero, 1);
    standin_set_player(hero);
    EXPECT_EQ(Dispatch(Update(24, 7, StashShared, ExtShowShared | ExtLoaded)), 1u);
    EXPECT_EQ(RowPageCount(Data(hero)->sharedStash), 8u);
    EXPECT_EQ(Current(hero), FindStash(hero, 1, 7));
    EXPECT_EQ(Data(hero)->extFlags, ExtShowShared | ExtLoaded);

    // A known page with the swap bit takes the current page's contents; the current page stays.
    Give(hero, 9);
    EXPECT_EQ(Dispatch(Update(24, 2, StashShared | StashSwapped, ExtLoaded)), 1u);
    EXPECT_EQ(Current(hero), FindStash(hero, 1, 7));
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 1, 2)), std::vector<std::uint32_t>{9});

    // A number past the cap makes no page.
    const unsigned refusals = StashRefusalCount();
    // Ids end at the cap minus 1, so the cap itself is the first refused, and the cap minus 1,
    // sent below, fills the row to exactly the cap. A refusal leaves the row as it was and adds
    // one to the counter.
    EXPECT_EQ(Dispatch(Update(24, StashPagesPerRowCap, 0, ExtLoaded)), 1u);
    EXPECT_EQ(Dispatch(Update(24, 0xFFFFFFFF, 0, ExtLoaded)), 1u);
    EXPECT_EQ(RowPageCount(Data(hero)->selfStash), 1u);
    EXPECT_EQ(StashRefusalCount() - refusals, 2u);
    EXPECT_EQ(Dispatch(Update(24, StashPagesPerRowCap - 1, 0, ExtLoaded)), 1u);
    EXPECT_EQ(RowPageCount(Data(hero)->selfStash), StashPagesPerRowCap);

    // The shared row's mirror follows the server past the personal row's cap, up to its own.
    EXPECT_EQ(Dispatch(Update(24, 400, StashShared, ExtShowShared | ExtLoaded)), 1u);
    EXPECT_EQ(RowPageCount(Data(hero)->sharedStash), 401u);
    EXPECT_EQ(Current(hero), FindStash(hero, 1, 400));
    EXPECT_EQ(StashRefusalCount() - refusals, 2u);
    EXPECT_EQ(Dispatch(Update(24, SharedPagesPerRowCap, StashShared, ExtShowShared | ExtLoaded)), 1u);
    EXPECT_EQ(RowPageCount(Data(hero)->sharedStash), 401u);
    EXPECT_EQ(StashRefusalCount() - refusals, 3u);
}

TEST_F(StashWindowTest, UpdatesWithoutTheStashALocalPlayerItsDataOrACurrentPageAreIgnored)
{
    UnitAny* hero = Loaded("Hero");
    standin_set_player(hero);
    SetMultiPageStashInstalled(false);  // the custom messages alone
    CustomPacket named = Update(26, 0, 0, 0);
    std::memcpy(reinterpret_cast<BYTE*>(&named) + PageNameOffset, "Gemas", 5);
    EXPECT_EQ(Dispatch(Update(24, 3, 0, 0)), 1u);
    EXPECT_EQ(Dispatch(named), 1u);
    EXPECT_EQ(RowPageCount(Data(hero)->selfStash), 1u);
    EXPECT_EQ(Current(hero)->name, nullptr);
    SetMultiPageStashInstalled(true);

    for (UnitAny* local : {static_cast<UnitAny*>(nullptr), world::NewHireling(hero)}) {
        standin_set_player(local);
        EXPECT_EQ(Dispatch(Update(24, 3, 0, 0)), 1u);
        CustomPacket name = Update(26, 0, 0, 0);
        std::memcpy(reinterpret_cast<BYTE*>(&name) + PageNameOffset, "Gemas", 5);
        EXPECT_EQ(Dispatch(name), 1u);
    }
    // The hero still exists, so this shows that the updates did not fall to a character who is not
    // the local player.
    EXPECT_EQ(RowPageCount(Data(hero)->selfStash), 1u);
    EXPECT_EQ(Current(hero)->name, nullptr);

    UnitAny* fresh = world::NewCharacter("Nadie");  // player data, no page yet
    standin_set_player(fresh);
    CustomPacket name = Update(26, 0, 0, 0);
    std::memcpy(reinterpret_cast<BYTE*>(&name) + PageNameOffset, "Gemas", 5);
    EXPECT_EQ(Dispatch(name), 1u);
    // A name makes no page for itself, whereas the page update below makes page 0 and selects it.
    EXPECT_EQ(Data(fresh)->currentStash, nullptr);
    EXPECT_EQ(Dispatch(Update(24, 0, 0, ExtLoaded)), 1u);  // the first page the client is told of
    EXPECT_EQ(Data(fresh)->currentStash, Data(fresh)->selfStash);
}

// The cases run on one page in order: the full 20 bytes carry no closing zero and lose the T, and
// the empty text then removes the name the case before it set.
TEST_F(StashWindowTest, APageNameTakesAtMost19Characters)
{
    UnitAny* hero = Loaded("Hero");
    standin_set_player(hero);
    const struct {
        const char* bytes;  // the 20 text bytes (shorter: zero-filled)
        const char* name;   // null: no name
    } cases[] = {
        {"Gemas", "Gemas"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS"},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        CustomPacket packet = Update(26, 0, 0, 0);
        std::memcpy(reinterpret_cast<BYTE*>(&packet) + PageNameOffset, c.bytes, std::strlen(c.bytes));
        EXPECT_EQ(Dispatch(packet), 1u);
        if (c.name)
            EXPECT_STREQ(Current(hero)->name, c.name);
        else
            EXPECT_EQ(Current(hero)->name, nullptr);
    }
}

// Through the stand-in's own code: the stash window's click routines with the interface's stubs, the
// client's message 0x3A to the server's handler with the command stub, the update messages back through
// the client's handling of message 0x9D.
class StashWindowRoadTest : public StashWindowTest {
protected:
    // Installed anew for each test, because the base TearDown puts the code back. The records are
    // cleared again so that the installs leave no trace in a test's counts.
    void SetUp() override
    {
        StashWindowTest::SetUp();
        DropClientMessages();  // what earlier tests sent to the client, never received
        Library<D2Client>::HookLibrary();
        Library<D2Game>::HookLibrary();
        InstallCustomPackets();
        InstallStashInterface();
        ClearInProcessRecords();
    }
    static void DropClientMessages()
    {
        // Each received message is a block the caller must free; a null pointer means the queue is
        // empty.
        std::uint32_t length = 0;
        while (std::uint8_t* left = standin_net_receive(&length))
            standin_net_free(left);
    }
    static void ExpectChecksPassed()
    {
        for (const Verdict& v : InProcessRecords().verdicts)
            EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
    }
};

// Client and server share this process and this one character. The release sends command 26, the
// server's handler moves the hero to page 1 at once, and its two messages wait in the queue until
// receive_messages hands them to the client, where the update names the page already current and
// so must leave its items alone.
TEST_F(StashWindowRoadTest, AClickOnNextPageMovesTheServersPageAndTheClientFollows)
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 1);
    NextPage(hero);
    Give(hero, 2);
    Give(hero, 3, 2, 0);
    PreviousPage(hero);  // page 0 current with item 1, page 1 holds 2 and 3
    standin_set_player(hero);
    // Placing items and turning pages above may have sent messages; both lists start empty so that
    // the counts of 2 below belong to the click.
    world::SentMessages().clear();
    DropClientMessages();

    MouseAt(370, 300);  // next page
    standin_run("stash_press", 0);
    EXPECT_EQ(PressedButtons, 2u);
    standin_run("stash_release", 0);
    EXPECT_EQ(PressedButtons, 0u);
    auto press = Calls("D2Client+0x9B800");
    ASSERT_EQ(press.size(), 1u);
    ASSERT_EQ(press[0].seen.size(), 2u);
    EXPECT_EQ(press[0].seen[0].value, 1u) << "the press state";
    EXPECT_EQ(press[0].seen[1].value, 1u) << "the message released as handled";
    auto release = Calls("D2Client+0x9B600");
    ASSERT_EQ(release.size(), 1u);
    ASSERT_EQ(release[0].seen.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(release[0].seen[i].value, 0u) << "the release state's word " << i;
    EXPECT_TRUE(Calls("D2Client::D2ClickOnStashButton").empty());
    EXPECT_EQ(CommandsSent(), std::vector<DWORD>{26});
    EXPECT_EQ(CurrentId(hero), 1u);
    ASSERT_EQ(world::SentMessages().size(), 2u);
    EXPECT_EQ(standin_run("receive_messages", 0), 2);
    auto dispatched = Calls("D2Client+0xAE800");
    ASSERT_EQ(dispatched.size(), 2u);
    EXPECT_EQ(dispatched[0].result, 1u);
    EXPECT_EQ(CurrentId(hero), 1u);
    EXPECT_EQ(SerialsOnPage(hero, Current(hero)), (std::vector<std::uint32_t>{2, 3}));

    ClearInProcessRecords();
    EXPECT_EQ(standin_run("draw_stash", 0), 0);
    auto label = Calls("D2Win::D2PrintString");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].wide(0), u"N\u00FAmero de p\u00E1ginas (personal): 2");
    EXPECT_EQ(Calls("D2Gfx::D2DrawImage").size(), 4u);
    EXPECT_EQ(Calls("D2Win::D2PrintPopup").size(), 1u);

    // The walk at the client's sites passes over the inventory and the pages.
    ClearInProcessRecords();
    standin_run("walk_items", 0);
    EXPECT_EQ(Calls("D2Client+0x8D580").size(), 3u);
    ExpectChecksPassed();
}

// The hero starts on page 0 of a one-page row and lands on id 99, which the label would show as
// page 100; receiving the update must not move him again.
TEST_F(StashWindowRoadTest, ShiftWithNextIndexSendsNextMainIndex)
{
    UnitAny* hero = Loaded("Hero");
    standin_set_player(hero);
    standin_set_key(VK_SHIFT, 1);
    MouseAt(370, 260);
    standin_run("stash_press", 0);
    standin_run("stash_release", 0);
    EXPECT_EQ(CommandsSent(), std::vector<DWORD>{34});
    EXPECT_EQ(CurrentId(hero), 99u);
    standin_run("receive_messages", 0);
    EXPECT_EQ(CurrentId(hero), 99u);
    ExpectChecksPassed();
}

TEST_F(StashWindowRoadTest, ThePressedButtonsAreClearedWhenTheWindowsRoutineEnds)
{
    // Set by hand, as a press whose release never came would leave it.
    PressedButtons = 8;
    standin_run("stash_window_end", 0);
    EXPECT_EQ(PressedButtons, 0u);
    // A click outside the buttons is the game's own.
    MouseAt(10, 10);
    standin_run("stash_press", 0);
    EXPECT_EQ(Calls("D2Client::D2ClickOnStashButton").size(), 1u);
    EXPECT_TRUE(Calls("D2Client::VD2PlaySound").empty());
    ExpectChecksPassed();
}

}  // namespace
