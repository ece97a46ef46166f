/*
 * Runs a piece of a test in a second copy of the test program and gathers what it left on disk. In
 * the parent, RunChild starts the program with a filter for the current test and two extra flags.
 * In the child, TakeChildFlags has to read those flags before the tests run, so that the RunChild
 * call of the same name runs its body and exits. The two sides meet through files named after the
 * child: .jsonl for records, .exit for the exit code, .out for printed text.
 */
#include "child.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "child_mode.h"
#include "process.h"
#include "standin.h"

namespace {

// The closing = keeps the two flags apart in the prefix test, since both begin with
// --standin-child.
const char kNameFlag[] = "--standin-child=";
const char kDirFlag[] = "--standin-child-dir=";

std::string CurrentTestName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "no_test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Different names can end up as one file name: "a/b" and "a_b" both give a_b.
std::string SafeFileName(const std::string& s)
{
    std::string out;
    for (char c : s) out += (isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
    return out;
}

std::string ChildDir()
{
    return DirectoryOf(ThisProgramPath()) + "\\childruns\\" + SafeFileName(CurrentTestName());
}

ChildResult ReadResult(const std::string& dir, const std::string& name)
{
    ChildResult r;
    std::string base = dir + "\\" + SafeFileName(name);
    std::string exitText = ReadFileText(base + ".exit");
    // An empty exit text gives -999, so it does not read as a clean exit with 0.
    r.exitCode = exitText.empty() ? -999 : std::atoi(exitText.c_str());
    std::string lines = ReadFileText(base + ".jsonl");
    Records rec = ParseRecords(lines);
    // The child reports its changes as it ends; a child killed before that has at most a box's.
    if (lines.find("{\"changes\":") != std::string::npos) r.changes = std::move(rec.changes);
    else if (!rec.boxes.empty()) r.changes = rec.boxes.back().changes;
    r.boxes = std::move(rec.boxes);
    r.calls = std::move(rec.calls);
    r.verdicts = std::move(rec.verdicts);
    r.observations = std::move(rec.observations);
    r.messages = std::move(rec.messages);
    r.exitHandlersRan = rec.exitHandlersRan;
    r.output = ReadFileText(base + ".out");
    return r;
}

} // namespace

ChildMode& CurrentChildMode()
{
    static ChildMode mode;
    return mode;
}

int TakeChildFlags(int argc, char** argv)
{
    ChildMode& mode = CurrentChildMode();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind(kNameFlag, 0) == 0) { mode.active = true; mode.name = a.substr(sizeof kNameFlag - 1); }
        else if (a.rfind(kDirFlag, 0) == 0) mode.dir = a.substr(sizeof kDirFlag - 1);
        else argv[kept++] = argv[i];
    }
    // kept is at most argc here, so at the latest this rewrites argv's own terminator.
    argv[kept] = nullptr;
    if (mode.active) {
        standin_install_hooks();
        standin_set_record_file((mode.dir + "\\" + SafeFileName(mode.name) + ".jsonl").c_str());
    }
    return kept;
}

bool InChildProcess() { return CurrentChildMode().active; }

std::vector<RecordedCall> ChildResult::callsTo(const std::string& routine) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.routine == routine) out.push_back(c);
    return out;
}

ChildResult RunChild(const char* name, std::function<void()> body)
{
    ChildMode& mode = CurrentChildMode();
    if (mode.active) {
        if (mode.name == name) {
            // Also when the body, or the plug-in under it, ends the process through the runtime's exit.
            std::atexit([] {
                standin_record_code_changes();
                standin_record_raw("{\"exit_handlers\":\"child\"}");
            });
            body();
            std::fflush(stdout);
            std::fflush(stderr);
            // Ends the child here, so the rest of the test, later RunChild calls included, runs in
            // the parent only.
            std::exit(0);
        }
        // An earlier child of the same test: its results are on disk already.
        return ReadResult(mode.dir, name);
    }

    std::string dir = ChildDir();
    MakeDirectories(dir);
    std::string base = dir + "\\" + SafeFileName(name);
    // Clears an earlier run's files, so that a child that dies early is not reported with old
    // records.
    DeleteFileA((base + ".jsonl").c_str());
    DeleteFileA((base + ".exit").c_str());
    std::string cmd = Quote(ThisProgramPath()) + " " + Quote("--gtest_filter=" + CurrentTestName()) + " " +
                      Quote(std::string(kNameFlag) + name) + " " + Quote(std::string(kDirFlag) + dir);
    ProcessResult p = RunProcess(cmd, "", base + ".out");
    {
        // The block closes the file before ReadResult opens it; later children of the same test
        // read it too.
        std::ofstream exitFile(base + ".exit");
        exitFile << p.exitCode;
    }
    return ReadResult(dir, name);
}

void FailChild(int exitCode, const std::string& why)
{
    // The text lands in the child's .out file, which ReadResult hands to the parent as output.
    std::printf("child failed (exit code %d): %s\n", exitCode, why.c_str());
    std::fflush(stdout);
    std::exit(exitCode);
}
