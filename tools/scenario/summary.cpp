/*
 * Turns the recorded trace of a scenario run into a plain-text report, and picks the lines worth
 * quoting from the game's start-up output. summary() walks the trace once, in order, and files
 * what it finds under the start-up, the current frame or the ending, whichever the last "frame" or
 * "end" event selected. describe_frame() then prints such an account, while code changes, checks
 * and message boxes are gathered for the whole run and get their own sections. The helpers at the
 * top shorten sprite paths, strip colour escapes and flatten text so that an entry fits on one
 * line. The order of the trace therefore decides which frame an event is credited to.
 */
#include "summary.h"

#include <map>
#include <sstream>

#include "text.h"

namespace scenario {
using json = nlohmann::ordered_json;
namespace {

// "Sources\WR_PATH\Orb\LifeOrbPoi" -> "LifeOrbPoi".
std::string short_sprite(const json& image)
{
    // An image object that carries no sprite path still gets a readable entry, such as "an unknown
    // image #3 at (10,20)".
    if (!image.is_object() || !image.contains("sprite") || !image["sprite"].is_string()) return "an unknown image";
    const std::string path = image["sprite"].get<std::string>();
    const std::size_t slash = path.find_last_of("\\/");
    // A path without a separator is already the bare name and is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Numbers keep their JSON spelling. Null or a value of another type becomes "?", so an incomplete
// event still yields a line instead of an exception from a failed conversion.
std::string num(const json& v) { return v.is_number() ? v.dump() : "?"; }

// A text without its colour escapes, lines top first as the game shows them, joined by " / ".
std::string plain_lines(const std::string& utf8)
{
    // Starts with one empty line because flush writes into lines.back(), which needs an element
    // even when the text is empty.
    std::vector<std::string> lines(1);
    // Works on code points, not bytes: the escape character U+00FF takes two bytes in UTF-8 but is
    // a single element here.
    const std::u32string text = utf8_to_code_points(utf8);
    std::u16string line;
    auto flush = [&] {
        lines.back() = utf16_to_utf8(line);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape is three code points: U+00FF, 'c' and a colour character. Adding 2 here and 1
        // in the loop header steps past it. The size test keeps an escape cut off at the end of
        // the text as ordinary characters.
        if (text[i] == U'\u00FF' && i + 2 < text.size() && text[i + 1] == U'c') {
            i += 2;
            continue;
        }
        if (text[i] == U'\n') {
            // The finished line must be stored before the next one is appended, since flush writes
            // to whichever line is last. "Bottom\nTop" gives the lines "Bottom" and "Top", which
            // come out as "Top / Bottom".
            flush();
            lines.emplace_back();
            continue;
        }
        const char32_t c = text[i];
        // Code points above U+FFFF don't fit in one UTF-16 unit and are split into a surrogate
        // pair. For U+1F600 the remainder is 0xF600: its upper bits give 0xD83D and its low ten
        // bits 0xDE00.
        if (c >= 0x10000) {
            line += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            line += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            line += static_cast<char16_t>(c);
        }
    }
    // The last line has no line break after it, so the loop leaves it unsaved.
    flush();
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    std::string out;
    // Walks the lines backwards because the stored text begins with the bottom line.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) out += (out.empty() ? "" : " / ") + *it;
    return out;
}

// Line breaks as blanks, none at the end: a box text on one line of the summary.
std::string one_line(std::string text)
{
    // Replaces character by character, so "\r\n" within the text becomes two blanks. Those at the
    // end are trimmed afterwards.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// What happened during one stretch of the run: the start-up, a frame or the ending. The counters
// tally sprite loads and releases; the lists hold finished phrases in trace order, ready to print.
struct FrameAccount {
    explicit FrameAccount(std::string h) : heading(std::move(h)) {}
    std::string heading;
    int loaded = 0, load_failed = 0, released = 0;
    std::vector<std::string> drawn, printed, hovers, messages, used, chat, held, placed, tooltips, stash;
};

// Prints the heading and then, indented, a line for each kind of entry that has something to show.
// Kinds without entries are left out, so a quiet frame stays short.
std::string describe_frame(const FrameAccount& f)
{
    std::ostringstream out;
    out << f.heading << "\n";
    if (f.loaded || f.load_failed)
        out << "  loaded " << f.loaded << " sprite" << (f.loaded == 1 ? "" : "s")
            << (f.load_failed ? ", " + std::to_string(f.load_failed) + " failed to load" : "") << "\n";
    if (f.released) out << "  released " << f.released << " sprite" << (f.released == 1 ? "" : "s") << "\n";
    // Joins a list onto one labelled line: a blank before the first item, ", " before the others.
    // An empty list prints nothing, not even its label.
    auto list = [&](const char* what, const std::vector<std::string>& items) {
        if (items.empty()) return;
        out << "  " << what;
        for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : " ") << items[i];
        out << "\n";
    };
    list("drew", f.drawn);
    list("printed", f.printed);
    list("tooltip", f.tooltips);
    list("stash page holds", f.stash);
    // Hover texts already carry their own label from summary(), so each gets a line to itself
    // instead of going through list().
    for (const std::string& h : f.hovers) out << "  " << h << "\n";
    list("messages", f.messages);
    list("item use:", f.used);
    list("chat", f.chat);
    list("holds", f.held);
    list("in rooms", f.placed);
    if (!f.loaded && !f.load_failed && !f.released && f.drawn.empty() && f.printed.empty() && f.hovers.empty() &&
        f.used.empty() && f.chat.empty() && f.held.empty() && f.placed.empty() && f.tooltips.empty() && f.stash.empty())
        out << "  nothing drawn\n";
    return out.str();
}

}  // namespace

// Keeps two kinds of line in their original order and drops the rest: those beginning with "bound
// ", unless they also contain "not bound", and those beginning with "code ", which are reworded.
std::vector<std::string> startup_lines(const std::string& game_output)
{
    std::vector<std::string> lines;
    std::istringstream in(game_output);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the "\n", so output with Windows line ends would otherwise carry a
        // stray "\r" into the summary.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test that doesn't search the rest.
        if (line.rfind("bound ", 0) == 0 && line.find("not bound") == std::string::npos) lines.push_back(line);
        else if (line.rfind("code ", 0) == 0) lines.push_back("opened the code section of " + line.substr(5));
    }
    return lines;
}

// Builds the report in two passes: the loop over the trace sorts events into accounts and lists,
// then the sections are written in a fixed order. The scenario heading is the exception, going
// straight to the output when its event is met, and so comes before the collected sections.
std::string summary(const std::vector<Event>& trace, const Outputs& outputs)
{
    std::ostringstream out;
    std::vector<std::string> changes, boxes, failed_checks;
    std::vector<FrameAccount> frames;
    FrameAccount* current = nullptr;
    FrameAccount startup("Start-up"), ending("When the game ended");
    std::size_t checks = 0, frames_planned = 0;
    bool ended = false;
    int exit_code = 0;
    // Events ahead of the first "frame" event are credited to the start-up, so current is never
    // null inside the loop.
    current = &startup;

    for (const json& e : trace) {
        const std::string kind = e.value("event", "");
        if (kind == "scenario") {
            const std::string name = e.value("name", "");
            out << "Scenario " << (name.empty() ? std::string("(no name)") : "\"" + name + "\"") << " from "
                << e.value("source", "") << "\n";
            // Fields read with [] must exist in the event, as a const JSON object can't supply a
            // missing key. Those read with value() may be absent and fall back to the given
            // default. Here the version may be null, but its key must be there.
            const json& version = e["game_version"];
            out << "  Game.exe " << (version.is_string() ? "version " + version.get<std::string>() : std::string("without version information"))
                << ", screen " << num(e["screen"][0]) << "x" << num(e["screen"][1]) << "\n";
            if (e.value("launcher", false))
                out << "  started through velmora-launch.exe, which loaded " << e.value("plugin", "")
                    << " before Game.exe's code ran\n";
            frames_planned = e.value("frames", std::size_t{0});
        } else if (kind == "change") {
            // A change reads, for example, "D2Client.dll+0x1234 draw: 74 -> EB". Without a site
            // name, the blank before it goes too.
            changes.push_back(e.value("module", "") + "+" + e.value("offset", "") +
                              (e.value("site", "").empty() ? "" : " " + e.value("site", "")) + ": " + e.value("old", "") +
                              " -> " + e.value("new", ""));
        } else if (kind == "frame") {
            std::string actions;
            for (const json& a : e["do"]) {
                std::string action;
                // An action is either plain text or an object recognised by its key. The first
                // matching key wins, and an object with none of them is reported as a hover.
                if (a.is_string()) action = a.get<std::string>();
                else if (a.contains("hit"))
                    action = "hit on unit " + num(a["hit"]["unit"]) + ", total " + num(a["hit"]["total"]);
                else if (a.contains("use")) action = "use item " + num(a["use"]);
                else if (a.contains("mouse")) action = "mouse to (" + num(a["mouse"][0]) + "," + num(a["mouse"][1]) + ")";
                else if (a.contains("shift")) action = a.value("shift", false) ? "Shift down" : "Shift up";
                else action = "hover item " + std::to_string(a.value("hover", 0));
                actions += (actions.empty() ? "" : ", ") + action;
            }
            frames.emplace_back("Frame " + std::to_string(e.value("index", 0)) + ", tick " + std::to_string(e.value("tick", 0u)) +
                              (actions.empty() ? "" : " (" + actions + ")"));
            // Must be taken anew after every emplace_back: growing the vector can move the
            // accounts and leave an earlier pointer dangling.
            current = &frames.back();
        } else if (kind == "end") {
            ended = true;
            // Calls and messages that follow the "end" event go to the ending account, not to the
            // last frame.
            current = &ending;
        } else if (kind == "call") {
            const std::string r = e.value("routine", "");
            const json& args = e["args"];
            // Routines are matched by their exact recorded name, and calls to others leave no
            // entry. The size tests guard the argument indexes used in each branch.
            if (r == "D2Win::D2LoadCellFile") {
                // Results 0 and 1 both count as a failed load, as does a call recorded without a
                // result.
                const std::uint32_t result = e.value("result", 0u);
                (result > 1 ? current->loaded : current->load_failed)++;
            } else if (r == "D2Cmp::VD2FreeImage") {
                current->released++;
            } else if (r == "D2Gfx::D2DrawImage" && args.size() >= 3) {
                current->drawn.push_back(short_sprite(args[0]) + " #" + num(args[0].value("frame", json())) + " at (" +
                                         num(args[1]) + "," + num(args[2]) + ")");
            } else if (r == "D2Gfx::D2DrawVerticalCropImage" && args.size() >= 5) {
                current->drawn.push_back(short_sprite(args[0]) + " #" + num(args[0].value("frame", json())) + " at (" +
                                         num(args[1]) + "," + num(args[2]) + ") to " + num(args[4]) + "%");
            } else if (r == "D2Client::D2PrintGameString" && args.size() >= 2) {
                current->chat.push_back("\"" + plain_lines(args[0].is_string() ? args[0].get<std::string>() : "") +
                                        "\" in colour " + num(args[1]));
            } else if (r == "D2Game+0xDFB00" && args.size() >= 4) {
                // The trace holds this argument as an unsigned 32-bit number, while the report
                // shows it signed: 4294967295 becomes -1. It is separate from the call's own
                // result, which decides between "spent" and "kept".
                const std::int64_t result = static_cast<std::int32_t>(args[3].get<std::uint32_t>());
                current->used.push_back(std::string("result ") + std::to_string(result) +
                                           (e.value("result", 0u) == 1 ? ", the item spent" : ", the item kept"));
            } else if (r == "D2Win::D2PrintPopup" && args.size() >= 3) {
                current->tooltips.push_back("\"" + plain_lines(args[0].is_string() ? args[0].get<std::string>() : "") +
                                            "\" at (" + num(args[1]) + "," + num(args[2]) + ")");
            } else if (r == "D2Win::D2PrintString" && args.size() >= 3) {
                current->printed.push_back("\"" + plain_lines(args[0].is_string() ? args[0].get<std::string>() : "") +
                                           "\" at (" + num(args[1]) + "," + num(args[2]) + ")");
            }
        } else if (kind == "message") {
            const std::string bytes = e.value("bytes", std::string());
            current->messages.push_back(e.value("direction", "") + " " + num(e["client"]) + " (" +
                                        bytes.substr(0, 2) + ", " + num(e["length"]) + " bytes, " +
                                        e.value("outcome", "") + ")");
        } else if (kind == "inventory_item") {
            // A quantity of zero, or none recorded, leaves out the " x" part.
            const int quantity = e.value("quantity", 0);
            current->held.push_back("\"" + e.value("code", std::string()) + "\"" +
                                    (quantity > 0 ? " x" + std::to_string(quantity) : std::string()) + " at (" +
                                    num(e["x"]) + "," + num(e["y"]) + ")");
        } else if (kind == "listed_item") {
            // Items listed on pages other than 4 are passed over, so the stash line covers that
            // page alone.
            if (e.value("page", 0) == 4)
                current->stash.push_back("item " + num(e["serial"]) + " at (" + num(e["x"]) + "," + num(e["y"]) + ")");
        } else if (kind == "placed_unit") {
            // Type 0, also assumed when none is recorded, is a player. Other types are described
            // as portals, and only then is the destination read, so a player's event needn't have
            // one.
            const bool player = e.value("type", 0) == 0;
            current->placed.push_back(std::string(player ? "player" : "portal to level " + num(e["destination"])) +
                                      " in level " + num(e["level"]) + " at (" + num(e["x"]) + "," + num(e["y"]) + ")");
        } else if (kind == "hover_text") {
            current->hovers.push_back("hover text of item " + std::to_string(e.value("item", 0)) + ": " +
                                      plain_lines(e.value("text", std::string())));
        } else if (kind == "check") {
            ++checks;
            // A check without an "ok" field counts as failed, so incomplete records show up in the
            // report.
            if (!e.value("ok", false))
                failed_checks.push_back(e.value("site", "") + (e.contains("detail") ? ": " + e.value("detail", "") : ""));
        } else if (kind == "box") {
            boxes.push_back("\"" + one_line(e.value("text", std::string())) + "\" (title \"" + one_line(e.value("title", std::string())) +
                            "\", flags " + hex_number(e.value("flags", 0u)) + ")");
        } else if (kind == "exit") {
            exit_code = e.value("code", 0);
        }
    }

    if (!outputs.startup.empty()) {
        out << "At start-up the plug-in:\n";
        for (const std::string& line : outputs.startup) out << "  " << line << "\n";
    }
    if (changes.empty()) {
        out << "The plug-in changed no game code.\n";
    } else {
        out << "The plug-in changed " << changes.size() << " site" << (changes.size() == 1 ? "" : "s") << " of game code:\n";
        for (const std::string& c : changes) out << "  " << c << "\n";
    }
    if (startup.loaded || startup.load_failed || !startup.drawn.empty()) out << describe_frame(startup);
    // Every frame gets its block, even one in which nothing happened, whereas the start-up and
    // ending blocks depend on the conditions around this line.
    for (const FrameAccount& f : frames) out << describe_frame(f);
    if (ending.loaded || ending.released || !ending.drawn.empty()) out << describe_frame(ending);
    if (checks)
        out << (failed_checks.empty() ? "After every changed site the game found its registers and stack as it needs them ("
                                            + std::to_string(checks) + " checks).\n"
                                      : std::to_string(failed_checks.size()) + " of " + std::to_string(checks) +
                                            " after-site checks failed:\n");
    for (const std::string& f : failed_checks) out << "  " << f << "\n";
    for (const std::string& b : boxes) out << "Message box: " << b << "\n";
    out << "Game.exe exit code: " << exit_code;
    // Without an "end" event the run stopped early, so the frames begun are set against the number
    // announced in the "scenario" event, for example "3 of 10 begun".
    if (!ended) {
        out << " (it ended before playing every frame: " << frames.size() << " of " << frames_planned << " begun)";
    }
    out << "\n";
    std::size_t events = trace.size();
    out << "Trace: " << outputs.trace << " (" << events << " events)\n";
    if (outputs.pictures.empty()) {
        out << "Pictures: none (no frame drew anything)\n";
    } else if (outputs.pictures.size() == 1) {
        out << "Picture: " << outputs.pictures[0] << "\n";
    } else {
        // Shows just the first and last names with the count, which reads as a range if the caller
        // lists the pictures in order.
        out << "Pictures: " << outputs.pictures.front() << " ... " << outputs.pictures.back() << " ("
            << outputs.pictures.size() << ")\n";
    }
    return out.str();
}

}  // namespace scenario
