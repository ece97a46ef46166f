/*
 * Parses one JSON text into a tree of JsonValue by recursive descent, and converts the UTF-16
 * strings of that tree to UTF-8. ParseJson starts a Reader at index 0; value() picks the kind from
 * the next character and calls itself for array items and object members. The Reader's methods
 * share the cursor i, which only moves forward, so a failed read is not retried: false passes up
 * through the callers and ends the parse. The output may then be partly filled and should not be
 * used.
 */
#include "json.h"

namespace {

// Holds a reference to the text, which must outlive the Reader.
struct Reader {
    const std::string& s;
    std::size_t i = 0;

    void skip() { while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i; }
    // Skips white space even when the character does not match, but moves past the character only
    // on a match.
    bool eat(char c) { skip(); if (i < s.size() && s[i] == c) { ++i; return true; } return false; }

    // Shifts in four bits per digit: "00FF" gives 0, 0, 15, then 255. Fewer than four characters
    // left, or a non-hex one, fails the string.
    bool hex4(unsigned& v)
    {
        if (i + 4 > s.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s[i++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= c - '0';
            else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
            else return false;
        }
        return true;
    }

    bool str(std::u16string& out)
    {
        if (!eat('"')) return false;
        while (i < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[i++]);
            if (c == '"') return true;
            if (c == '\\') {
                if (i >= s.size()) return false;
                char e = s[i++];
                switch (e) {
                case 'n': out += u'\n'; break;
                case 't': out += u'\t'; break;
                case 'r': out += u'\r'; break;
                case 'b': out += u'\b'; break;
                case 'f': out += u'\f'; break;
                // Each escape adds one code unit with no check for pairs, so both halves of a
                // surrogate pair simply follow each other.
                case 'u': { unsigned v; if (!hex4(v)) return false; out += static_cast<char16_t>(v); break; }
                default: out += static_cast<char16_t>(e); break;
                }
            } else if (c < 0x80) {
                out += static_cast<char16_t>(c);
            } else {
                // UTF-8 sequence: the control module writes none, but accept them.
                unsigned cp = 0; int more = 0;
                // The lead byte tells how many bytes follow, and each of those adds six bits: C3
                // A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
                if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; more = 1; }
                else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; more = 2; }
                else { cp = c & 0x07; more = 3; }
                while (more-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
                // Values above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, which splits
                // into D83D and DE00.
                if (cp >= 0x10000) { cp -= 0x10000; out += static_cast<char16_t>(0xD800 + (cp >> 10)); out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF)); }
                else out += static_cast<char16_t>(cp);
            }
        }
        return false;
    }

    bool value(JsonValue& v)
    {
        skip();
        if (i >= s.size()) return false;
        char c = s[i];
        if (c == '{') {
            ++i; v.kind = JsonValue::Object;
            // The empty object is handled first because the loop demands a member on each pass.
            // For the same reason a comma before the closing brace fails.
            if (eat('}')) return true;
            do {
                std::u16string key; JsonValue item;
                if (!str(key) || !eat(':') || !value(item)) return false;
                std::string k; for (char16_t u : key) k += static_cast<char>(u);
                // A repeated key keeps its last item.
                v.object[k] = std::move(item);
            } while (eat(','));
            return eat('}');
        }
        if (c == '[') {
            ++i; v.kind = JsonValue::Array;
            if (eat(']')) return true;
            do {
                JsonValue item;
                if (!value(item)) return false;
                v.array.push_back(std::move(item));
            } while (eat(','));
            return eat(']');
        }
        if (c == '"') { v.kind = JsonValue::String; return str(v.string); }
        if (s.compare(i, 4, "true") == 0) { i += 4; v.kind = JsonValue::Bool; v.boolean = true; return true; }
        if (s.compare(i, 5, "false") == 0) { i += 5; v.kind = JsonValue::Bool; return true; }
        // Leaves v untouched, so null relies on the caller passing a fresh JsonValue, as the loops
        // above do.
        if (s.compare(i, 4, "null") == 0) { i += 4; return true; }
        std::size_t start = i;
        while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == '.' || s[i] == 'e' || s[i] == 'E' || (s[i] >= '0' && s[i] <= '9'))) ++i;
        if (start == i) return false;
        v.kind = JsonValue::Number;
        v.number = std::stod(s.substr(start, i - start));
        return true;
    }
};

} // namespace

// The pointer leads into this value's own map, so it is good only while the value lives and the
// entry stays.
const JsonValue* JsonValue::get(const std::string& key) const
{
    if (kind != Object) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

std::string JsonValue::narrow() const
{
    std::string out;
    for (char16_t u : string) out += static_cast<char>(u & 0xFF);
    return out;
}

bool ParseJson(const std::string& text, JsonValue& out)
{
    Reader r{text};
    if (!r.value(out)) return false;
    r.skip();
    // Only white space may follow the value: "1 2" stops at index 2 of 3 and fails.
    return r.i == text.size();
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // Joins a high and a low half and steps over the second: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600. A lone half falls through to the three-byte form, so D800 becomes ED
        // A0 80.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) { out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
        else { out += static_cast<char>(0xF0 | (cp >> 18)); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    }
    return out;
}
