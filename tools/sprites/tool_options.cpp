/*
 * Treats the command line as a queue of strings and turns option texts into values. take_flag and
 * take_value look at the argument at `next` and move past it only on a match, so a caller can try
 * one option after another and leave take_positional for last, since it takes whatever is there.
 * Bad option text ends in UsageError and bad palette contents in InputError, which lead to
 * different exit codes.
 */
#include "tool_options.h"

#include <charconv>

#include "dc6.h"
#include "files.h"
#include "tool_errors.h"

namespace sprites {

ArgReader make_reader(int argc, char** argv)
{
    ArgReader reader;
    // Starts at 1 because argv[0] holds the program's name.
    for (int i = 1; i < argc; ++i) reader.args.emplace_back(argv[i]);
    return reader;
}

bool ArgReader::take_flag(std::string_view name)
{
    if (done() || args[next] != name) return false;
    ++next;
    return true;
}

std::optional<std::string> ArgReader::take_value(std::string_view name)
{
    if (done()) return std::nullopt;
    const std::string& arg = args[next];
    if (arg == name) {
        if (next + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
        // With the option at 3, `next` becomes 5 and the value is args[4], even if it begins with
        // a dash.
        next += 2;
        return args[next - 1];
    }
    // The size test comes first so that arg[name.size()] exists. "--out=" counts as given, with an
    // empty value.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        ++next;
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

std::optional<std::string> ArgReader::take_value(std::string_view name, std::string_view short_name)
{
    if (auto v = take_value(name)) return v;
    return take_value(short_name);
}

std::string ArgReader::take_positional()
{
    // Callers must check done() first; the index is not tested here.
    const std::string& arg = args[next++];
    if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
    return arg;
}

dc6::ByteOrder parse_byte_order(const std::string& text)
{
    if (text == "bgr") return dc6::ByteOrder::bgr;
    if (text == "rgb") return dc6::ByteOrder::rgb;
    throw UsageError("--palette-order takes bgr or rgb, not '" + text + "'");
}

int parse_count(const std::string& option, const std::string& text, int min, int max)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" is caught by `end`,
    // while empty or overflowing text is caught by `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw UsageError(option + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not '" + text + "'");
    return value;
}

dc6::Palette load_palette(const std::optional<std::string>& path, dc6::ByteOrder order)
{
    // `order` matters only for a file.
    if (!path) return dc6::project_palette();
    const std::vector<std::uint8_t> bytes = read_file(*path);
    try {
        return dc6::parse_palette(bytes, order);
    } catch (const dc6::FormatError& e) {
        // Rethrown to put the path in front of the message.
        throw InputError(*path + ": " + e.what());
    }
}

}  // namespace sprites
