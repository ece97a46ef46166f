#pragma once
// What the stand-in game recorded while a test, a child process or Game.exe ran: calls into stand-in
// routines, message boxes, verdicts of the after-site checks and code changes, parsed from the JSON
// lines of the control module (standin/control/standin.h describes the format).
#include <cstdint>
#include <string>
#include <vector>

// One argument of a recorded call: a 32-bit number, a narrow text or a wide text (UTF-16 code units).
struct CallArg {
    enum Kind { Number, Text, WideText } kind = Number;
    std::uint32_t value = 0;
    std::string text;     // Text: the bytes as the routine received them
    std::u16string wide;  // WideText: the code units, U+00FF included
};

// One call into a stand-in routine, with the routine's qualified name ("D2Common::D2GetUnitStat").
struct RecordedCall {
    std::string routine;
    std::vector<CallArg> args;        // in the order of the routine's signature (probes: stack from the top)
    bool hasResult = false;
    std::uint32_t result = 0;         // what the routine answered, where it records it
    std::vector<CallArg> seen;        // values the routine read behind its arguments (a descriptor's frame, ...)
    bool hasRegs = false;             // probes of raw routines: the registers they received
    std::uint32_t eax = 0, ecx = 0, edx = 0, ebx = 0, esp = 0, ebp = 0, esi = 0, edi = 0;
    std::uint32_t returnAddress = 0;  // probes: the return address on top of the stack at entry
    std::vector<std::uint8_t> bytes;  // probes that look through a pointer argument: the bytes seen there

    std::uint32_t arg(std::size_t i) const;          // number argument i (0 when absent)
    const std::string& text(std::size_t i) const;    // narrow text argument i
    const std::u16string& wide(std::size_t i) const; // wide text argument i
};

// A byte run of a stand-in module's code that differs from the code the module was loaded with.
struct CodeChange {
    std::string module;  // file name, "D2Client.dll"
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> before, after;
    std::string site;    // the stand-in's name of the site the run lies in, empty when none
};

struct MessageBoxCall {
    std::string text;     // MessageBoxA: the bytes; MessageBoxW: UTF-8
    std::string title;
    unsigned flags = 0;
    bool wide = false;    // shown through MessageBoxW
    std::u16string wideText, wideTitle;  // MessageBoxW only
    std::vector<CodeChange> changes;     // stand-in code that differed from its load-time bytes at the box
};

// The verdict of one after-site check: whether the registers and stack slots that the game still uses
// after a site held what they would hold had the site not been changed.
struct Verdict {
    std::string check;
    bool ok = false;
    std::string detail;
    bool markers = false;  // the site's registers were filled with markers before it
};

// A text that a stand-in routine observed in the game's own memory (for instance the item hover text
// after the site that the plug-in extends).
struct Observation {
    std::string name;
    std::u16string wide;
};

// A message on the stand-in's network: "to_client" or "to_server", the client's index in the game from
// 1 (0: no client of it), its bytes and what became of it ("queued", "remote client", "delivered", ...).
struct NetMessage {
    std::string direction;
    std::uint32_t client = 0;
    std::vector<std::uint8_t> bytes;
    std::string outcome;
};

struct Records {
    std::vector<RecordedCall> calls;
    std::vector<NetMessage> messages;
    std::vector<MessageBoxCall> boxes;
    std::vector<Verdict> verdicts;
    std::vector<Observation> observations;
    std::vector<CodeChange> changes;  // the last code-change report in the records, if any
    bool exitHandlersRan = false;     // Game.exe's exit handler left its record: the runtime's exit ran

    std::vector<RecordedCall> callsTo(const std::string& routine) const;
    std::size_t countOf(const std::string& routine) const;
};

// Parses JSON record lines (one record a line); unknown records are skipped.
Records ParseRecords(const std::string& lines);
// The records the control module holds in this process.
Records InProcessRecords();
// Forgets the records held in this process.
void ClearInProcessRecords();

std::string HexBytes(const std::vector<std::uint8_t>& bytes);  // "E8 F7 DF FF FF"
