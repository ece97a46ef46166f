// A build whose players server is set (to an address where nothing listens): the page buttons' gate
// consults the build's one list, which reads as not loaded until its one attempt has failed and then
// stays empty; the failure is one error line, and nothing tries again.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <sstream>
#include <string>

#include "dormant/players_list.h"
#include "draw/sprite_assets.h"
#include "host/modules.h"
#include "records.h"
#include "stash/stash_interface.h"
#include "standin.h"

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

// After the test above, the list is there and empty: a character not on it sees no buttons, tooltip or
// label; a press on a button's square still plays the sound and is taken, but nothing is pressed or sent.
TEST(PlayersAddressBuild, ACharacterNotOnTheListHasNoButtons)
{
    D2Client::Init();
    D2Win::Init();
    D2Gfx::Init();
    D2Cmp::Init();
    Storm::Init();
    standin_reset_world();
    standin_set_screen(800, 600);
    *D2Client::ptWindowStartX = 400;
    *D2Client::ptNegWindowStartY = 0;
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_player_name(player, "Ann");
    standin_set_player(player);
    *D2Client::ptMouseX = 370;
    *D2Client::ptMouseY = 300;
    StashButtonsAsset.Load();
    ClearInProcessRecords();

    DrawStashButtons();
    BYTE message[0x40] = {};
    message[0x0C] = 110;  // x 370, y 300: the next-page button
    message[0x0D] = 1;
    message[0x0E] = 44;
    message[0x0F] = 1;
    EXPECT_EQ(StashButtonDown(reinterpret_cast<sWinMessage*>(message)), 1u);
    EXPECT_EQ(PressedButtons, 0u);
    EXPECT_EQ(StashButtonUp(reinterpret_cast<sWinMessage*>(message)), 1u);
    const Records records = InProcessRecords();
    EXPECT_TRUE(records.callsTo("D2Gfx::D2DrawImage").empty());
    EXPECT_TRUE(records.callsTo("D2Win::D2PrintPopup").empty());
    EXPECT_TRUE(records.callsTo("D2Win::D2PrintString").empty());
    EXPECT_EQ(records.callsTo("D2Client::D2LoadBuySelBtn").size(), 1u);
    EXPECT_EQ(records.callsTo("D2Client::VD2PlaySound").size(), 1u);
    for (const NetMessage& m : records.messages) EXPECT_NE(m.direction, "to_server");
    StashButtonsAsset.Release();
    standin_reset_world();
}

}  // namespace
