// The launch information panel in the stand-in: the version line the launch screen prints, the three
// boxes with the version label, the build date and the clock, the child limit, and the date parser's log.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "dormant/launch_info.h"
#include "host/d2win.h"
#include "host/installers.h"
#include "host/startup.h"
#include "records.h"
#include "standin.h"

// Declared outside the unnamed namespace because a name inside it would have internal linkage and
// could not bind to a definition linked in from elsewhere.
extern "C" void* __cdecl launch_stub_harness(DWORD* boxTemplate);
extern "C" DWORD launch_harness_count;
extern "C" void* launch_harness_children[41];

namespace {

std::vector<RecordedCall> Printed(const ChildResult& child)
{
    return child.callsTo("D2Win::D2PrintLineOnTextBox");
}

TEST(LaunchPanel, TheLaunchScreensVersionLineBecomesTheModsOwn)
{
    auto run = [](bool installed) {
        return RunChild(installed ? "launch_line_installed" : "launch_line_bare", [installed] {
            if (installed) {
                InitializeModules();
                OpenCodeSections();
                // The second call must add nothing: one change is expected below, with the bytes
                // found there before the first.
                InstallLaunchInfo();
                InstallLaunchInfo();  // finds its call in place
            } else {
                LoadLibraryA("D2Launch.dll");
            }
            standin_run("draw_version_line", 0);
        });
    };
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "bare");
        ChildResult child = run(installed);
        ASSERT_EQ(child.exitCode, 0) << child.output;
        EXPECT_TRUE(child.boxes.empty());
        ASSERT_EQ(child.verdicts.size(), 1u);
        EXPECT_EQ(child.verdicts[0].check, "d2launch.version_line");
        EXPECT_TRUE(child.verdicts[0].ok) << child.verdicts[0].detail;
        EXPECT_TRUE(child.verdicts[0].markers);
        auto boxes = child.callsTo("D2Win::D2CreateTextBox");
        ASSERT_EQ(boxes.size(), 1u);
        auto lines = Printed(child);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].arg(0), boxes[0].result);
        EXPECT_EQ(lines[0].text(1), installed ? "1.13c QZ MOD" : "v 1.13c");
        EXPECT_EQ(lines[0].arg(2), installed ? 4u : 0u);
        if (installed) {
            ASSERT_EQ(child.changes.size(), 1u);
            EXPECT_EQ(child.changes[0].site, "d2launch.version_line_call");
            EXPECT_EQ(HexBytes(child.changes[0].before), "E8 8F 17 FF FF");
        } else {
            EXPECT_TRUE(child.changes.empty());
        }
    }
}

// The boxes as D2Win::D2CreateTextBox recorded them: control type, x, y, width, height.
std::vector<std::vector<std::uint32_t>> Boxes(const ChildResult& child)
{
    std::vector<std::vector<std::uint32_t>> boxes;
    for (const RecordedCall& c : child.callsTo("D2Win::D2CreateTextBox"))
        boxes.push_back({c.arg(0), c.arg(1), c.arg(2), c.arg(3), c.arg(4)});
    return boxes;
}

// Timer messages reach their callback only through DispatchMessage on the thread that set the
// timer, so a plain Sleep of the same length would give no ticks. Each pass empties the queue
// without waiting, then sleeps 10 ms to leave the processor free.
void PumpMessages(DWORD ms)
{
    const DWORD until = GetTickCount() + ms;
    while (GetTickCount() < until) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(10);
    }
}

// A launch screen's child array with `count` entries; records the count and the entry at 39 afterwards.
void CreateBoxesWith(DWORD count)
{
    InitializeModules();
    // Static, so a second call in the same child process works on the same array: with counts 0
    // and 1 the two labels go to entries 0 and 1, and entry 39 stays null.
    static void* children[LaunchScreenMaxChildren + 1] = {};
    DWORD n = count;
    CreateLaunchInfoBoxes(children, &n);
    // Reached only when the call above returns; the test of a full array relies on this record
    // being absent.
    standin_record_call("test.children", "up", static_cast<std::uint32_t>(n), children[39]);
}

TEST(LaunchPanel, ThreeBoxesTheLabelInTheChildArrayTheBuildDateAsDayMonthYearAndTheClock)
{
    ChildResult child = RunChild("launch_boxes", [] {
        CreateBoxesWith(39);
        PumpMessages(2300);  // the clock ticks on this thread's message loop, as on the game's interface thread
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    EXPECT_EQ(Boxes(child), (std::vector<std::vector<std::uint32_t>>{
                                {4, 600, 80, 200, 20}, {4, 600, 95, 200, 20}, {4, 600, 110, 200, 20}}));
    auto boxes = child.callsTo("D2Win::D2CreateTextBox");
    auto children = child.callsTo("test.children");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].arg(0), 40u) << "the count of 39 became 40";
    EXPECT_EQ(children[0].arg(1), boxes[0].result) << "the version label at index 39";

    auto lines = Printed(child);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].arg(0), boxes[0].result);
    EXPECT_EQ(lines[0].text(1), "V. QZ: 2024");
    EXPECT_EQ(lines[1].arg(0), boxes[1].result);
    // Day before month: 11 April, not 4 November.
    EXPECT_EQ(lines[1].text(1), "11/04/2025");
    const std::regex clock(R"(Hora: \d{2}:\d{2}:\d{2})");
    std::size_t ticks = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].arg(0), boxes[2].result);
        EXPECT_TRUE(std::regex_match(lines[i].text(1), clock)) << lines[i].text(1);
        ++ticks;
    }
    // 2300 ms has room for the line at creation and ticks near 1 s and 2 s, three in all. The
    // bounds allow one fewer or one more for uneven timing.
    EXPECT_GE(ticks, 2u) << "the first line at once, one a second after";
    EXPECT_LE(ticks, 4u);
    for (const RecordedCall& line : lines) EXPECT_EQ(line.arg(2), 4u);
}

// One clock a process: a second launch screen's boxes take it over, and it stops once a character is in
// a game, where the launch screens' boxes are gone.
TEST(LaunchPanel, OneClockMovesToTheNewestBoxAndStopsInGame)
{
    ChildResult child = RunChild("launch_clock", [] {
        CreateBoxesWith(0);
        CreateBoxesWith(1);
        PumpMessages(2500);  // a tick at 1 s and 2 s: room for a late one on a loaded machine
        standin_record_call("test.in_game", "");
        standin_set_player(standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1));
        // 1300 ms is longer than the one-second period, so a clock still running would be due to
        // print here.
        PumpMessages(1300);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    auto boxes = child.callsTo("D2Win::D2CreateTextBox");
    ASSERT_EQ(boxes.size(), 6u);
    const std::uint32_t first = boxes[2].result, second = boxes[5].result;
    std::vector<std::uint32_t> before, after;
    bool inGame = false;
    // Goes through the calls in order, not by routine, because the test.in_game mark divides the
    // lines printed before a character was in a game from those after. rfind with position 0 is a
    // test for a prefix and leaves out the label and date lines.
    for (const RecordedCall& c : child.calls) {
        if (c.routine == "test.in_game") inGame = true;
        if (c.routine == "D2Win::D2PrintLineOnTextBox" && c.text(1).rfind("Hora: ", 0) == 0)
            (inGame ? after : before).push_back(c.arg(0));
    }
    // Two lines at creation and ticks at 1 s and 2 s make 4, or 3 if one tick comes late. Two
    // clocks running side by side would give about 6.
    ASSERT_GE(before.size(), 3u) << "one line at each creation, then the ticks";
    EXPECT_LE(before.size(), 4u) << "a single clock";
    EXPECT_EQ(before[0], first);
    for (std::size_t i = 1; i < before.size(); ++i) EXPECT_EQ(before[i], second);
    EXPECT_TRUE(after.empty());
}

// The library goes away with its clock running: the clock stops at process detach, so no tick is due to
// reach the freed code (the game would fault there once a second). Each message after the free is looked
// at first: a thread timer's (no window; nothing else in this process sets one) is counted, not dispatched.
TEST(LaunchPanel, FreeingTheLibraryStopsItsClock)
{
    ChildResult child = RunChild("launch_clock_unload", [] {
        HMODULE library = LoadLibraryA("LaunchPanelLibrary.dll");
        auto open = library ? reinterpret_cast<void(__cdecl*)()>(GetProcAddress(library, "OpenLaunchPanel")) : nullptr;
        if (open == nullptr) {
            std::printf("no LaunchPanelLibrary.dll\n");
            std::exit(3);
        }
        open();
        PumpMessages(1300);
        standin_record_call("test.unloaded", "");
        FreeLibrary(library);
        // FreeLibrary only drops one reference. Were the module still loaded, a clock left running
        // would reach live code, and the test would say nothing about freed code.
        if (GetModuleHandleA("LaunchPanelLibrary.dll") != nullptr) {
            std::printf("still loaded\n");
            std::exit(4);
        }
        unsigned intoFreedCode = 0;
        // 2500 ms covers two periods, so a timer left behind would show up here. Sleep stands in
        // the loop's step and runs after each emptying of the queue.
        for (const DWORD until = GetTickCount() + 2500; GetTickCount() < until; Sleep(10)) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                // DispatchMessage would call the address a thread timer carries, which would now
                // lie in the freed library, and could crash the child before it reports.
                if (message.message == WM_TIMER && message.hwnd == nullptr)
                    ++intoFreedCode;
                else
                    DispatchMessageA(&message);
            }
        }
        standin_record_call("test.ticks_into_freed_code", "u", intoFreedCode);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::size_t before = 0, after = 0;
    bool unloaded = false;
    for (const RecordedCall& c : child.calls) {
        if (c.routine == "test.unloaded") unloaded = true;
        if (c.routine == "D2Win::D2PrintLineOnTextBox" && c.text(1).rfind("Hora: ", 0) == 0)
            ++(unloaded ? after : before);
    }
    EXPECT_TRUE(unloaded);
    // Proof that the clock was running before the free; without it, no lines afterwards would mean
    // nothing.
    EXPECT_GE(before, 2u) << "the line at creation and a tick";
    EXPECT_EQ(after, 0u);
    const auto freed = child.callsTo("test.ticks_into_freed_code");
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].arg(0), 0u);
}

TEST(LaunchPanel, AFullChildArrayEndsTheGameWithTheAssertionReport)
{
    ChildResult child = RunChild("launch_boxes_full", [] { CreateBoxesWith(40); });
    EXPECT_EQ(child.exitCode, 1) << child.output;
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].title, "Assert Error");
    // Compared whole, with name, number and failed condition on a line each, so a change to any of
    // the three breaks this test.
    EXPECT_EQ(child.boxes[0].text, "D2LaunchInfo\n193\nsgnNumChildren < MAX_CHILDREN");
    EXPECT_TRUE(child.callsTo("test.children").empty());
}

TEST(LaunchPanel, WithACharacterInGameNoBoxIsMade)
{
    ChildResult child = RunChild("launch_boxes_in_game", [] {
        standin_set_player(standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1));
        CreateBoxesWith(3);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_TRUE(child.callsTo("D2Win::D2CreateTextBox").empty());
    EXPECT_TRUE(Printed(child).empty());
    auto children = child.callsTo("test.children");
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].arg(0), 3u);
}

TEST(LaunchPanel, TheStubReadsTheChildArrayFromTheGamesCodeAndStillMakesTheGamesBox)
{
    ChildResult child = RunChild("launch_stub", [] {
        InitializeModules();
        launch_harness_count = 39;
        // The first five values are the type, x, y, width and height that the fourth recorded box
        // must show, a sign that the stub hands the game's own template on unchanged in those
        // fields.
        static DWORD gameTemplate[12] = {4, 10, 20, 30, 40, 0, 0, 0, 0, 0, 0, 1};
        void* box = launch_stub_harness(gameTemplate);
        standin_record_call("test.children", "upp", launch_harness_count, launch_harness_children[39], box);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(Boxes(child), (std::vector<std::vector<std::uint32_t>>{{4, 600, 80, 200, 20}, {4, 600, 95, 200, 20},
                                                                    {4, 600, 110, 200, 20}, {4, 10, 20, 30, 40}}));
    auto boxes = child.callsTo("D2Win::D2CreateTextBox");
    auto children = child.callsTo("test.children");
    ASSERT_EQ(children.size(), 1u);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(children[0].arg(0), 40u);
    EXPECT_EQ(children[0].arg(1), boxes[0].result);
    EXPECT_EQ(children[0].arg(2), boxes[3].result) << "the game gets its own box back";
}

// ---- the build date and its log ---------------------------------------------------------------------

std::string ReadFile(const std::string& path)
{
    // A missing file gives an empty string, which is what the cases that parse expect. Binary mode
    // keeps a carriage return as it is, so the log pattern allows one.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DateCase {
    const char* name;
    const char* text;
    bool parses;
    const char* logged;  // the log line's text after its stamp, or empty
};

// "anF" is found at position 1 of "JanFebMar", across two months; a search that took any match
// would call it January, since 1 / 3 is 0, so it has to be refused.
const DateCase kDates[] = {
    {"BuildDate", "Apr 11 2025", true, ""},
    {"December", "Dec 31 1999", true, ""},
    {"NoMonth", "Foo 11 2025", false, "Mes no encontrado: Foo"},
    {"PartOfTheTable", "anF 11 2025", false, "Mes no encontrado: anF"},
    {"OnlyAMonth", "Apr", false, "Error al analizar la fecha."},
    {"NoYear", "Apr 11", false, "Error al analizar la fecha."},
    // A first word of any length is still the word that names no month, logged whole.
    {"LongWord", "Septiembre-del-2025 11 2025", false, "Mes no encontrado: Septiembre-del-2025"},
};

class BuildDate : public testing::TestWithParam<DateCase> {};

TEST_P(BuildDate, ParsesToLocalMidnightOrLogsWhyNot)
{
    const DateCase& c = GetParam();
    const std::string folder = std::string("launch_date_") + c.name;
    CreateDirectoryA(folder.c_str(), nullptr);
    // A log left by an earlier run could add lines, and the pattern below accepts exactly one.
    DeleteFileA((folder + "\\patch_version_log.txt").c_str());
    const long long parsed = [&] {
        // The parser's log is looked for in the case's folder. The current folder is shared by the
        // whole process, so it is changed just for this call and then put back for the tests that
        // follow.
        const std::string here = [] { char d[MAX_PATH] = {}; GetCurrentDirectoryA(MAX_PATH, d); return std::string(d); }();
        SetCurrentDirectoryA(folder.c_str());
        const long long result = ParseBuildDate(c.text);
        SetCurrentDirectoryA(here.c_str());
        return result;
    }();
    const std::string log = ReadFile(folder + "\\patch_version_log.txt");
    if (c.parses) {
        int day = 0, year = 0;
        char month[4] = {};
        ASSERT_EQ(std::sscanf(c.text, "%3s %d %d", month, &day, &year), 3);
        std::tm midnight = {};
        // The expected time is worked out apart from the parser: Apr is at position 9, and 9 / 3 =
        // 3 is April counted from 0. The year counts from 1900, so 2025 is 125.
        midnight.tm_mon = static_cast<int>(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(month) / 3);
        midnight.tm_mday = day;
        midnight.tm_year = year - 1900;
        // -1 leaves mktime to find out whether daylight saving time is in force on that date; a
        // fixed 0 could shift midnight by an hour.
        midnight.tm_isdst = -1;
        EXPECT_EQ(parsed, static_cast<long long>(std::mktime(&midnight)));
        EXPECT_TRUE(log.empty()) << log;
    } else {
        EXPECT_EQ(parsed, -1);
        const std::regex line(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] (.*)\r?\n)");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(log, m, line)) << log;
        EXPECT_EQ(m[1].str(), c.logged);
    }
}

// The case names become test names, for which GoogleTest accepts only letters, digits and
// underscores, so a new entry in kDates needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(Texts, BuildDate, testing::ValuesIn(kDates),
                         [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

TEST(LaunchPanel, BindProcFindsAnOrdinalAndLogsOneTheModuleLacks)
{
    const std::string folder = "launch_bindproc";
    CreateDirectoryA(folder.c_str(), nullptr);
    ChildResult child = RunChild("launch_bindproc", [folder] {
        SetCurrentDirectoryA(folder.c_str());
        HMODULE win = LoadLibraryA("D2Win.dll");
        // All three start as 1, so a 0 read back shows that BindProc wrote it rather than left it.
        void* found = reinterpret_cast<void*>(1);
        void* missing = reinterpret_cast<void*>(1);
        void* none = reinterpret_cast<void*>(1);
        // An ordinal travels in the name pointer itself, as with GetProcAddress: a value below
        // 65536 is a number, not the address of a string.
        BindProc(&found, win, reinterpret_cast<const char*>(10017));
        BindProc(&missing, win, reinterpret_cast<const char*>(19999));
        BindProc(&none, win, nullptr);
        standin_record_call("test.bound", "ppp", found, missing, none);
        // The log line names the module by its handle, which only the child knows, so it is
        // recorded for the parent to build the expected text.
        standin_record_call("test.win", "p", win);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    auto bound = child.callsTo("test.bound");
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_NE(bound[0].arg(0), 0u);
    EXPECT_EQ(bound[0].arg(1), 0u);
    EXPECT_EQ(bound[0].arg(2), 0u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "  Bad index fct 19999 for %08X", child.callsTo("test.win")[0].arg(0));
    const std::string log = ReadFile(folder + "\\patchload_wr.log");
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

}  // namespace
