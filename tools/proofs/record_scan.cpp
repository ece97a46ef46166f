#include "record_scan.h"

#include <cstdlib>
#include <cstring>

#include "standin.h"

namespace {

// The string value that starts right after `key` (which ends in the opening quote), up to its closing
// quote; escapes are kept as written except \" and \\.
std::string StringAfter(const char* line, const char* key)
{
    const char* at = std::strstr(line, key);
    if (!at)
        return {};
    std::string out;
    for (const char* p = at + std::strlen(key); *p && *p != '"'; ++p) {
        // The character after the backslash is taken as it stands, so \" does not end the value;
        // the test of p[1] keeps a lone backslash at the line's end from stepping over the
        // terminator.
        if (*p == '\\' && p[1]) {
            ++p;
            if (*p == 'u' && std::strlen(p) >= 5) {
                out += static_cast<char>(std::strtoul(std::string(p + 1, 4).c_str(), nullptr, 16));
                p += 4;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::uint32_t NumberAfter(const char* line, const char* key, bool* found = nullptr)
{
    const char* at = std::strstr(line, key);
    if (found)
        *found = at != nullptr;
    // An absent key and a recorded 0 both give 0; only found tells them apart.
    return at ? static_cast<std::uint32_t>(std::strtoul(at + std::strlen(key), nullptr, 10)) : 0;
}

// Numbers go to args and the first non-empty text to text: [5,{"w":"ab"},7] gives args 5 and 7 and
// text ab, so an index in args is not the argument's position in the call.
void ReadArgs(const char* line, ScannedCall& call)
{
    const char* p = std::strstr(line, "\"args\":[");
    if (!p)
        return;
    p += 8;
    while (*p && *p != ']') {
        if (*p == '{') {
            const char* close = std::strchr(p, '}');
            if (!close)
                return;
            if (call.text.empty())
                call.text = StringAfter(std::string(p, close).c_str(), ":\"");
            p = close + 1;
        } else if (*p == ',') {
            ++p;
        } else {
            char* end = nullptr;
            call.args.push_back(static_cast<std::uint32_t>(std::strtoul(p, &end, 10)));
            // Without digits p would stay put and the loop would not end.
            if (end == p)
                return;
            p = end;
        }
    }
}

bool StartsWith(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// The pointers lead into calls, so they hold only while this object lives and calls is unchanged.
std::vector<const ScannedCall*> ScannedRecords::callsTo(const std::string& routine) const
{
    std::vector<const ScannedCall*> out;
    for (const ScannedCall& c : calls)
        if (c.routine == routine)
            out.push_back(&c);
    return out;
}

ScannedRecords TakeRecords()
{
    ScannedRecords records;
    const std::size_t count = standin_record_count();
    for (std::size_t i = 0; i < count; ++i) {
        const char* line = standin_record_line(i);
        if (!line)
            continue;
        if (StartsWith(line, "{\"call\":\"")) {
            ScannedCall call;
            call.routine = StringAfter(line, "{\"call\":\"");
            // A probe's registers come before its stack arguments; "args" is found past them either way.
            ReadArgs(line, call);
            call.result = NumberAfter(line, "\"result\":", &call.hasResult);
            records.calls.push_back(std::move(call));
        } else if (StartsWith(line, "{\"verdict\":\"")) {
            records.verdicts.push_back(ScannedVerdict{StringAfter(line, "{\"verdict\":\""),
                                                      std::strstr(line, "\"ok\":true") != nullptr,
                                                      StringAfter(line, "\"detail\":\"")});
        } else if (StartsWith(line, "{\"message\":\"")) {
            records.messages.push_back(ScannedMessage{StringAfter(line, "{\"message\":\""),
                                                      NumberAfter(line, "\"client\":"),
                                                      NumberAfter(line, "\"length\":"),
                                                      StringAfter(line, "\"bytes\":\""),
                                                      StringAfter(line, "\"outcome\":\"")});
        } else if (StartsWith(line, "{\"box\":")) {
            ++records.boxes;
        } else {
            ++records.unread;
        }
    }
    standin_clear_records();
    return records;
}
