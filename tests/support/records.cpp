/*
 * Turns JSON record lines into the typed lists of a Records. Lines come either from a text,
 * through ParseRecords, or from the control module in this process, through InProcessRecords, and
 * both hand them one by one to AddLine. AddLine picks the record type by the key it finds and
 * appends to the matching list, or replaces the code changes. Fields that a line leaves out keep
 * their defaults, and a line that does not parse to an object adds nothing.
 */
#include "records.h"

#include <cstdio>
#include <sstream>

#include "json.h"
#include "standin.h"

namespace {

// text() and wide() return references, so an absent argument needs an empty object that outlives
// the call.
const std::string kNoText;
const std::u16string kNoWide;

// Decodes pairs of hex digits without separators and stops at the first pair that is not hex,
// keeping the bytes before it: "E8F7" gives 232 (14 * 16 + 8) and 247, while "E8 F7" gives only
// 232, because the second pair starts with a space. An odd last digit is dropped.
std::vector<std::uint8_t> FromHex(const std::u16string& hex)
{
    std::vector<std::uint8_t> out;
    auto nib = [](char16_t c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty text.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = nib(hex[i]), lo = nib(hex[i + 1]);
        if (hi < 0 || lo < 0) break;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

// A value that is neither a number nor holds "w" or "a" becomes the number 0, the default of
// CallArg.
CallArg ToArg(const JsonValue& v)
{
    CallArg a;
    if (v.kind == JsonValue::Number) {
        a.kind = CallArg::Number;
        a.value = v.u32();
    } else if (const JsonValue* w = v.get("w")) {
        a.kind = CallArg::WideText;
        a.wide = w->string;
    } else if (const JsonValue* t = v.get("a")) {
        a.kind = CallArg::Text;
        a.text = t->narrow();
    }
    return a;
}

std::vector<CodeChange> ToChanges(const JsonValue* list)
{
    std::vector<CodeChange> out;
    if (!list || list->kind != JsonValue::Array) return out;
    for (const JsonValue& c : list->array) {
        CodeChange ch;
        if (const JsonValue* m = c.get("module")) ch.module = m->narrow();
        if (const JsonValue* o = c.get("offset")) ch.offset = o->u32();
        if (const JsonValue* s = c.get("site")) ch.site = s->narrow();
        if (const JsonValue* o = c.get("old")) ch.before = FromHex(o->string);
        if (const JsonValue* n = c.get("new")) ch.after = FromHex(n->string);
        out.push_back(std::move(ch));
    }
    return out;
}

// Leaves its outputs alone when v is null and never sets isWide to false, so the caller must
// initialise it. A wide text fills both forms, the narrow one as UTF-8.
void TextOf(const JsonValue* v, std::string& narrow, std::u16string& wide, bool& isWide)
{
    if (!v) return;
    if (const JsonValue* w = v->get("w")) { wide = w->string; narrow = Utf16ToUtf8(w->string); isWide = true; }
    else if (const JsonValue* a = v->get("a")) narrow = a->narrow();
}

void AddLine(Records& r, const std::string& line)
{
    JsonValue v;
    if (line.empty() || !ParseJson(line, v) || v.kind != JsonValue::Object) return;
    // The order of these tests matters: a box record can carry "changes" as well, so "box" must be
    // tested before the branch that takes "changes" as a report of its own.
    if (const JsonValue* call = v.get("call")) {
        RecordedCall c;
        c.routine = call->narrow();
        if (const JsonValue* args = v.get("args"))
            for (const JsonValue& a : args->array) c.args.push_back(ToArg(a));
        // The registers are taken only as a complete set of eight, in the order listed in dst;
        // otherwise hasRegs stays false and they stay 0.
        if (const JsonValue* regs = v.get("regs"); regs && regs->array.size() == 8) {
            c.hasRegs = true;
            std::uint32_t* dst[8] = {&c.eax, &c.ecx, &c.edx, &c.ebx, &c.esp, &c.ebp, &c.esi, &c.edi};
            for (int k = 0; k < 8; ++k) *dst[k] = regs->array[k].u32();
        }
        if (const JsonValue* ret = v.get("ret")) c.returnAddress = ret->u32();
        // Only the number is kept: a text result sets hasResult but leaves result at 0.
        if (const JsonValue* res = v.get("result")) { c.hasResult = true; c.result = ToArg(*res).value; }
        if (const JsonValue* seen = v.get("seen"))
            for (const JsonValue& a : seen->array) c.seen.push_back(ToArg(a));
        if (const JsonValue* b = v.get("bytes")) c.bytes = FromHex(b->string);
        r.calls.push_back(std::move(c));
    } else if (const JsonValue* box = v.get("box")) {
        MessageBoxCall b;
        bool wideText = false, wideTitle = false;
        TextOf(box->get("text"), b.text, b.wideText, wideText);
        TextOf(box->get("title"), b.title, b.wideTitle, wideTitle);
        b.wide = wideText || wideTitle;
        if (const JsonValue* f = box->get("flags")) b.flags = f->u32();
        b.changes = ToChanges(v.get("changes"));
        r.boxes.push_back(std::move(b));
    } else if (const JsonValue* check = v.get("verdict")) {
        Verdict d;
        d.check = check->narrow();
        if (const JsonValue* ok = v.get("ok")) d.ok = ok->boolean;
        if (const JsonValue* det = v.get("detail")) d.detail = det->narrow();
        if (const JsonValue* markers = v.get("markers")) d.markers = markers->boolean;
        r.verdicts.push_back(std::move(d));
    } else if (const JsonValue* obs = v.get("observe")) {
        Observation o;
        o.name = obs->narrow();
        if (const JsonValue* t = v.get("text"))
            if (const JsonValue* w = t->get("w")) o.wide = w->string;
        r.observations.push_back(std::move(o));
    } else if (const JsonValue* direction = v.get("message")) {
        NetMessage m;
        m.direction = direction->narrow();
        if (const JsonValue* c = v.get("client")) m.client = c->u32();
        if (const JsonValue* b = v.get("bytes")) m.bytes = FromHex(b->string);
        if (const JsonValue* o = v.get("outcome")) m.outcome = o->narrow();
        r.messages.push_back(std::move(m));
    } else if (const JsonValue* changes = v.get("changes")) {
        // Assigned, not appended: a later report replaces the earlier one, even when its list is
        // empty.
        r.changes = ToChanges(changes);
    } else if (v.get("exit_handlers")) {
        r.exitHandlersRan = true;
    }
}

} // namespace

// A text argument also gives 0 here, because ToArg fills value for numbers only.
std::uint32_t RecordedCall::arg(std::size_t i) const { return i < args.size() ? args[i].value : 0; }
const std::string& RecordedCall::text(std::size_t i) const { return i < args.size() ? args[i].text : kNoText; }
const std::u16string& RecordedCall::wide(std::size_t i) const { return i < args.size() ? args[i].wide : kNoWide; }

std::vector<RecordedCall> Records::callsTo(const std::string& routine) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
        if (c.routine == routine) out.push_back(c);
    return out;
}

std::size_t Records::countOf(const std::string& routine) const { return callsTo(routine).size(); }

Records ParseRecords(const std::string& lines)
{
    Records r;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the line feed only, so the carriage return of a CRLF text is still at
        // the end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        AddLine(r, line);
    }
    return r;
}

Records InProcessRecords()
{
    Records r;
    std::size_t n = standin_record_count();
    for (std::size_t i = 0; i < n; ++i)
        if (const char* line = standin_record_line(i)) AddLine(r, line);
    return r;
}

void ClearInProcessRecords() { standin_clear_records(); }

std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits and the terminator fit in buf, as a byte prints as FF at most.
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i) out += ' ';
        out += buf;
    }
    return out;
}
