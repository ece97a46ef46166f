// The server's stash commands through the stand-in's inventories: the command table, the texts and page
// numbers kept per character, the page cap, and the commands without effect (no stash hooks, no pages,
// the character rename).
#include <cstring>
#include <fstream>
#include <string>

#include "features/custom_packets.h"
#include "host/modules.h"
#include "records.h"
#include "stash/page_cap.h"
#include "stash/save_command_pace.h"
#include "stash/stash_commands.h"
#include "stash/update_messages.h"
#include "stash_fixture.h"
#include "standin.h"

namespace {

class CommandsTest : public StashTest {
protected:
    void SetUp() override
    {
        StashTest::SetUp();
        SetMultiPageStashInstalled(true);
        ForgetAllHalfSentCommands();
        world::SentMessages().clear();
    }
    void TearDown() override
    {
        ForgetAllHalfSentCommands();
        StashTest::TearDown();
    }
    static DWORD Send(UnitAny* character, BYTE code, BYTE argument = 0)
    {
        return HandleStashCommand(character, static_cast<DWORD>(code) | static_cast<DWORD>(argument) << 8);
    }
    static void SendText(UnitAny* character, BYTE code, const char* text)
    {
        for (const char* c = text; *c; ++c)
            EXPECT_EQ(Send(character, code, static_cast<BYTE>(*c)), 1u);
    }
    static DWORD RowSize(UnitAny* character, DWORD shared)
    {
        return RowPageCount(shared ? Data(character)->sharedStash : Data(character)->selfStash);
    }
    // A shared row of count pages, the current page its page number at.
    static void SharedRowAt(UnitAny* character, DWORD count, DWORD at)
    {
        Stash* last = LastStash(Data(character)->sharedStash);
        for (DWORD size = RowSize(character, 1); size < count && (last || size == 0); ++size)
            last = NewStash(character, 1, last);
        Data(character)->extFlags |= ExtShowShared;
        GoToStash(character, FindStash(character, 1, at));
        world::SentMessages().clear();
    }
};

TEST_F(CommandsTest, NextPageMovesTheSendersPageAndTellsItsClient)
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 1);
    EXPECT_EQ(HandleStashCommand(hero, 0x001A), 1u);
    EXPECT_EQ(CurrentId(hero), 1u);
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 0)), std::vector<std::uint32_t>{1});
    const auto& sent = world::SentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].subtype, 24);
    EXPECT_EQ(sent[0].w18, 1u);
    EXPECT_EQ(sent[0].w20, Data(hero)->extFlags);
    EXPECT_EQ(sent[1].subtype, 26);
    EXPECT_EQ(sent[1].text, "");
}

TEST_F(CommandsTest, APageNameOf20CharactersOrMoreIsNotSent)
{
    UnitAny* hero = Loaded("Hero");
    const struct {
        const char* name;
        bool sent;
    } cases[] = {
        {nullptr, true}, {"Gemas", true}, {"ABCDEFGHIJKLMNOPQRS", true}, {"ABCDEFGHIJKLMNOPQRST", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        world::SentMessages().clear();
        SendStashName(hero, 26, c.name);
        ASSERT_EQ(world::SentMessages().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(world::SentMessages()[0].text, c.name ? c.name : "");
        }
    }
}

TEST_F(CommandsTest, EachCodeOfTheTableIsTheStashsAndEveryOtherIsTheGames)
{
    UnitAny* hero = Loaded("Hero");
    for (DWORD code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // The answer 1 claims the word for the stash and 0 leaves it to the game. Code 35 is a gap
        // inside the range, so a plain range test in the handler would take a word from the game.
        const bool stash = code >= 25 && code <= 51 && code != 35;
        for (DWORD argument : {0u, 0x41u, 0xFFu})
            EXPECT_EQ(HandleStashCommand(hero, code | argument << 8), stash ? 1u : 0u);
    }
    // The words' upper half is no part of the command.
    EXPECT_EQ(HandleStashCommand(hero, 0xFFFF0000u | 35), 0u);
    EXPECT_EQ(HandleStashCommand(hero, 0xFFFF0000u | 27), 1u);
}

TEST_F(CommandsTest, TheTablesActions)
{
    const struct {
        BYTE code;
        DWORD from, to;        // current page before and after (personal row of 12 pages)
        DWORD flags;           // the current page's flags after
        DWORD pages = 12;      // personal pages after
    } cases[] = {
        {25, 5, 4, 0}, {26, 5, 6, 0}, {27, 5, 0, 0}, {28, 5, 0, StashShared}, {29, 5, 0, 0}, {30, 5, 9, 0},
        {31, 5, 0, 0}, {33, 5, 0, 0}, {34, 5, 99, 0, 100}, {36, 5, 5, 0}, {37, 5, 5, 0}, {42, 5, 5, StashIndex},
        {43, 5, 5, StashIndex | StashMainIndex}, {44, 5, 5, 0}, {45, 5, 6, 0, 13}, {46, 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        world::Reset();
        UnitAny* hero = Loaded("Hero");
        GrowRow(hero, 12);
        GoToStash(hero, FindStash(hero, 0, c.from));
        EXPECT_EQ(Send(hero, c.code), 1u);
        EXPECT_EQ(CurrentId(hero), c.to);
        EXPECT_EQ(Current(hero)->flags, c.flags);
        EXPECT_EQ(RowSize(hero, 0), c.pages);
    }
}

// The same commands on the shared row, far past the personal row's cap of 300 pages: the numbering, the
// index steps, the flags, insert and delete behave as on the personal row.
TEST_F(CommandsTest, TheTablesActionsOnASharedRowPastThreeHundredPages)
{
    const struct {
        BYTE code;
        DWORD to;           // current page after, from page 425 of a shared row of 450 pages
        DWORD flags;        // the current page's flags after, besides StashShared
        DWORD pages = 450;  // shared pages after
    } cases[] = {
        {25, 424, 0}, {26, 426, 0}, {29, 419, 0}, {30, 429, 0}, {31, 0, 0}, {33, 399, 0}, {34, 499, 0, 500},
        {42, 425, StashIndex}, {43, 425, StashIndex | StashMainIndex}, {44, 425, 0}, {45, 426, 0, 451}, {46, 425, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        world::Reset();
        UnitAny* hero = Loaded("Hero");
        SharedRowAt(hero, 450, 425);
        EXPECT_EQ(Send(hero, c.code), 1u);
        EXPECT_EQ(CurrentId(hero), c.to);
        EXPECT_EQ(Current(hero)->flags, StashShared | c.flags);
        EXPECT_EQ(RowSize(hero, 1), c.pages);
        EXPECT_EQ(RowSize(hero, 0), 1u);
    }

    // A name, a swap within the row past its 300th page and one with the personal row.
    world::Reset();
    UnitAny* hero = Loaded("Hero");
    SharedRowAt(hero, 450, 425);
    SendText(hero, 41, "Lejos");
    EXPECT_EQ(Send(hero, 41, 0), 1u);
    EXPECT_STREQ(Current(hero)->name, "Lejos");
    Give(hero, 7);
    EXPECT_EQ(Send(hero, 49, 0x02), 1u);
    EXPECT_EQ(Send(hero, 50, 0x58), 1u);  // page 0x258, 600: the row grows to it
    EXPECT_EQ(RowSize(hero, 1), 601u);
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 1, 600)), std::vector<std::uint32_t>{7});
    EXPECT_EQ(CurrentId(hero), 425u);
    ASSERT_FALSE(world::SentMessages().empty());
    EXPECT_EQ(world::SentMessages().back().w18, 600u);
    EXPECT_EQ(world::SentMessages().back().w1C, StashShared | StashSwapped);
    Give(hero, 8);
    EXPECT_EQ(Send(hero, 51, 3), 1u);
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 3)), std::vector<std::uint32_t>{8});
    EXPECT_EQ(RowSize(hero, 0), 4u);
}

TEST_F(CommandsTest, LastNonEmptyPageAndSaveGame)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, 6);
    GoToStash(hero, FindStash(hero, 0, 3));
    Give(hero, 9);
    // Leaving page 3 first proves that code 32 finds the page by its item and does not merely stay
    // where it was.
    FirstPage(hero);
    EXPECT_EQ(Send(hero, 32), 1u);
    EXPECT_EQ(CurrentId(hero), 3u);

    ClearInProcessRecords();
    EXPECT_EQ(Send(hero, 36), 1u);
    auto saves = InProcessRecords().callsTo("D2Game::D2SaveGame");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].arg(0), reinterpret_cast<std::uintptr_t>(CharGame(hero)));
}

TEST_F(CommandsTest, APageNameIsSentOneCharacterACommandAndKeptTo15)
{
    UnitAny* hero = Loaded("Hero");
    SendText(hero, 41, "Gema");
    EXPECT_EQ(Current(hero)->name, nullptr) << "nothing before the closing 0";
    EXPECT_EQ(Send(hero, 41, 0), 1u);
    EXPECT_STREQ(Current(hero)->name, "Gema");
    EXPECT_EQ(HalfSentCommandsInUse(), 0u);

    SendText(hero, 41, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // past the buffer: dropped until the closing 0
    Send(hero, 41, 0);
    EXPECT_STREQ(Current(hero)->name, "ABCDEFGHIJKLMNO");
    SendText(hero, 41, "xy");  // a new text starts from an empty buffer
    Send(hero, 41, 0);
    EXPECT_STREQ(Current(hero)->name, "xy");
    Send(hero, 41, 0);  // an empty text clears the name
    EXPECT_EQ(Current(hero)->name, nullptr);
}

TEST_F(CommandsTest, TextsAndPageNumbersAreKeptPerCharacter)
{
    UnitAny* ann = Loaded("Ann");
    UnitAny* bob = Loaded("Bob");
    GrowRow(ann, 8);
    GrowRow(bob, 8);
    SendText(ann, 41, "An");
    SendText(bob, 41, "Bo");
    Send(ann, 49, 1);  // Ann: 0x100 pending
    EXPECT_EQ(HalfSentCommandsInUse(), 2u);
    Send(bob, 41, 0);
    Send(ann, 41, 0);
    EXPECT_STREQ(Current(ann)->name, "An");
    EXPECT_STREQ(Current(bob)->name, "Bo");

    Give(bob, 5);
    Send(bob, 50, 5);  // Bob's own number: 5, not Ann's 0x105
    EXPECT_EQ(SerialsOnPage(bob, FindStash(bob, 0, 5)), std::vector<std::uint32_t>{5});
    EXPECT_EQ(RowSize(bob, 0), 8u);
    Give(ann, 7);
    Send(ann, 50, 5);
    EXPECT_EQ(SerialsOnPage(ann, FindStash(ann, 0, 0x105)), std::vector<std::uint32_t>{7});
    EXPECT_EQ(HalfSentCommandsInUse(), 0u);
}

TEST_F(CommandsTest, AHalfSentCommandDiesWithItsCharacter)
{
    UnitAny* hero = Loaded("Hero");
    SendText(hero, 41, "Ab");
    Send(hero, 49, 1);
    ForgetHalfSentCommandOfPlayerData(RecordField<void*>(hero, 0x14));  // as FreePlayerData does with its record
    EXPECT_EQ(HalfSentCommandsInUse(), 0u);
    Send(hero, 41, 0);
    EXPECT_EQ(Current(hero)->name, nullptr);

    // Another unit at the same address (another id) starts afresh.
    SendText(hero, 41, "Cd");
    const DWORD otherId = RecordField<DWORD>(hero, 0x0C) + 1;
    std::memcpy(reinterpret_cast<BYTE*>(hero) + 0x0C, &otherId, sizeof otherId);
    SendText(hero, 41, "Ef");
    Send(hero, 41, 0);
    EXPECT_STREQ(Current(hero)->name, "Ef");
}

// Each peer has its own lines a second: one character asking again and again spends its own, another's
// refusal in the same second is still logged, and the first one's next line counts what it left out.
TEST_F(CommandsTest, RefusalsAreLoggedAFewLinesASecondPerPeer)
{
    // The load log is the working folder's: a folder of this test's own, so no other program writes there.
    char previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    CreateDirectoryA("refusal-log-test", nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA("refusal-log-test"));
    DeleteFileA("patchload_wr.log");
    const int flooding = 0, other = 0;
    const unsigned earlier = StashRefusalCount();
    standin_set_tick(0x7C000000);
    for (unsigned i = 0; i < 250; ++i)  // past the 200 lines a whole process once had
        LogStashRefusal(&flooding, "stash test refusal A %u", i);
    LogStashRefusal(&other, "stash test refusal B");
    standin_set_tick(0x7C000000 + 1000);
    LogStashRefusal(&flooding, "stash test refusal A again");
    standin_release_tick();
    unsigned fromA = 0, fromB = 0, counted = 0;
    {
        std::ifstream log("patchload_wr.log", std::ios::binary);
        std::string line;
        while (std::getline(log, line)) {
            fromA += line.find("stash test refusal A") != std::string::npos;
            fromB += line.find("stash test refusal B") != std::string::npos;
            counted += line.find("refusal A again (240 lines of the same peer left out before)") != std::string::npos;
        }
    }
    DeleteFileA("patchload_wr.log");
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(fromA, StashRefusalLinesPerSecond + 1);
    EXPECT_EQ(fromB, 1u);
    EXPECT_EQ(counted, 1u);
    EXPECT_EQ(StashRefusalCount(), earlier + 252);
}

TEST_F(CommandsTest, ASwapByNumberReachesPosition261EvenOnThePersonalRow)
{
    UnitAny* hero = Loaded("Hero");
    Give(hero, 3);
    EXPECT_EQ(HandleStashCommand(hero, 0x0131), 1u);
    EXPECT_EQ(HandleStashCommand(hero, 0x0532), 1u);
    EXPECT_EQ(RowSize(hero, 0), 262u);
    EXPECT_EQ(CurrentId(hero), 0u);
    EXPECT_EQ(SerialsOnPage(hero, FindStash(hero, 0, 261)), std::vector<std::uint32_t>{3});
    ASSERT_EQ(world::SentMessages().size(), 1u);
    EXPECT_EQ(world::SentMessages()[0].w18, 261u);
    EXPECT_EQ(world::SentMessages()[0].w1C, StashSwapped);

    // Four bytes, high first; 51 swaps with the other row.
    HandleStashCommand(hero, 0x002F);
    HandleStashCommand(hero, 0x0030);
    HandleStashCommand(hero, 0x0031);
    HandleStashCommand(hero, 0x0233);
    EXPECT_EQ(RowSize(hero, 1), 3u);
}

TEST_F(CommandsTest, NothingPassesTheSharedRowsPageCap)
{
    const DWORD cap = SharedPagesPerRowCap;
    ASSERT_EQ(cap, 0x0E03E4u);
    const struct {
        const char* what;
        DWORD rowSize, at;
        std::vector<DWORD> words;
        bool refused;
        DWORD currentAfter;
    } cases[] = {
        {"next page at the last page", cap, cap - 1, {26}, true, cap - 1},
        {"next page before it", cap, cap - 2, {26}, false, cap - 1},
        {"insert", cap, 10, {45}, true, 10},
        {"insert below the cap", cap - 1, 10, {45}, false, 11},
        {"next index at the last page", cap, cap - 1, {30}, true, cap - 1},
        {"next index in the last ten", cap, cap - 6, {30}, false, cap - 1},
        {"next index that adds pages up to it", cap - 3, cap - 4, {30}, false, cap - 1},
        {"next main index at the last page", cap, cap - 1, {34}, true, cap - 1},
        {"next main index within it", cap - 50, 10, {34}, false, 99},
        {"swap with the page past the last", 10, 0, {0x0E30, 0x0331, 0xE432}, true, 0},    // 0x0E03E4
        {"swap with the last page there may be", 10, 0, {0x0E30, 0x0331, 0xE332}, false, 0},
        {"swap with a far number", 10, 0, {0xFF2F, 0xFF30, 0xFF31, 0xFF32}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world::Reset();
        ForgetAllHalfSentCommands();
        UnitAny* hero = Loaded("Hero");
        SharedRowAt(hero, c.rowSize, c.at);
        const DWORD sizeBefore = RowSize(hero, 1);
        const unsigned refusals = StashRefusalCount();
        for (DWORD word : c.words)
            EXPECT_EQ(HandleStashCommand(hero, word), 1u);
        EXPECT_EQ(StashRefusalCount() - refusals, c.refused ? 1u : 0u);
        EXPECT_LE(RowSize(hero, 1), cap);
        EXPECT_EQ(CurrentId(hero), c.currentAfter);
        if (c.refused) {
            EXPECT_EQ(RowSize(hero, 1), sizeBefore);
            EXPECT_TRUE(world::SentMessages().empty());
        }
    }
}

TEST_F(CommandsTest, NewStashRefusesAPagePastTheCap)
{
    UnitAny* hero = Loaded("Hero");
    GrowRow(hero, StashPagesPerRowCap);
    // The refusal count runs through the whole process, so it is read just before the call and
    // compared as a difference.
    const unsigned refusals = StashRefusalCount();
    EXPECT_EQ(NewStash(hero, 0), nullptr);
    EXPECT_EQ(RowSize(hero, 0), StashPagesPerRowCap);
    EXPECT_EQ(StashRefusalCount() - refusals, 1u);
    EXPECT_NE(NewStash(hero, 1), nullptr) << "the other row has its own cap";
}

TEST_F(CommandsTest, RenamingTheCharacterChangesNothing)
{
    UnitAny* hero = Loaded("Hero");
    const unsigned refusals = StashRefusalCount();
    SendText(hero, 40, "Bob");
    EXPECT_EQ(Send(hero, 40, 0), 1u);
    EXPECT_STREQ(CharName(hero), "Hero");
    EXPECT_EQ(Current(hero)->name, nullptr);
    EXPECT_EQ(StashRefusalCount() - refusals, 1u) << "logged once, at the end of the text";
    EXPECT_TRUE(world::SentMessages().empty());
}

TEST_F(CommandsTest, WithoutTheStashHooksEveryWordIsTheGames)
{
    UnitAny* hero = Loaded("Hero");
    SetMultiPageStashInstalled(false);
    for (DWORD word : {0x001Au, 0x0131u, 0x0029u, 0x0024u})
        EXPECT_EQ(HandleStashCommand(hero, word), 0u);
    EXPECT_EQ(CurrentId(hero), 0u);
    EXPECT_EQ(HalfSentCommandsInUse(), 0u);
}

TEST_F(CommandsTest, WithoutPagesOrPlayerDataACommandIsTheStashsAndDoesNothing)
{
    UnitAny* unloaded = world::NewCharacter("Nadie");  // no extended data decoded: no current page
    UnitAny* hireling = world::NewHireling(Loaded("Hero"));
    for (UnitAny* unit : {unloaded, hireling, static_cast<UnitAny*>(nullptr)}) {
        for (DWORD code = 25; code <= 51; ++code) {
            if (code == 35)
                continue;
            SCOPED_TRACE(code);
            EXPECT_EQ(HandleStashCommand(unit, code | 0x4100), 1u);
            EXPECT_EQ(HandleStashCommand(unit, code), 1u);
        }
    }
    EXPECT_EQ(Data(unloaded)->selfStash, nullptr);
    EXPECT_EQ(Data(unloaded)->sharedStash, nullptr);
    EXPECT_EQ(HalfSentCommandsInUse(), 0u);
    EXPECT_TRUE(world::SentMessages().empty());
}

// Saves a client asks for: one per client every five seconds, and all clients' together never more than a
// fifth of the server's time; those asked for too soon are answered as done. The tick count wraps.
TEST(SaveCommandPace, OnePerClientEveryIntervalAndAFifthOfTheServersTime)
{
    ForgetSaveCommandPaces();
    const int first = 1, second = 2, third = 3;
    struct Step {
        const void* client;
        DWORD now;
        bool allowed;
        DWORD took;  // how long the save ran, when allowed
    } steps[] = {
        {&first, 1000, true, 10},   {&first, 1500, false, 0},   {&second, 1020, false, 0},  // 4 x 10 ms after
        {&second, 1060, true, 300}, {&third, 2000, false, 0},   {&third, 2560, true, 0},    // 4 x 300 ms after
        {&first, 5999, false, 0},   {&first, 6000, true, 0},    {&first, 10999, false, 0},  {&first, 11000, true, 0},
        {&second, 0xFFFFF000u, true, 0}, {&second, 0x00000100u, false, 0},  // 4352 ms later, across the wrap
        {&second, 0x00000388u, true, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(SaveCommandAllowed(step.client, step.now), step.allowed) << step.now;
        if (step.allowed)
            SaveCommandRan(step.client, step.now, step.now + step.took);
    }
    ForgetSaveCommandPaces();
}

int SavesAsked = 0;
void __fastcall CountSave(GameStruct*) { ++SavesAsked; }

TEST_F(CommandsTest, AClientSendingSaveInALoopSavesOnce)
{
    UnitAny* hero = Loaded("Hero");
    const auto save = D2Game::D2SaveGame;
    D2Game::D2SaveGame = CountSave;
    SavesAsked = 0;
    for (int k = 0; k < 1000; ++k)
        EXPECT_EQ(Send(hero, 36), 1u) << "answered as done";
    D2Game::D2SaveGame = save;
    EXPECT_EQ(SavesAsked, 1);
}

}  // namespace
