#include "poked_sites.h"

#include <gtest/gtest.h>

#include "game_folder.h"

void ExpectEachPokeFailsItsCheck(const char* folder, const std::vector<std::string>& world,
                                 std::span<const PokedSite> cases)
{
    for (const PokedSite& c : cases) {
        SCOPED_TRACE(c.check);
        std::vector<std::string> commands = world;
        commands.insert(commands.end(), {"--no-plugin", "--poke", c.module, c.offset, c.poke, "--run"});
        commands.insert(commands.end(), c.run.begin(), c.run.end());
        GameRun run = RunGameIn(folder, commands);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.verdicts.size(), 1u);
        EXPECT_EQ(run.verdicts[0].check, c.check);
        EXPECT_FALSE(run.verdicts[0].ok);
        EXPECT_TRUE(run.verdicts[0].markers);
        EXPECT_NE(run.verdicts[0].detail.find(c.detail), std::string::npos) << run.verdicts[0].detail;
    }
}
