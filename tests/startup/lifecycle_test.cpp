// The plug-in's start-up and shutdown in Game.exe: what the start-up report shows, D2Gdi without
// D2Glide, a thread started after start-up, and the plug-in's unload.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_runs.h"

namespace {

// Each test here runs Game.exe once with a list of commands, in a folder of its own, and checks
// what the run leaves behind. The exit code is asserted first, because output lines and changes
// mean little after a failed run. Printed lines are then matched by prefix, while run.changes is
// reduced to a set of sites and compared with AllSites(). The two tables hold the same thirteen
// modules in the same order, once by binding name and once by file name, and differ in more than
// the ending: D2Gfx is D2gfx.dll.
const char* const kAlwaysBound[] = {"D2Client", "D2Game", "D2Common", "D2Lang", "D2Gfx", "D2Net", "D2Win",
                                    "Fog", "D2Cmp", "Storm", "D2Launch", "D2DDraw", "D2Direct3D"};
const char* const kAlwaysBoundFiles[] = {"D2Client.dll", "D2Game.dll", "D2Common.dll", "D2Lang.dll", "D2gfx.dll",
                                         "D2Net.dll", "D2Win.dll", "Fog.dll", "D2Cmp.dll", "Storm.dll",
                                         "D2Launch.dll", "D2DDraw.dll", "D2Direct3D.dll"};

// The lines of each start-up report in the output, one block a report.
std::vector<std::vector<std::string>> Reports(const GameRun& run)
{
    // The heading opens a block and is left out of it; the "changed sites: " total closes the
    // block and is kept as its last line. Lines between two reports, such as "thread joined",
    // therefore never reach a block.
    std::vector<std::vector<std::string>> reports;
    bool in = false;
    for (const std::string& line : Lines(run)) {
        if (line == "Velmora start-up report") {
            reports.emplace_back();
            in = true;
            continue;
        }
        if (!in) continue;
        reports.back().push_back(line);
        if (line.rfind("changed sites: ", 0) == 0) in = false;
    }
    return reports;
}

// The text of report lines after their first word.
std::vector<std::string> WithoutFirstWord(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    // A line without a space is kept whole, since npos + 1 wraps to 0.
    for (const std::string& l : lines) out.push_back(l.substr(l.find(' ') + 1));
    return out;
}

TEST(StartupReport, BindsThirteenModulesOpensTheirCodeAndChangesFourteenSites)
{
    GameRun run = RunGameIn("startup_report", {"--startup-report"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());

    std::vector<std::string> bound = LinesStartingWith(run, "bound ");
    // Sixteen lines are the thirteen bound modules plus three that are reported as not bound.
    EXPECT_EQ(bound.size(), 16u) << run.output;
    for (const char* binding : kAlwaysBound) EXPECT_NE(BoundAt(run, binding), 0u) << binding << "\n" << run.output;
    for (const char* binding : {"D2Gdi", "D2Glide", "TDAgg3"})
        EXPECT_TRUE(run.printed(std::string("bound ") + binding + ": not bound")) << binding;

    std::vector<std::string> code = LinesStartingWith(run, "code ");
    EXPECT_EQ(code.size(), 13u) << run.output;
    for (const char* file : kAlwaysBoundFiles) {
        // The " at " after the file name makes the prefix match that whole name. The iterator is
        // asserted before it is dereferenced, as a missing line gives end().
        auto line = std::find_if(code.begin(), code.end(),
                                 [&](const std::string& l) { return l.rfind(std::string("code ") + file + " at ", 0) == 0; });
        ASSERT_NE(line, code.end()) << file;
        EXPECT_TRUE(Writable(*line)) << *line;
    }

    // The D keeps the closing "changed sites: 14" line out of the count, so this counts site lines
    // and the next check reads the printed total.
    EXPECT_EQ(LinesStartingWith(run, "changed D").size(), 14u) << run.output;
    EXPECT_TRUE(run.printed("changed sites: 14")) << run.output;
    EXPECT_EQ(SitesOf(run.changes), AllSites());
}

TEST(StartupWithGdi, D2GdiIsBoundOpenedAndRestoredAndD2GlideNeverTouched)
{
    GameRun run = RunGameIn("startup_gdi", {"--load", "D2Gdi.dll", "--startup-report", "--unload"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_NE(BoundAt(run, "D2Gdi"), 0u) << run.output;
    EXPECT_TRUE(run.printed("bound D2Glide: not bound")) << run.output;

    std::vector<std::string> opened = LinesStartingWith(run, "code D2Gdi.dll at ");
    ASSERT_EQ(opened.size(), 1u) << run.output;
    EXPECT_TRUE(Writable(opened[0])) << opened[0];
    std::vector<std::string> restored = LinesStartingWith(run, "after-unload code D2Gdi.dll at ");
    ASSERT_EQ(restored.size(), 1u) << run.output;
    // The last ": " starts the protection, so the comparison covers the whole rest of the line and
    // extra text after it would fail.
    EXPECT_EQ(restored[0].substr(restored[0].rfind(": ")), ": PAGE_EXECUTE_READ");

    // D2Glide.dll is never loaded: no line names the file.
    EXPECT_EQ(run.output.find("D2Glide.dll"), std::string::npos) << run.output;
}

TEST(StartupThread, AThreadAfterStartUpChangesNoCodeAndLeavesTheBindings)
{
    GameRun run = RunGameIn("startup_thread", {"--startup-report", "--thread", "--startup-report"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("thread joined")) << run.output;
    EXPECT_TRUE(run.boxes.empty());
    std::vector<std::vector<std::string>> reports = Reports(run);
    // Both blocks must exist before they are indexed below.
    ASSERT_EQ(reports.size(), 2u) << run.output;
    EXPECT_EQ(reports[1], reports[0]);  // bindings, protections and every changed byte alike
    EXPECT_EQ(SitesOf(run.changes), AllSites());
}

TEST(StartupUnload, EveryCodeSectionIsExecuteReadAgainAndEveryChangeStays)
{
    GameRun run = RunGameIn("startup_unload", {"--report-changes", "--unload"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.printed("plugin unloaded: yes")) << run.output;
    EXPECT_TRUE(run.boxes.empty());

    std::vector<std::string> restored = LinesStartingWith(run, "after-unload code ");
    EXPECT_EQ(restored.size(), 13u) << run.output;
    for (const char* file : kAlwaysBoundFiles) {
        auto line = std::find_if(restored.begin(), restored.end(), [&](const std::string& l) {
            return l.rfind(std::string("after-unload code ") + file + " at ", 0) == 0;
        });
        ASSERT_NE(line, restored.end()) << file << "\n" << run.output;
        EXPECT_EQ(line->substr(line->rfind(": ")), ": PAGE_EXECUTE_READ") << *line;
    }

    // Dropping the first word makes "changed" and "kept" lines comparable: "changed sites: 14" and
    // "kept sites: 14" both become "sites: 14". The vectors must also agree in order, so a site
    // that was lost, added or moved in the list fails.
    std::vector<std::string> before = WithoutFirstWord(LinesStartingWith(run, "changed "));
    std::vector<std::string> after = WithoutFirstWord(LinesStartingWith(run, "kept "));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(run.printed("kept sites: 14")) << run.output;
    EXPECT_EQ(SitesOf(run.changes), AllSites());
}

}  // namespace
