#pragma once
// A small JSON reader for the control module's record lines. Strings are kept as UTF-16 code units, so
// a \u00FF or a lone surrogate survives as it was written.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::u16string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    const JsonValue* get(const std::string& key) const;  // null when absent or not an object
    std::uint32_t u32() const { return static_cast<std::uint32_t>(static_cast<std::int64_t>(number)); }
    std::string narrow() const;  // code units below 0x100 as bytes
};

// False when the text is not one JSON value.
bool ParseJson(const std::string& text, JsonValue& out);
std::string Utf16ToUtf8(const std::u16string& text);
