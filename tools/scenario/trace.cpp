/*
 * Turns the JSON records of a game run into the events of a trace, and writes and reads that trace
 * as one JSON object per line. build_trace puts the scenario's own event first, feeds the records
 * in order to a TraceBuilder and closes with the exit event. The builder picks a handler by the
 * keys a record holds and carries state from one record to the next: the current frame, the hovers
 * answered in it, the sprites loaded and the code changes already told. Records must therefore
 * arrive in the order the run made them. ordered_json keeps fields in the order they are set,
 * which is their order in the written trace.
 */
#include "trace.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game_commands.h"
#include "run_errors.h"
#include "text.h"

namespace scenario {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
namespace {

// Routines whose first argument is an image draw descriptor; their "seen" values are its frame and its
// cell-file pointer (descriptor offsets 0 and 52).
bool draws_descriptor(const std::string& routine)
{
    return routine == "D2Gfx::D2DrawImage" || routine == "D2Gfx::D2DrawVerticalCropImage";
}

// The stand-in writes every UTF-16 code unit as it was, lone surrogates included, which a JSON reader
// refuses; those become U+FFFD so that the rest of the line still reads.
std::string without_lone_surrogates(const std::string& line)
{
    auto unit_at = [&](std::size_t i, unsigned& unit) {
        if (i + 6 > line.size() || line[i] != '\\' || line[i + 1] != 'u') return false;
        unit = 0;
        for (std::size_t k = i + 2; k < i + 6; ++k) {
            const char c = line[k];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) return false;
            unit = unit * 16 + static_cast<unsigned>(v);
        }
        return true;
    };
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned unit = 0;
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] != 'u') {
            out += line[i];
            out += line[++i];  // an escaped character, perhaps a backslash
            continue;
        }
        if (unit_at(i, unit) && unit >= 0xD800 && unit <= 0xDFFF) {
            unsigned next = 0;
            if (unit <= 0xDBFF && unit_at(i + 6, next) && next >= 0xDC00 && next <= 0xDFFF) {
                out.append(line, i, 12);
                i += 11;
            } else {
                out += "\\uFFFD";
                i += 5;
            }
            continue;
        }
        out += line[i];
    }
    return out;
}

// A recorded argument: a number stays a number, {"a": ...} and {"w": ...} texts become UTF-8 strings
// (the JSON reader already turned their \u escapes into characters, U+00FF included).
json argument(const json& a)
{
    if (a.is_object()) {
        // "w" wins when both keys are present; an object with neither is kept whole.
        if (a.contains("w")) return a["w"];
        if (a.contains("a")) return a["a"];
    }
    return a;
}

// Spaces out a run of hexadecimal digits for reading; text that parse_hex_bytes refuses is passed
// on unchanged, so the trace still shows what was recorded.
std::string bytes_text(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    return parse_hex_bytes(hex, bytes) ? hex_bytes(bytes) : hex;
}

// The offset arrives as a number and leaves as hexadecimal text, 168596 as "0x29294". Absent
// fields become "" or 0.
json change_event(const json& c)
{
    json e = {{"event", "change"}};
    e["module"] = c.value("module", "");
    e["offset"] = hex_number(c.value("offset", 0u));
    e["site"] = c.value("site", "");
    e["old"] = bytes_text(c.value("old", ""));
    e["new"] = bytes_text(c.value("new", ""));
    return e;
}

// Kinds with details become an object keyed by the kind, the rest a bare string from action_name,
// so the "do" list of a frame event can mix objects and strings.
json action_json(const Action& a)
{
    if (a.kind == ActionKind::hover) return {{"hover", a.item}, {"routine", a.routine}};
    if (a.kind == ActionKind::use) return {{"use", a.item}};
    if (a.kind == ActionKind::mouse) return {{"mouse", json::array({a.x, a.y})}};
    if (a.kind == ActionKind::shift) return {{"shift", a.down}};
    if (a.kind == ActionKind::hit)
        return {{"hit",
                 {{"unit", a.hit.unit}, {"physical", a.hit.physical}, {"fire", a.hit.fire}, {"lightning", a.hit.lightning},
                  {"magic", a.hit.magic}, {"cold", a.hit.cold}, {"poison", a.hit.poison}, {"total", a.hit.total}}}};
    return action_name(a.kind);
}

// Gathers the events of one run. It holds references to the scenario and the result, so both must
// outlive it. Call add for the records in order, then finish once; events is public so that
// build_trace can put the scenario event in front and move the list out.
class TraceBuilder {
public:
    TraceBuilder(const Scenario& s, const GameResult& run) : s_(s), run_(run) {}

    std::vector<Event> events;

    void add(const std::string& line)
    {
        json r;
        // A line that does not parse, for instance one cut short, is kept as an "unreadable" event
        // with its original text, and the records after it are still read.
        try {
            r = json::parse(without_lone_surrogates(line));
        } catch (const json::exception&) {
            events.push_back({{"event", "unreadable"}, {"record", line}});
            return;
        }
        if (!r.is_object()) return;
        if (r.contains("box")) box(r);  // a box record carries the code changes of its moment too
        else if (r.contains("changes")) changes(r["changes"]);
        else if (r.contains("mark")) mark(r["mark"].get<std::string>());
        else if (r.contains("call")) call(r);
        else if (r.contains("verdict")) check(r);
        else if (r.contains("observe")) observation(r);
        else if (r.contains("message")) message(r);
        else if (r.contains("inventory_item")) held_item(r);
        else if (r.contains("items") && r.contains("serial")) listed_item(r);
        else if (r.contains("placed")) placed_unit(r);
        else events.push_back({{"event", "record"}, {"record", r}});
    }

    // "completed" tells whether the end mark was among the records, which the exit code alone does
    // not show; hence this must come after the last add.
    void finish()
    {
        json e = {{"event", "exit"}, {"code", run_.exit_code}};
        e["completed"] = ended_;
        events.push_back(e);
    }

private:
    void changes(const json& list)
    {
        for (const json& c : list) {
            // Module, offset and new bytes identify a change, so a list that repeats earlier
            // changes adds nothing. Other new bytes at the same place make a new event, but going
            // back to bytes already told there does not. The old bytes play no part in the key.
            const std::string key = c.value("module", "") + "+" + std::to_string(c.value("offset", 0u)) + ":" +
                                    c.value("new", "");
            if (seen_changes_.insert(key).second) events.push_back(change_event(c));
        }
    }

    // The end mark leaves frame_ as it is, so observations after it can still be matched to the
    // last frame's hovers. A mark that fits neither the end nor a frame adds no event.
    void mark(const std::string& name)
    {
        if (name == kEndMark) {
            ended_ = true;
            events.push_back({{"event", "end"}});
            return;
        }
        for (std::size_t f = 0; f < s_.frames.size(); ++f)
            if (name == frame_mark(f)) {
                frame_ = static_cast<int>(f);
                // The count of answered hovers belongs to one frame; carried over, it would make
                // the new frame's first texts skip its first hovers.
                hovers_done_ = 0;
                json e = {{"event", "frame"}, {"index", f}, {"tick", s_.frames[f].tick}};
                json actions = json::array();
                for (const Action& a : s_.frames[f].actions) actions.push_back(action_json(a));
                e["do"] = actions;
                events.push_back(e);
                return;
            }
    }

    void call(const json& r)
    {
        const std::string routine = r["call"].get<std::string>();
        json e = {{"event", "call"}, {"routine", routine}};
        json args = json::array();
        if (r.contains("args"))
            for (const json& a : r["args"]) args.push_back(argument(a));
        // An absent "seen" becomes an empty array, so the size tests below need no separate check
        // for it.
        const json seen = r.value("seen", json::array());
        if (draws_descriptor(routine) && !args.empty()) {
            // The descriptor is named by the sprite and the frame it held at the call.
            const std::uint32_t cell = seen.size() > 1 ? seen[1].get<std::uint32_t>() : 0;
            json image = {{"sprite", nullptr}, {"frame", seen.size() > 0 ? seen[0] : json(nullptr)}, {"cell_file", cell}};
            auto it = sprites_.find(cell);
            if (it != sprites_.end()) image["sprite"] = it->second;
            args[0] = image;
        } else if (routine == "D2Win::D2PrintString" && !seen.empty()) {
            e["font"] = seen[0];
        } else if (!seen.empty()) {
            e["seen"] = seen;
        }
        e["args"] = args;
        if (r.contains("result")) e["result"] = r["result"];
        if (routine == "D2Win::D2LoadCellFile" && !args.empty() && args[0].is_string() && r.contains("result")) {
            const std::uint32_t cell = r["result"].get<std::uint32_t>();
            // Results 0 and 1 are not kept as cell files. A later load that returns the same
            // pointer replaces the path, so draws after it are named by the newer file.
            if (cell > 1) sprites_[cell] = args[0].get<std::string>();
        }
        if (r.contains("regs") && r["regs"].is_array() && r["regs"].size() == 8) {
            // The names follow the x86 register numbers, 0 for eax to 7 for edi, and must stay in
            // step with the order of "regs".
            static const char* const kNames[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
            json regs = json::object();
            for (std::size_t i = 0; i < 8; ++i) regs[kNames[i]] = r["regs"][i];
            e["registers"] = regs;
        }
        if (r.contains("ret")) {
            const std::uint32_t ret = r["ret"].get<std::uint32_t>();
            e["return_address"] = ret;
            // The plug-in's range includes its base and excludes its end: with base 0x10000000 and
            // size 0x5000, 0x10004FFF counts as "plug-in" and 0x10005000 as "game". Testing ret
            // against the base first keeps the subtraction from going below zero, and no base +
            // size is formed that could overflow. A zero base makes the caller "game".
            const bool from_plugin = run_.plugin_base && ret >= run_.plugin_base && ret - run_.plugin_base < run_.plugin_size;
            e["caller"] = from_plugin ? "plug-in" : "game";
        }
        if (r.contains("bytes")) e["bytes"] = bytes_text(r["bytes"].get<std::string>());
        events.push_back(e);
    }

    void message(const json& r)
    {
        json e = {{"event", "message"}, {"direction", r["message"]}, {"client", r.value("client", 0u)}};
        e["length"] = r.value("length", 0u);
        e["bytes"] = bytes_text(r.value("bytes", ""));
        e["outcome"] = r.value("outcome", "");
        events.push_back(e);
    }

    // An item the player holds after an item use: its code and quantity, where it lies.
    void held_item(const json& r)
    {
        json e = {{"event", "inventory_item"}, {"id", r["inventory_item"]}};
        for (const char* key : {"class", "code", "quantity", "page", "x", "y"})
            if (r.contains(key)) e[key] = r[key];
        events.push_back(e);
    }

    // An item of a unit's chain (the stand-in's list_items): which unit holds it, its serial and class,
    // its item page, cell and size in cells (the stand-in's item table). The stash window shows those of page 4, the current stash page.
    void listed_item(const json& r)
    {
        json e = {{"event", "listed_item"}, {"holder", r["items"]}};
        for (const char* key : {"serial", "class", "quality", "page", "x", "y", "where", "width", "height"})
            if (r.contains(key)) e[key] = r[key];
        events.push_back(e);
    }

    // A unit standing in a room: the player, a portal with its destination level.
    void placed_unit(const json& r)
    {
        json e = {{"event", "placed_unit"}, {"id", r["placed"]}};
        for (const char* key : {"type", "class", "level", "x", "y", "destination"})
            if (r.contains(key)) e[key] = r[key];
        events.push_back(e);
    }

    // A verdict without "ok" counts as failed, and an empty detail is left out of the event.
    void check(const json& r)
    {
        json e = {{"event", "check"}, {"site", r["verdict"]}, {"ok", r.value("ok", false)}};
        const std::string detail = r.value("detail", "");
        if (!detail.empty()) e["detail"] = detail;
        events.push_back(e);
    }

    // Matching goes by order alone; the observed name is merely carried along as "site". Before
    // the first frame mark, or once the frame's hovers are used up, the text becomes a plain
    // observation.
    void observation(const json& r)
    {
        const std::string name = r["observe"].get<std::string>();
        const json text = r.contains("text") ? argument(r["text"]) : json("");
        // The k-th hover text seen in a frame belongs to the frame's k-th hover action.
        if (frame_ >= 0) {
            const Frame& f = s_.frames[static_cast<std::size_t>(frame_)];
            std::size_t k = 0;
            for (const Action& a : f.actions) {
                if (a.kind != ActionKind::hover) continue;
                // k counts the hovers passed so far. With actions hover A, mouse, hover B and one
                // text already matched, A has k = 0 and is skipped, B has k = 1 and takes this
                // text.
                if (k++ != hovers_done_) continue;
                ++hovers_done_;
                events.push_back({{"event", "hover_text"}, {"item", a.item}, {"routine", a.routine}, {"site", name}, {"text", text}});
                return;
            }
        }
        events.push_back({{"event", "observation"}, {"name", name}, {"text", text}});
    }

    void box(const json& r)
    {
        // The code as it was when the box showed: changes not yet in the trace come first.
        if (r.contains("changes")) changes(r["changes"]);
        const json& b = r["box"];
        json e = {{"event", "box"}};
        e["text"] = b.contains("text") ? argument(b["text"]) : json("");
        e["title"] = b.contains("title") ? argument(b["title"]) : json("");
        e["flags"] = b.value("flags", 0u);
        e["api"] = b.value("api", "");
        events.push_back(e);
    }

    const Scenario& s_;
    const GameResult& run_;
    std::map<std::uint32_t, std::string> sprites_;  // cell-file pointer -> the path it was loaded from
    // Keys of the changes already told, shared by plain change records and those carried by a box.
    std::set<std::string> seen_changes_;
    // Index into s_.frames, or -1 until the first frame mark.
    int frame_ = -1;
    std::size_t hovers_done_ = 0;
    bool ended_ = false;
};

json position_json(const Position& p) { return json::array({p.x, p.y}); }

}  // namespace

// Describes the set-up the run started from. Lists start as json::array() so that an empty one is
// written as [] and not null.
Event scenario_event(const Scenario& s, const fs::path& game_folder)
{
    json e = {{"event", "scenario"}, {"name", s.name}, {"source", s.source}};
    e["game_folder"] = game_folder.generic_string();
    // Both branches are wrapped in json because the conditional needs a common type; a scenario
    // without a version gives null.
    e["game_version"] = s.version ? json(*s.version) : json(nullptr);
    e["screen"] = json::array({s.width, s.height});
    e["renderers"] = s.renderers;
    e["plugin"] = s.plugin;
    e["launcher"] = s.launcher;
    if (s.player) {
        json p = json::object();
        json stats = json::object(), states = json::object();
        // JSON object keys must be strings, so the numeric ids are turned into text.
        for (const auto& [id, v] : s.player->stats) stats[std::to_string(id)] = v;
        for (const auto& [id, on] : s.player->states) states[std::to_string(id)] = on;
        p["stats"] = stats;
        p["states"] = states;
        if (s.player->position) p["position"] = position_json(*s.player->position);
        if (s.player->room) p["room"] = *s.player->room;
        e["player"] = p;
    } else {
        e["player"] = nullptr;
    }
    json items = json::array();
    for (const Item& i : s.items) {
        json item = {{"types", i.types}, {"page", i.page}, {"node_page", i.node_page}, {"column", i.column},
                     {"row", i.row}, {"unique", i.unique}, {"fails_requirements", i.fails_requirements}};
        // Optional values are left out when unset, unlike the version and the player, which are
        // written as null.
        if (i.class_id) item["class"] = *i.class_id;
        if (i.text) item["text"] = *i.text;
        if (i.quantity) item["quantity"] = *i.quantity;
        items.push_back(item);
    }
    e["items"] = items;
    json classes = json::array();
    for (const ItemClass& k : s.item_classes)
        classes.push_back({{"class", k.class_id}, {"code", k.code}, {"spell", k.spell}, {"level", k.level}});
    e["item_classes"] = classes;
    json rooms = json::array();
    for (const Room& r : s.rooms)
        rooms.push_back({{"level", r.level}, {"tiles", json::array({r.left, r.top, r.width, r.height})}});
    e["rooms"] = rooms;
    json units = json::array();
    for (const Unit& u : s.units)
        units.push_back({{"type", u.type}, {"class", u.class_id}, {"id", u.id}, {"position", position_json(u.position)}});
    e["units"] = units;
    e["clients"] = s.clients;
    if (s.stash) {
        json pages = json::array();
        // A page without items still adds an empty array, so a page's place in "pages" remains its
        // index in the stash.
        for (const auto& page : s.stash->pages) {
            json items = json::array();
            for (const StashItem& i : page)
                items.push_back({{"class", i.class_id}, {"serial", i.serial}, {"column", i.column}, {"row", i.row},
                                 {"quality", i.quality}});
            pages.push_back(items);
        }
        e["stash"] = {{"character", s.stash->name},
                      {"window", json::array({s.stash->window_x, s.stash->window_neg_y})},
                      {"pages", pages}};
    }
    e["panels"] = s.panels;
    e["missing_sprites"] = s.missing_sprites;
    json unexpected = json::array();
    for (const UnexpectedBytes& u : s.unexpected_bytes) {
        json x = {{"module", u.module}, {"offset", hex_number(u.offset)}, {"bytes", hex_bytes(u.bytes)}};
        if (!u.site.empty()) x["site"] = u.site;
        unexpected.push_back(x);
    }
    e["unexpected_bytes"] = unexpected;
    // Just the number of frames; their actions come with the frame events as the run reaches them.
    e["frames"] = s.frames.size();
    return e;
}

std::vector<Event> build_trace(const Scenario& s, const fs::path& game_folder, const GameResult& run)
{
    TraceBuilder b(s, run);
    b.events.push_back(scenario_event(s, game_folder));
    for (const std::string& line : run.records) b.add(line);
    b.finish();
    // events is a member of a local object, not a local itself, so without the move the whole list
    // would be copied.
    return std::move(b.events);
}

void write_trace(const fs::path& path, const std::vector<Event>& events)
{
    // The text is built in memory before the file is opened, since opening truncates it: an
    // exception while building leaves an earlier trace intact.
    std::ostringstream text;
    // Indent -1 keeps an event on one line, which read_trace relies on. The replace handler puts
    // U+FFFD for invalid UTF-8, where the default would throw; an "unreadable" event may carry
    // such bytes.
    for (const Event& e : events) text << e.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text.str();
    // Closing flushes the buffer, so the test after it catches a failed last write as well as a
    // failed open.
    out.close();
    if (!out) throw RunError("cannot write the trace " + path.string());
}

// Strict where add is lenient: the first bad line ends the reading with a RunError naming path and
// line, and no partial list is returned.
std::vector<Event> read_trace(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RunError("cannot read the trace " + path.string());
    std::vector<Event> events;
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        try {
            events.push_back(json::parse(line));
        } catch (const json::exception&) {
            throw RunError(path.string() + ":" + std::to_string(number) + ": not a trace event");
        }
        // Valid JSON is not enough: a bare number, or an object without "event", is refused too,
        // so callers may rely on that key.
        if (!events.back().is_object() || !events.back().contains("event"))
            throw RunError(path.string() + ":" + std::to_string(number) + ": not a trace event");
    }
    return events;
}

}  // namespace scenario
