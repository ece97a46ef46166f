// Command-line pieces both sprite tools share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palette.h"

namespace sprites {

// Walks argv; an option's value may follow it ("--out DIR") or be joined to it ("--out=DIR").
struct ArgReader {
    std::vector<std::string> args;
    std::size_t next = 0;

    bool done() const { return next >= args.size(); }
    // True when the current argument is `name` (or `name=...`); consumes it.
    bool take_flag(std::string_view name);
    // Like take_flag for an option with a value; throws UsageError when the value is missing.
    std::optional<std::string> take_value(std::string_view name);
    std::optional<std::string> take_value(std::string_view name, std::string_view short_name);
    std::string take_positional();
};

ArgReader make_reader(int argc, char** argv);

// "--palette-order bgr|rgb"; throws UsageError for anything else.
dc6::ByteOrder parse_byte_order(const std::string& text);

// A whole number in min..max; throws UsageError naming the option.
int parse_count(const std::string& option, const std::string& text, int min, int max);

// The project's palette when no file is given, else the file's; throws InputError naming the file.
dc6::Palette load_palette(const std::optional<std::string>& path, dc6::ByteOrder order);

}  // namespace sprites
