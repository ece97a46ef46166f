// A build whose players server is set (to an address where nothing listens): the page buttons' gate
// consults the build's one list, which reads as not loaded until its one attempt has failed and then
// stays empty; the failure is one error line, and nothing tries again.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <sstream>
#include <string>

#include "dormant/players_list.h"

namespace {

TEST(PlayersAddressBuild, UnreachableServerGivesOneErrorLineAndNoButtonsForAnyone)
{
    ASSERT_STREQ(PlayersListServer, "http://127.0.0.1:1");
    std::ostringstream errors;
    std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());

    EXPECT_FALSE(IsDownloadedPlayer("Ann"));
    for (int i = 0; i < 3000 && GetDownloadedPlayers() == nullptr; ++i) Sleep(10);
    const PlayerNames* names = GetDownloadedPlayers();
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->empty());
    for (const char* name : {"Ann", "Bob", ""}) EXPECT_FALSE(IsDownloadedPlayer(name)) << name;
    Sleep(200);
    std::cerr.rdbuf(saved);
    EXPECT_EQ(errors.str(), "Error al conectar con la URL.\n");
}

}  // namespace
