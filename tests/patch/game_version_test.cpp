// Game version detection from the stand-in Game.exe beside the test program (file version 1.0.13.60,
// another product version).
#include <gtest/gtest.h>

#include "patch/game_version.h"

TEST(GameVersion, TheFileVersionOfGameExeIsRead)
{
    EXPECT_EQ(GetGameFileVersion(), "1.0.13.60");
}

TEST(GameVersion, A113cGameIsIndexZeroWhateverItsProductVersion)
{
    GameVersion = -1;
    EXPECT_EQ(GetGameVersionIndex(), 0);
    EXPECT_EQ(GameVersion, 0);
    EXPECT_STREQ(GetGameVersionName(), "1.13c");
    GameVersion = -1;
}

TEST(GameVersion, DetectionRunsOnce)
{
    GameVersion = 1;  // a detected 1.13d stays detected: the file is not read again
    EXPECT_EQ(GetGameVersionIndex(), 1);
    EXPECT_STREQ(GetGameVersionName(), "1.13d");
    GameVersion = -1;
}
