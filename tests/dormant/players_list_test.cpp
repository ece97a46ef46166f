// The players list fetched from a real HTTP server on 127.0.0.1 (players_server.py, which starts this
// program and stops the server after it), through the platform's internet client.
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "dormant/players_list.h"
#include "host/d2client.h"
#include "standin.h"

namespace {

std::string ServerAt(const std::string& resourceSet)
{
    const char* where = std::getenv("VELMORA_TEST_HTTP");
    return where != nullptr ? "http://" + std::string(where) + "/" + resourceSet : std::string();
}

PlayersListSource SourceAt(const std::string& resourceSet, DWORD receiveTimeoutMs = PlayersReceiveTimeoutMs)
{
    return {ServerAt(resourceSet), PlayersConnectTimeoutMs, receiveTimeoutMs};
}

// A plain GET through the internet client, for the server's own counters and switches.
std::string Fetch(const std::string& url)
{
    HINTERNET session = InternetOpenA("test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET file = InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    std::string body;
    char buffer[256];
    DWORD got = 0;
    while (file != nullptr && InternetReadFile(file, buffer, sizeof buffer, &got) && got != 0) {
        body.append(buffer, got);
    }
    if (file != nullptr) InternetCloseHandle(file);
    InternetCloseHandle(session);
    return body;
}

int Requests(const std::string& resourceSet)
{
    const char* where = std::getenv("VELMORA_TEST_HTTP");
    return std::atoi(Fetch("http://" + std::string(where) + "/count/" + resourceSet).c_str());
}

// Waits, without asking again, until the one attempt has finished (at most 30 s).
const PlayerNames* WaitLoaded(DownloadedPlayers& list)
{
    for (int i = 0; i < 3000 && list.names.load() == nullptr; ++i) Sleep(10);
    return list.names.load();
}

// What the download writes to the standard error stream while a test runs.
class PlayersListTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("VELMORA_TEST_HTTP"), nullptr) << "run through players_server.py";
        saved_ = std::cerr.rdbuf(errors_.rdbuf());
    }
    void TearDown() override { std::cerr.rdbuf(saved_); }
    std::string Errors() const { return errors_.str(); }

private:
    std::ostringstream errors_;
    std::streambuf* saved_ = nullptr;
};

TEST_F(PlayersListTest, AnnBobBodyWithCrLfAndTrailingSpaceGivesThreeNamesFromOneRequest)
{
    DownloadedPlayers list(SourceAt("annbob"));
    GetDownloadedPlayers(list);
    const PlayerNames* names = WaitLoaded(list);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, (PlayerNames{"", "Ann", "Bob"}));
    EXPECT_TRUE(IsListedPlayer(list, "Bob"));
    EXPECT_FALSE(IsListedPlayer(list, "Bob "));
    EXPECT_FALSE(IsListedPlayer(list, "ann"));
    EXPECT_FALSE(IsListedPlayer(list, nullptr));
    EXPECT_EQ(GetDownloadedPlayers(list), names);  // kept, never fetched again
    EXPECT_EQ(Requests("annbob"), 1);
    EXPECT_EQ(Errors(), "");
}

TEST_F(PlayersListTest, BodiesFromTheServer)
{
    PlayerNames large;
    for (int i = 0; i < 3000; ++i) {
        char name[16];
        wsprintfA(name, "Player%04d", i);
        large.insert(name);
    }
    const struct {
        const char* resourceSet;
        PlayerNames expected;
    } cases[] = {
        {"spaces", {"  Cid", "Dee"}},  // leading blanks stay and must match
        {"large", large},              // a body of many reads
    };
    for (const auto& c : cases) {
        DownloadedPlayers list(SourceAt(c.resourceSet));
        GetDownloadedPlayers(list);
        const PlayerNames* names = WaitLoaded(list);
        ASSERT_NE(names, nullptr) << c.resourceSet;
        EXPECT_EQ(*names, c.expected) << c.resourceSet;
    }
    EXPECT_EQ(Errors(), "");
}

// A body past the limit is cut there, at its last whole line: the names of the first MiB, the rest never
// read.
TEST_F(PlayersListTest, ABodyPastTheLimitIsCutThere)
{
    DownloadedPlayers list(SourceAt("huge"));
    GetDownloadedPlayers(list);
    const PlayerNames* names = WaitLoaded(list);
    ASSERT_NE(names, nullptr);
    const std::size_t whole = PlayersBodyLimit / 13;  // complete lines in the first MiB
    EXPECT_EQ(names->size(), whole);
    for (const std::string& name : *names) ASSERT_EQ(name.size(), 11u) << "a line cut short: " << name;
    EXPECT_TRUE(names->count("Name0000000"));
    EXPECT_TRUE(names->count("Name0080000"));
    EXPECT_FALSE(names->count("Name0199999"));
    EXPECT_EQ(Errors(), "");
}

// An unreachable server and an error page: one error line at the one attempt, an empty list, and no
// request again however often the list is asked.
TEST_F(PlayersListTest, FailuresGiveOneErrorLineAndAnEmptyListForGood)
{
    for (const std::string& server : {std::string("http://127.0.0.1:1"), ServerAt("missing")}) {
        const std::size_t before = Errors().size();
        DownloadedPlayers list({server, PlayersConnectTimeoutMs, PlayersReceiveTimeoutMs});
        EXPECT_FALSE(IsListedPlayer(list, "Ann"));
        const PlayerNames* names = WaitLoaded(list);
        ASSERT_NE(names, nullptr) << server;
        EXPECT_TRUE(names->empty()) << server;
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(IsListedPlayer(list, "Ann"));
        Sleep(200);
        EXPECT_EQ(Errors().substr(before), "Error al conectar con la URL.\n") << server;
    }
    EXPECT_EQ(Requests("missing"), 1);
}

// The server holds its answer: every lookup meanwhile returns at once and reads the list as not loaded;
// the list arrives once the server answers.
TEST_F(PlayersListTest, SlowServerLeavesTheListNotLoadedWithoutBlockingTheCaller)
{
    DownloadedPlayers list(SourceAt("slow"));
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(IsListedPlayer(list, "Ann"));
        EXPECT_EQ(GetDownloadedPlayers(list), nullptr);
        Sleep(10);
    }
    Fetch(ServerAt("slow") + "/release");
    ASSERT_NE(WaitLoaded(list), nullptr);
    EXPECT_TRUE(IsListedPlayer(list, "Ann"));
    EXPECT_EQ(Requests("slow"), 1);
    EXPECT_EQ(Errors(), "");
}

// A server that never answers: the receive timeout ends the one attempt with an empty list.
TEST_F(PlayersListTest, SilentServerEndsAtTheReceiveTimeout)
{
    DownloadedPlayers list(SourceAt("hang", 1000));
    EXPECT_FALSE(IsListedPlayer(list, "Ann"));
    const PlayerNames* names = WaitLoaded(list);
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->empty());
    EXPECT_EQ(Errors(), "Error al conectar con la URL.\n");
}

// Hostile servers: a redirect to itself is not followed; a body dripping a byte at a time, one that
// announces more than it sends and one that closes early all end at the download's deadline or at the
// close, and the line cut short is no name.
TEST_F(PlayersListTest, HostileServersEndInTimeAndACutLineIsNoName)
{
    const struct {
        const char* resourceSet;
        PlayerNames expected;
        const char* errors;
    } cases[] = {
        {"drip", {"Ann"}, ""},
        {"lying", {"Ann", "Bob"}, ""},
        {"early", {"Ann", "Bob"}, ""},
        {"redirect", {}, "Error al conectar con la URL.\n"},
    };
    constexpr DWORD deadlineMs = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resourceSet);
        const std::size_t before = Errors().size();
        PlayersListSource source = SourceAt(c.resourceSet, 1000);
        source.deadlineMs = deadlineMs;
        DownloadedPlayers list(source);
        const DWORD start = GetTickCount();
        GetDownloadedPlayers(list);
        const PlayerNames* names = WaitLoaded(list);
        const DWORD took = GetTickCount() - start;
        EXPECT_NE(names, nullptr);
        if (names != nullptr) {
            EXPECT_EQ(*names, c.expected);
        }
        EXPECT_LT(took, 5 * deadlineMs) << "the deadline holds for the whole download";
        EXPECT_EQ(Errors().substr(before), c.errors);
    }
    EXPECT_EQ(Requests("redirect"), 1) << "no redirect followed";
}

TEST(PlayersText, TrimmingRules)
{
    const struct {
        const char* body;
        PlayerNames expected;
    } cases[] = {
        {"", {}},
        {"Ann", {"Ann"}},                      // a last line without its line feed
        {"Ann \t\r\r\n\t Bob\n", {"Ann", "\t Bob"}},
        {" \r\n\t\n", {""}},                   // blank lines give the empty name once
        {"Ann\nAnn\r\nAnn  \n", {"Ann"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePlayersText(c.body), c.expected) << c.body;
    }
}

// The default build names no server: no list to consult, every character may use the buttons, and
// nothing is fetched.
TEST(PlayersListDefaultBuild, EveryCharacterIsEnabled)
{
    if (PlayersListServer[0] != '\0') GTEST_SKIP() << "built with a players server";
    EXPECT_TRUE(IsDownloadedPlayer("Ann"));
    EXPECT_TRUE(IsDownloadedPlayer("anyone"));
}

class LocalPlayersFile : public testing::Test {
protected:
    static void SetUpTestSuite() { D2Client::Init(); }
    void SetUp() override { standin_reset_world(); }
    void TearDown() override
    {
        DeleteFileA("players.txt");
        standin_reset_world();
    }
    static void AddPlayer(const char* name)
    {
        void* unit = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
        char* data = *reinterpret_cast<char**>(static_cast<BYTE*>(unit) + 0x14);
        lstrcpynA(data, name, 16);
        standin_set_player(unit);
    }
};

TEST_F(LocalPlayersFile, LinesAreTakenUntrimmed)
{
    std::ofstream("players.txt", std::ios::binary) << "Ann \r\nBob\r\nCid";
    const struct {
        const char* name;
        bool enabled;
    } cases[] = {{"Bob", true}, {"Cid", true}, {"Ann", false}, {"Ann ", true}, {"Dee", false}};
    for (const auto& c : cases) {
        standin_reset_world();
        AddPlayer(c.name);
        EXPECT_EQ(IsLocalPlayerEnabled(), c.enabled) << c.name;
    }
}

TEST_F(LocalPlayersFile, NoFileOrNoPlayerIsNotEnabled)
{
    AddPlayer("Bob");
    EXPECT_FALSE(IsLocalPlayerEnabled());  // no file
    std::ofstream("players.txt") << "Bob\n";
    EXPECT_TRUE(IsLocalPlayerEnabled());
    standin_set_player(nullptr);
    EXPECT_FALSE(IsLocalPlayerEnabled());
}

}  // namespace
