#pragma once
// Runs a piece of a test in a child process, for paths that end the process (a message box, then the
// runtime's exit). The child is the test program itself, started again on the same test with a child
// flag: the test runs again up to the RunChild call of the same name, whose body then runs; the child
// ends with the body's own exit, or with exit code 0 when the body returns. Message boxes never show or
// block (the control module answers IDOK), and every recorded call goes to a record file that survives a
// fatal exit. Earlier RunChild calls of the same test answer the results of their own children again in
// the child, so a test may assert on them before a later RunChild.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records.h"

struct ChildResult {
    int exitCode = 0;                    // as GetExitCodeProcess gives it (exit(-1) gives -1)
    std::vector<MessageBoxCall> boxes;   // in the order shown
    std::vector<RecordedCall> calls;     // calls into stand-in routines, in order
    std::vector<Verdict> verdicts;       // after-site checks reached in the child
    std::vector<Observation> observations;
    std::vector<NetMessage> messages;     // on the stand-in's network, in order
    std::vector<CodeChange> changes;     // stand-in code changed when the child ended (or at its last report)
    bool exitHandlersRan = false;        // the child ended through the C runtime's exit: its handlers ran
    std::string output;                  // what the child printed (stdout and stderr)

    std::vector<RecordedCall> callsTo(const std::string& routine) const;
};

// name: unique within the test. body: runs in the child only.
ChildResult RunChild(const char* name, std::function<void()> body);

// True inside a child started by RunChild.
bool InChildProcess();

// Ends a child that found something wrong: prints why, which the parent's failure shows with the exit code.
[[noreturn]] void FailChild(int exitCode, const std::string& why);
