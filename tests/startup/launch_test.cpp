// velmora-launch in a stand-in game folder: the plug-in is in before Game.exe's first instruction, the
// game's arguments and exit code pass through, and each failure says so, ends with its own code and
// leaves no game behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "game_runs.h"
#include "process.h"

namespace {

// The --set commands stand before the --run ones, so that the world is set up when the routines
// run, and load_interface stands ahead of draw_control_panel.
const std::vector<std::string> kFrame = {"--set", "screen", "800", "600", "--set", "player", "--set", "stat", "6", "10240",
                                         "--set", "stat", "7", "25600", "--set", "stat", "8", "7000", "--set", "stat", "9", "10000", "--set", "state", "2", "1", "--mark", "frame-1",
                                         "--set", "tick", "64", "--run", "load_interface", "--run", "draw_control_panel",
                                         "--report-changes"};

GameFolderOptions WithLauncher()
{
    GameFolderOptions o;
    o.launcher = true;
    return o;
}

// Binary mode keeps \r\n and 0x1A bytes as they are, which the offsets into module files depend
// on. A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// launcher or game opens it.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Copies through memcpy because header fields and code offsets need not be aligned. There is no
// bounds check: the caller must make sure that at + 4 is within the bytes.
std::uint32_t Dword(const std::string& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void PutDword(std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A module file in the folder with `value` at the module offset rva (found through its section table): a
// fault a real game folder has on disk, there before any code of the process runs.
void ChangeModuleFile(const std::string& file, std::uint32_t rva, std::uint32_t value)
{
    std::string b = Bytes(file);
    const std::uint32_t nt = Dword(b, 0x3C);
    // These two header fields are 16 bits wide; the cast keeps the low half of the dword that was
    // read. They lie behind the 4-byte signature, at offsets 2 and 16 of the file header.
    const std::uint16_t sections = static_cast<std::uint16_t>(Dword(b, nt + 6));
    const std::uint16_t optional = static_cast<std::uint16_t>(Dword(b, nt + 20));
    // The section table follows the signature (4 bytes), the file header (20) and the optional
    // header, whose size varies and so is read from the file.
    const std::size_t table = nt + 24 + optional;
    for (std::uint16_t s = 0; s < sections; ++s) {
        const std::size_t h = table + s * 40u;
        const std::uint32_t va = Dword(b, h + 12), raw = Dword(b, h + 16), at = Dword(b, h + 20);
        // All four bytes must lie in the part of the section that the file holds, not in its
        // zero-filled tail. For a section at va 0x1000 stored at file offset 0x400, rva 0x29295
        // becomes 0x400 + 0x29295 - 0x1000 = 0x28695.
        if (rva >= va && rva + 4 <= va + raw) PutDword(b, at + rva - va, value);
    }
    // When no section holds the rva, the file is written back unchanged and nothing reports it.
    Write(file, b);
}

bool Printed(const GameRun& run, const std::string& prefix) { return !LinesStartingWith(run, prefix).empty(); }

// Runs the same frame twice: without a launcher option, where Velmora.dll must be the default, and
// with --plugin naming the variant. The expected file name and site set change together with the
// build.
TEST(Launcher, ThePluginsStartUpRunsBeforeGameExeAndItsFirstFrameDrawsThroughIt)
{
    struct Case {
        const char* name;
        std::string options;
        std::string file;
        std::set<Site> sites;
    };
    for (const Case& c : {Case{"launch_default", "", "Velmora.dll", AllSites()},
                          Case{"launch_variant", "--plugin VelmoraDormant.dll", kVariantFile, VariantSites()}}) {
        GameFolderOptions o = WithLauncher();
        o.pluginFile = c.file;
        const std::string folder = MakeGameFolder(c.name, o);
        GameRun run = RunLauncher(folder, c.options, kFrame);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // At Game.exe's first instruction every site is already changed.
        EXPECT_TRUE(Printed(run, "plugin " + c.file + " loaded at 0x")) << run.output;
        // The count is 14 for the default build and 20 for the variant. It is taken before the
        // game's code runs, while the set compared next comes from the change report that kFrame
        // asks for at its end.
        EXPECT_TRUE(run.printed("sites changed before Game.exe's code ran: " + std::to_string(c.sites.size()))) << run.output;
        EXPECT_EQ(SitesOf(run.changes), c.sites) << c.name;
        EXPECT_EQ(run.callsTo("D2Gfx::D2DrawVerticalCropImage").size(), 2u) << "both globes drawn by the plug-in";
        // Without this, a run that recorded no verdict would pass the loop below without checking
        // anything.
        EXPECT_FALSE(run.verdicts.empty());
        for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
        EXPECT_TRUE(run.boxes.empty());
    }
}

// The player package's files, stripped of their debug information, are the same programs.
TEST(Launcher, TheStrippedPackageFilesStartTheGameTheSameWay)
{
    const std::string stripped = DirectoryOf(GameBuildDir()) + "\\stripped";
    // The folder is first filled from the ordinary build; the loop then copies the stripped files
    // over two of its files.
    const std::string folder = MakeGameFolder("launch_stripped", WithLauncher());
    for (const char* file : {"Velmora.dll", "velmora-launch.exe"}) {
        const std::string from = stripped + "\\" + file;
        // FALSE lets CopyFileA overwrite the ordinary file already there.
        ASSERT_TRUE(CopyFileA(from.c_str(), (folder + "\\" + file).c_str(), FALSE)) << from;
        // Being under half the size shows that the files really were stripped; otherwise the test
        // could run the ordinary build again and still pass.
        EXPECT_LT(Bytes(from).size(), Bytes(GameBuildDir() + "\\" + file).size() / 2) << file;
    }
    GameRun run = RunLauncher(folder, "", kFrame);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(SitesOf(run.changes), AllSites());
    EXPECT_EQ(run.callsTo("D2Gfx::D2DrawVerticalCropImage").size(), 2u);
    for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
}

// The package's stash edition, stripped as a player gets it, chosen with --plugin: its start-up installs
// the stash (the load and save sites of D2Game, the client's save-image and upload sites), the damage
// capture and the life globe's texts on top of every live site, and draws the same frame; Velmora.dll's
// start-up changes the live sites alone (the test above).
TEST(Launcher, TheStrippedStashEditionChosenWithPluginInstallsTheStash)
{
    const std::string stripped = DirectoryOf(GameBuildDir()) + "\\stripped";
    GameFolderOptions options = WithLauncher();
    options.plugin = false;
    const std::string folder = MakeGameFolder("launch_stripped_stash", options);
    for (const char* file : {"VelmoraStash.dll", "velmora-launch.exe"}) {
        const std::string from = stripped + "\\" + file;
        ASSERT_TRUE(CopyFileA(from.c_str(), (folder + "\\" + file).c_str(), FALSE)) << from;
    }
    std::vector<std::string> commands = {"--plugin", "VelmoraStash.dll"};  // which file Game.exe looks for
    commands.insert(commands.end(), kFrame.begin(), kFrame.end());
    GameRun run = RunLauncher(folder, "--plugin VelmoraStash.dll", commands);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Printed(run, "plugin VelmoraStash.dll loaded at 0x")) << run.output;
    const std::set<Site> changed = SitesOf(run.changes);
    for (const Site& live : AllSites())
        EXPECT_EQ(changed.count(live), 1u) << live.first << "+" << std::hex << live.second;
    const Site stash[] = {
        {"D2Game.dll", 0x5638D},   {"D2Game.dll", 0x56217},   {"D2Game.dll", 0x543B2},   {"D2Game.dll", 0x53BA3},
        {"D2Game.dll", 0x79210},   {"D2Game.dll", 0xCAF39},   {"D2Client.dll", 0x43946}, {"D2Client.dll", 0x1457B},
        {"D2Client.dll", 0x99A55},  // the stash window's buttons
        {"D2Client.dll", 0x276B5},  // the life globe's texts
    };
    for (const Site& site : stash)
        EXPECT_EQ(changed.count(site), 1u) << site.first << "+" << std::hex << site.second << "\n" << run.output;
    EXPECT_EQ(run.callsTo("D2Gfx::D2DrawVerticalCropImage").size(), 2u);
    for (const Verdict& v : run.verdicts) EXPECT_TRUE(v.ok) << v.check << ": " << v.detail;
    EXPECT_TRUE(run.boxes.empty());
}

TEST(Launcher, PassesTheGamesArgumentsOnAsTyped)
{
    const std::string folder = MakeGameFolder("launch_arguments", WithLauncher());
    // Unescaped, this holds a double space after -w, escaped quotes inside a quoted argument, and
    // a path ending in a backslash. Splitting the line and joining it again would easily alter one
    // of them.
    const std::string tail = "-w  -direct --mark \"two \\\"quoted\\\" words\" --mark C:\\Games\\ -txt";
    GameRun run = RunLauncher(folder, "--", {}, tail);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> line = LinesStartingWith(run, "command line: ");
    ASSERT_EQ(line.size(), 1u) << run.output;
    // Only the end of the line is compared, character for character; what precedes the game's
    // arguments is left open. The printed marks below then show that the game also parses them as
    // intended.
    EXPECT_EQ(line[0].substr(line[0].size() - tail.size()), tail);
    EXPECT_TRUE(run.printed("game switch -w"));
    EXPECT_TRUE(run.printed("game switch -txt"));
    EXPECT_TRUE(run.printed("mark two \"quoted\" words")) << run.output;
    EXPECT_TRUE(run.printed("mark C:\\Games\\")) << run.output;
}

// The plug-in's fatal paths, from faults of the folder itself, end the game with the code a direct start
// of Game.exe gives; the launcher passes it on and adds nothing.
TEST(Launcher, TheGamesOwnEndsComeThrough)
{
    struct Case {
        const char* name;
        std::function<void(GameFolderOptions&)> options;
        std::function<void(const std::string&)> change;
        int exitCode;
        const char* boxTitle;  // "" for none
    };
    // A null options or change leaves that step out. The site case writes the displacement
    // 0xFFFFE000 into the file, so the mismatch is there before the plug-in loads, without a
    // --poke. An exit code of 0 does not mean a clean start: two cases end with 0 after showing a
    // box, so the title is checked as well.
    const Case cases[] = {
        {"launch_no_ddraw", [](GameFolderOptions& o) { o.without = {"D2DDraw.dll"}; }, nullptr, -1, ""},
        {"launch_changed_site", nullptr,
         [](const std::string& f) { ChangeModuleFile(f + "\\D2Client.dll", 0x29295, 0xFFFFE000); }, 1, "Memory Warning"},
        {"launch_version", [](GameFolderOptions& o) { o.version = "1.0.13.65"; }, nullptr, 0,
         "Failed to Detect Game Version"},
        {"launch_no_sprite", [](GameFolderOptions& o) { o.withoutSprites = {"Sources\\WR_PATH\\Orb\\LifeOrb.dc6"}; },
         nullptr, 0, "Diablo II Error"},
        {"launch_bad_command", nullptr, nullptr, 2, ""},
    };
    for (const Case& c : cases) {
        GameFolderOptions o = WithLauncher();
        if (c.options) c.options(o);
        const std::string folder = MakeGameFolder(c.name, o);
        if (c.change) c.change(folder);
        std::vector<std::string> commands = {"--run", "load_interface"};
        if (std::string(c.name) == "launch_bad_command") commands = {"--no-such-command"};
        // Both starts use the same folder and commands, so a difference between them comes from
        // the launcher.
        GameRun launched = RunLauncher(folder, "", commands);
        GameRun direct = RunGame(folder, commands);
        EXPECT_EQ(launched.exitCode, c.exitCode) << c.name << "\n" << launched.output;
        EXPECT_EQ(direct.exitCode, c.exitCode) << c.name << "\n" << direct.output;
        EXPECT_EQ(launched.output.find("velmora-launch:"), std::string::npos) << launched.output;
        // Tests the first character: an empty title means that no box is expected.
        if (*c.boxTitle) {
            ASSERT_EQ(launched.boxes.size(), 1u) << c.name << "\n" << launched.output;
            EXPECT_EQ(launched.boxes[0].title, c.boxTitle);
            ASSERT_EQ(direct.boxes.size(), 1u) << c.name;
            // The text is compared between the two runs rather than with a literal, as it can hold
            // load addresses.
            EXPECT_EQ(launched.boxes[0].text, direct.boxes[0].text);
            EXPECT_EQ(launched.boxes[0].title, direct.boxes[0].title);
        } else {
            EXPECT_TRUE(launched.boxes.empty()) << c.name;
        }
    }
}

// What stops the launcher itself: one sentence, its own exit code, and Game.exe's code never ran (it
// was never started, or ended before its first instruction).
TEST(Launcher, EachFailureSaysWhatFailedAndLeavesNoGameRunning)
{
    // The lambdas below capture this by reference, so it must be declared before the cases and
    // outlive them.
    const std::string build = GameBuildDir();
    struct Case {
        const char* name;
        std::string options;
        std::function<void(const std::string&)> prepare;
        int exitCode;
        std::string sentence;
        bool started;  // the game process was started (and ended by the load)
    };
    // Each sentence is only the part of the output that does not depend on the folder's path. In
    // launch_ending the two codes differ: the launcher ends with its own 7 and quotes the game's
    // 0x4D (77) in the text.
    const Case cases[] = {
        {"launch_no_game", "", [](const std::string& f) { DeleteFileA((f + "\\Game.exe").c_str()); }, 3,
         "velmora-launch: there is no Game.exe beside velmora-launch.exe in ", false},
        {"launch_no_plugin", "", [](const std::string& f) { DeleteFileA((f + "\\Velmora.dll").c_str()); }, 4,
         "velmora-launch: the plug-in file ", false},
        {"launch_no_variant", "--plugin VelmoraDormant.dll", nullptr, 4, "velmora-launch: the plug-in file ", false},
        {"launch_text_file", "", [](const std::string& f) { Write(f + "\\Velmora.dll", "not a library\r\n"); }, 5,
         "is not a 32-bit Windows library (DLL), so Game.exe cannot load it.", false},
        {"launch_program", "--plugin Game.exe", nullptr, 5, "is not a 32-bit Windows library (DLL)", false},
        {"launch_64_bit", "",
         [](const std::string& f) {
             // Only the machine field behind the 4-byte signature changes, to 0x8664 stored low
             // byte first. The file is otherwise still a valid DLL, so the refusal must come from
             // that field.
             std::string b = Bytes(f + "\\Velmora.dll");
             const std::uint32_t nt = Dword(b, 0x3C);
             b[nt + 4] = static_cast<char>(0x64);  // machine: x64
             b[nt + 5] = static_cast<char>(0x86);
             Write(f + "\\Velmora.dll", b);
         },
         5, "is not a 32-bit Windows library (DLL)", false},
        {"launch_ending", "--plugin EndingPlugin.dll",
         [&](const std::string& f) { CopyFileA((build + "\\EndingPlugin.dll").c_str(), (f + "\\EndingPlugin.dll").c_str(), FALSE); },
         7, "velmora-launch: The game ended while EndingPlugin.dll was loading (exit code 0x0000004D).", true},
        {"launch_refusing", "--plugin RefusingPlugin.dll",
         [&](const std::string& f) { CopyFileA((build + "\\RefusingPlugin.dll").c_str(), (f + "\\RefusingPlugin.dll").c_str(), FALSE); },
         6, "velmora-launch: RefusingPlugin.dll could not be loaded into the game (a library it needs may be missing).", true},
        {"launch_plugin_without_file", "--plugin \"\"", nullptr, 2, "velmora-launch: --plugin needs the plug-in file's name", false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh folder, because prepare deletes or damages files and the last
        // check deletes Game.exe. That deletion works only once no process runs the file; exit
        // code 3 is exempt because its prepare has already removed it.
        const std::string folder = MakeGameFolder(c.name, WithLauncher());
        if (c.prepare) c.prepare(folder);
        GameRun run = RunLauncher(folder, c.options, {"--report-changes"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.sentence), std::string::npos) << c.name << "\n" << run.output;
        // Lines also counts blank lines, so even an extra empty line from the launcher fails here.
        EXPECT_EQ(Lines(run).size(), 1u) << c.name << ": one sentence and nothing else\n" << run.output;
        // Game.exe's main never ran: nothing of it printed or recorded, no exit handler of it.
        EXPECT_FALSE(Printed(run, "command line: ")) << c.name;
        EXPECT_FALSE(run.exitHandlersRan) << c.name;
        // A game that was never started wrote no record file at all.
        const bool recorded = GetFileAttributesA((folder + "\\records.jsonl").c_str()) != INVALID_FILE_ATTRIBUTES;
        // For a game that was started and then ended by the load, the test leaves open whether a
        // record file exists.
        if (!c.started) {
            EXPECT_FALSE(recorded) << c.name;
        }
        // Nothing of the game is left: its files can be replaced.
        EXPECT_TRUE(c.exitCode == 3 || DeleteFileA((folder + "\\Game.exe").c_str())) << c.name;
    }
}

}  // namespace
