#pragma once
// The stand-in's records of one step, read back in the proof: only the few kinds it judges (calls,
// after-site verdicts, network messages), each read by its fixed leading keys.
#include <cstdint>
#include <string>
#include <vector>

struct ScannedCall {
    std::string routine;
    std::vector<std::uint32_t> args;  // numbers; a text argument is left out and kept in text
    std::string text;                 // the first {"w":...} or {"a":...} argument, ASCII escapes undone
    bool hasResult = false;
    std::uint32_t result = 0;
};

struct ScannedVerdict {
    std::string check;
    bool ok = false;
    std::string detail;
};

struct ScannedMessage {
    std::string direction;  // to_client, to_server
    std::uint32_t client = 0;
    std::uint32_t length = 0;
    std::string bytes;      // hexadecimal, as recorded
    std::string outcome;
};

struct ScannedRecords {
    std::vector<ScannedCall> calls;
    std::vector<ScannedVerdict> verdicts;
    std::vector<ScannedMessage> messages;
    std::size_t boxes = 0;
    std::size_t unread = 0;  // lines of a kind the proof does not read

    std::vector<const ScannedCall*> callsTo(const std::string& routine) const;
};

// Reads every record line kept since the last clear, then clears them.
ScannedRecords TakeRecords();
