/*
 * Starts the game once for each case, with the world's commands first, then the poke and the
 * routine, and reads the verdicts back. A run with a non-zero exit code leaves the loop at once,
 * so the cases after it are not tried.
 */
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
        // Only the poked site's check fails; a check around it (a caller's) still passes.
        std::size_t failed = 0;
        // A poke that loses nothing leaves no failed verdict, so the count below catches it.
        for (const Verdict& v : run.verdicts) {
            EXPECT_TRUE(v.markers) << v.check;
            if (v.ok) continue;
            ++failed;
            EXPECT_EQ(v.check, c.check);
            EXPECT_NE(v.detail.find(c.detail), std::string::npos) << v.detail;
        }
        EXPECT_EQ(failed, 1u);
    }
}
