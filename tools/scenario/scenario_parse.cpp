// Reading a scenario strictly: every field is known, of its type and in its range, or the whole scenario is
// refused with one line that names the file and the field. Nothing is guessed.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game_commands.h"
#include "game_tables.h"
#include "run_errors.h"
#include "run_game.h"
#include "scenario.h"
#include "text.h"

namespace scenario {
namespace {

using json = nlohmann::json;

// What a bad value looked like, short enough for one line.
std::string shown(const json& value)
{
    // The compact form stays on one line, because control characters inside a text are written as
    // escapes. With the replace handler, bytes that are not UTF-8 become a substitute character,
    // where the default handler would throw from inside the error message.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    // 37 characters and three dots keep the result at 40: a value of 41 characters loses its last
    // four, one of 40 is shown whole.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The words Reader::wrong puts between "found" and the shown value, so a message ends like:
// expected true or false, found a text "yes".
const char* kind_of(const json& value)
{
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true or false";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    // The JSON parser stores 5.0 as a floating-point value, so whole() refuses it although it has
    // no fraction to lose; only 5 is a whole number here. Signed and unsigned whole numbers both
    // fall to the default below.
    case json::value_t::number_float: return "a number with a fraction";
    default: return "a number";
    }
}

// Carries the source name and turns each failed check into a ScenarioError. The read_ functions
// below pass it a JSON value together with the path of its field, and since a failed check throws,
// whatever a method returns already has the right type and range. It holds no reading position, so
// fields can be read in any order.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Being noreturn is part of the contract: callers use what they tested right after the call,
    // and u32_or_hex ends in wrong() with no return statement. An empty field stands for the
    // document itself and is written as "the scenario".
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const
    {
        throw ScenarioError(source_ + ": " + (field.empty() ? std::string("the scenario") : field) + ": " + problem);
    }

    // For a value of the wrong type or shape; a value of the right type outside its range goes
    // through out_of_range or a direct fail().
    [[noreturn]] void wrong(const std::string& field, const std::string& expected, const json& value) const
    {
        fail(field, "expected " + expected + ", found " + kind_of(value) + " " + shown(value));
    }

    // An object whose keys must all be in `known`.
    const json& object(const json& value, const std::string& field, std::initializer_list<const char*> known) const
    {
        // The type is tested before the loop because asking an iterator for its key is an error in
        // the JSON library unless it walks an object.
        if (!value.is_object()) wrong(field, "an object", value);
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) {
                std::string list;
                for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
                // A misspelt key is reported by its full path with the accepted names, for example
                // "player.stat: unknown field (known here: stats, states, position, room)". A key
                // added to a reader must also go into its list, or it is refused here.
                fail(join(field, it.key()), "unknown field (known here: " + list + ")");
            }
        }
        return value;
    }

    // Both bounds are inclusive. Working in 64 bits lets one method serve the signed and the
    // unsigned 32-bit fields, and callers may narrow the result when their bounds fit the target
    // type.
    std::int64_t whole(const json& value, const std::string& field, std::int64_t min, std::int64_t max) const
    {
        std::int64_t v = 0;
        // The unsigned test comes first because the library also counts unsigned values as
        // integers. Fetched as a signed number, 18446744073709551615 would turn into -1 and could
        // pass a range that allows negatives.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) out_of_range(field, min, max, value);
            v = static_cast<std::int64_t>(u);
        } else if (value.is_number_integer()) {
            v = value.get<std::int64_t>();
        } else {
            wrong(field, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), value);
        }
        if (v < min || v > max) out_of_range(field, min, max, value);
        return v;
    }

    std::uint32_t u32(const json& value, const std::string& field, std::uint32_t max = UINT32_MAX) const
    {
        // The range check has already bounded the value, so the cast loses nothing; -1 is refused
        // as out of range instead of becoming 4294967295.
        return static_cast<std::uint32_t>(whole(value, field, 0, max));
    }

    // A whole number, or a text "0x..." for those written in hexadecimal (module offsets).
    std::uint32_t u32_or_hex(const json& value, const std::string& field) const
    {
        // Anything that is not a text gets the plain number check, so a list or true is reported
        // as not being a whole number.
        if (!value.is_string()) return u32(value, field);
        const std::string& s = value.get_ref<const std::string&>();
        std::uint32_t v = 0;
        // from_chars does not accept a 0x prefix, so the two characters are stepped over, and at
        // least one digit must follow them. "0x29299" gives 168601; "29299" as a text has no
        // prefix and is refused.
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
            // Both tests are needed: "0x12G4" stops at the G without an error code, while
            // "0x123456789" is read to its end but does not fit in 32 bits.
            if (ec == std::errc() && end == s.data() + s.size()) return v;
        }
        wrong(field, "a whole number or a hexadecimal text like \"0x29299\"", value);
    }

    bool boolean(const json& value, const std::string& field) const
    {
        if (!value.is_boolean()) wrong(field, "true or false", value);
        return value.get<bool>();
    }

    // Returns a reference into the JSON document, so it is valid only as long as that document;
    // readers copy the text into the scenario they build.
    const std::string& text(const json& value, const std::string& field) const
    {
        if (!value.is_string()) wrong(field, "a text", value);
        return value.get_ref<const std::string&>();
    }

    const json& list(const json& value, const std::string& field) const
    {
        if (!value.is_array()) wrong(field, "a list", value);
        return value;
    }

    // Without the test for an empty field, top-level keys would be reported with a leading dot.
    // Together with at() this builds paths such as "frames[2].do[0].hover".
    static std::string join(const std::string& field, const std::string& key)
    {
        return field.empty() ? key : field + "." + key;
    }
    static std::string at(const std::string& field, std::size_t i) { return field + "[" + std::to_string(i) + "]"; }

private:
    [[noreturn]] void out_of_range(const std::string& field, std::int64_t min, std::int64_t max, const json& value) const
    {
        // Shows the value as the scenario wrote it, which matters for numbers too large for the
        // 64-bit signed type the limits are held in.
        fail(field, shown(value) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    }

    std::string source_;
};

// A JSON object key that must be an id: "6", "12".
std::uint32_t id_key(const Reader& r, const std::string& key, const std::string& field, std::uint32_t max)
{
    std::uint32_t v = 0;
    // from_chars takes plain decimal digits with no leading blank or plus sign, and returns where
    // it stopped: for "6a" that is the a, not the end of the key, so the test below refuses it.
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
    if (key.empty() || ec != std::errc() || end != key.data() + key.size() || v > max)
        r.fail(field, "the key \"" + key + "\" is not an id from 0 to " + std::to_string(max));
    return v;
}

// Serves the player's starting stats and the changes of a frame alike. Values are stored as
// written, with no scaling: 10240 for id 6 means 40 points at 256 to the point.
std::map<std::uint32_t, std::int32_t> read_stats(const Reader& r, const json& value, const std::string& field)
{
    if (!value.is_object()) r.wrong(field, "an object of stat id to value, like {\"6\": 10240}", value);
    std::map<std::uint32_t, std::int32_t> stats;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string f = Reader::join(field, it.key());
        // The key is checked with a limit of 65535, the value against the full signed 32-bit
        // range, both under the same path, so either failure names the entry, like
        // "player.stats.6".
        stats[id_key(r, it.key(), f, 0xFFFF)] = static_cast<std::int32_t>(r.whole(it.value(), f, INT32_MIN, INT32_MAX));
    }
    return stats;
}

// An entry with false is kept in the map and not dropped: naming a state as off differs from not
// naming it at all, which is what lets a frame switch a state off.
std::map<std::uint32_t, bool> read_states(const Reader& r, const json& value, const std::string& field)
{
    if (!value.is_object()) r.wrong(field, "an object of state id to true or false, like {\"2\": true}", value);
    std::map<std::uint32_t, bool> states;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string f = Reader::join(field, it.key());
        states[id_key(r, it.key(), f, 0xFFFF)] = r.boolean(it.value(), f);
    }
    return states;
}

Position read_position(const Reader& r, const json& value, const std::string& field)
{
    // The game keeps positions in 16.16 fixed point, so whole units stop at 65535.
    if (!value.is_array() || value.size() != 2) r.wrong(field, "a list of two whole numbers [x, y]", value);
    // The two values of the braces are evaluated from left to right, so a pair with two bad
    // numbers is reported by its x.
    return {r.u32(value[0], Reader::at(field, 0), 0xFFFF), r.u32(value[1], Reader::at(field, 1), 0xFFFF)};
}

Player read_player(const Reader& r, const json& value)
{
    const std::string field = "player";
    r.object(value, field, {"stats", "states", "position", "room"});
    Player p;
    // Just the number is checked here. Whether the room exists is tested in parse_scenario once
    // the rooms have been read.
    if (value.contains("room")) p.room = r.u32(value["room"], "player.room");
    if (value.contains("stats")) p.stats = read_stats(r, value["stats"], "player.stats");
    if (value.contains("states")) p.states = read_states(r, value["states"], "player.states");
    if (value.contains("position")) p.position = read_position(r, value["position"], "player.position");
    return p;
}

// Fields left out keep the defaults of Item. Those held as optionals stay empty, so an item with
// no class differs from one of class 0, and no quantity differs from a quantity of 0.
Item read_item(const Reader& r, const json& value, const std::string& field)
{
    r.object(value, field,
             {"class", "types", "page", "node_page", "column", "row", "unique", "fails_requirements", "text", "quantity"});
    Item item;
    if (value.contains("quantity"))
        item.quantity = static_cast<std::int32_t>(r.whole(value["quantity"], field + ".quantity", 0, INT32_MAX));
    if (value.contains("class")) item.class_id = r.u32(value["class"], field + ".class");
    if (value.contains("types")) {
        const json& types = r.list(value["types"], field + ".types");
        // Tested before the loop, so an overlong list is reported as a whole and not by its ninth
        // entry.
        if (types.size() > 8) r.fail(field + ".types", "at most 8 item types, found " + std::to_string(types.size()));
        for (std::size_t i = 0; i < types.size(); ++i) {
            // 0 ends the stand-in's list of types, so it cannot be one.
            const std::uint32_t t = r.u32(types[i], Reader::at(field + ".types", i));
            if (t == 0) r.fail(Reader::at(field + ".types", i), "0 is not an item type (the list of types ends at 0)");
            item.types.push_back(t);
        }
    }
    if (value.contains("page")) item.page = r.u32(value["page"], field + ".page");
    if (value.contains("node_page")) item.node_page = r.u32(value["node_page"], field + ".node_page");
    if (value.contains("column")) item.column = r.u32(value["column"], field + ".column");
    if (value.contains("row")) item.row = r.u32(value["row"], field + ".row");
    if (value.contains("unique")) item.unique = r.u32(value["unique"], field + ".unique");
    if (value.contains("fails_requirements"))
        item.fails_requirements = r.boolean(value["fails_requirements"], field + ".fails_requirements");
    if (value.contains("text")) {
        // The text passes four tests in turn: valid UTF-8, at most 1023 UTF-16 units, no zero
        // character, and room on a command line. For the last one, 3984 characters from
        // hover_argument plus the 16 set aside reach the limit of 4000 exactly and pass; 3985 do
        // not.
        const std::string& text = r.text(value["text"], field + ".text");
        std::u16string units;
        if (!utf8_to_utf16(text, units)) r.fail(field + ".text", "not valid UTF-8");
        // The limit counts UTF-16 units, not characters: an emoji outside the basic plane takes
        // two of the 1023.
        if (units.size() > 0x3FF) r.fail(field + ".text", "longer than the game's hover text (1023 characters)");
        // JSON can write such a character as an escape inside a text, so it can reach this point
        // although the file itself holds no zero byte.
        if (units.find(u'\0') != std::u16string::npos) r.fail(field + ".text", "holds a zero character, which ends the game's text");
        // Game.exe reads each command from one line of its command file.
        if (hover_argument(text).size() + 16 > kCommandLineLimit)
            r.fail(field + ".text", "too long for one command of the stand-in game (" + std::to_string(kCommandLineLimit) +
                                        " characters, non-ASCII characters counting 6)");
        // The UTF-8 form is what the scenario keeps; the UTF-16 copy served the checks alone.
        item.text = text;
    }
    return item;
}

ItemClass read_item_class(const Reader& r, const json& value, const std::string& field)
{
    r.object(value, field, {"class", "code", "spell", "level"});
    ItemClass c;
    // Required keys are tested before they are read. The value is const, and looking up an absent
    // key with brackets in a const JSON object is undefined in the library, so every optional read
    // is guarded by contains() too.
    if (!value.contains("class")) r.fail(field + ".class", "missing: the item class");
    if (!value.contains("code")) r.fail(field + ".code", "missing: the item code, like \"r05 \"");
    c.class_id = r.u32(value["class"], field + ".class", 4095);
    // Blanks belong to the code and are neither trimmed nor added: "r05 " and "r05" are kept as
    // two different codes.
    c.code = r.text(value["code"], field + ".code");
    if (c.code.empty() || c.code.size() > 4 || c.code.find_first_not_of(
            " 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        r.fail(field + ".code", "expected 1 to 4 letters, digits or blanks, found \"" + c.code + "\"");
    if (value.contains("spell")) c.spell = r.u32(value["spell"], field + ".spell", 31);
    // The level may be negative, so it goes through whole() with signed limits and not through
    // u32().
    if (value.contains("level")) c.level = static_cast<std::int32_t>(r.whole(value["level"], field + ".level", INT32_MIN, INT32_MAX));
    return c;
}

Room read_room(const Reader& r, const json& value, const std::string& field)
{
    r.object(value, field, {"level", "tiles"});
    Room room;
    if (!value.contains("level")) r.fail(field + ".level", "missing: the room's level");
    room.level = r.u32(value["level"], field + ".level", 1023);
    // Missing tiles become a JSON null, so the one test below covers a missing field, a wrong type
    // and a wrong length. The conditional yields a value of its own, and binding it to a const
    // reference keeps it alive to the end of the function.
    const json& tiles = value.contains("tiles") ? value["tiles"] : json();
    if (!tiles.is_array() || tiles.size() != 4)
        r.wrong(field + ".tiles", "a list [left, top, width, height] in tiles of 5 map units", tiles);
    room.left = static_cast<std::int32_t>(r.whole(tiles[0], Reader::at(field + ".tiles", 0), 0, 10000));
    room.top = static_cast<std::int32_t>(r.whole(tiles[1], Reader::at(field + ".tiles", 1), 0, 10000));
    // Width and height start at 1, so no room is empty. At the upper limits the far edge is tile
    // 11000, or 55000 map units, which still fits the 65535 a position can hold.
    room.width = static_cast<std::int32_t>(r.whole(tiles[2], Reader::at(field + ".tiles", 2), 1, 1000));
    room.height = static_cast<std::int32_t>(r.whole(tiles[3], Reader::at(field + ".tiles", 3), 1, 1000));
    return room;
}

// Type and id are required, since the id is what a hit names to find its unit; a class or position
// left out stays 0.
Unit read_unit(const Reader& r, const json& value, const std::string& field)
{
    r.object(value, field, {"type", "class", "id", "position"});
    Unit u;
    if (!value.contains("type")) r.fail(field + ".type", "missing (0 player, 1 monster, 2 object, 3 missile, 4 item, 5 tile)");
    if (!value.contains("id")) r.fail(field + ".id", "missing");
    u.type = r.u32(value["type"], field + ".type", 5);
    u.id = r.u32(value["id"], field + ".id");
    if (value.contains("class")) u.class_id = r.u32(value["class"], field + ".class");
    if (value.contains("position")) u.position = read_position(r, value["position"], field + ".position");
    return u;
}

// Accepts two forms, a named site or a module with an offset. Both end up with module, offset and
// bytes filled in; the site name stays empty for the second form.
UnexpectedBytes read_unexpected(const Reader& r, const json& value, const std::string& field)
{
    r.object(value, field, {"site", "module", "offset", "bytes"});
    UnexpectedBytes u;
    if (value.contains("site")) {
        // A site already implies its module and offset, so giving either as well is refused even
        // when they would agree.
        if (value.contains("module") || value.contains("offset"))
            r.fail(field, "give either a site or a module and an offset, not both");
        const std::string& name = r.text(value["site"], field + ".site");
        const Site* site = find_site(name);
        if (!site) {
            std::string list;
            for (const Site& s : sites()) list += std::string(list.empty() ? "" : ", ") + s.name;
            r.fail(field + ".site", "unknown site \"" + name + "\" (known: " + list + ")");
        }
        // Module and offset come from the site table, so a scenario that names a site needs no
        // change when the table's offset changes.
        u.site = site->name;
        u.module = site->module;
        u.offset = site->offset;
        // Zero bytes over the whole site: every test of the start-up fails on them.
        u.bytes.assign(site->size, 0);
    } else {
        if (!value.contains("module") || !value.contains("offset"))
            r.fail(field, "needs a site, or a module and an offset");
        const std::string& module = r.text(value["module"], field + ".module");
        const char* file = find_module(module);
        if (!file) r.fail(field + ".module", "unknown module \"" + module + "\" (a module file such as \"D2Client.dll\")");
        u.module = file;
        // The offset may be a JSON number or a "0x" text, because JSON itself has no hexadecimal
        // numbers.
        u.offset = r.u32_or_hex(value["offset"], field + ".offset");
        if (!value.contains("bytes")) r.fail(field + ".bytes", "missing (needed with a module and an offset)");
    }
    // Reached by both forms: after a site the bytes are optional, as the zeros are already in
    // place; after a module and an offset their presence has been checked just above.
    if (value.contains("bytes")) {
        const std::string& hex = r.text(value["bytes"], field + ".bytes");
        if (!parse_hex_bytes(hex, u.bytes) || u.bytes.size() > 64)
            r.fail(field + ".bytes", "expected 1 to 64 hexadecimal bytes like \"90 90 90 90 90\", found \"" + hex + "\"");
    }
    return u;
}

// {"hit": {"unit": ID, "physical": N, ...}}: the amounts default to 0, the total to their sum.
Action read_hit(const Reader& r, const json& value, const std::string& field, const std::vector<Unit>& units)
{
    // read_action has found the "hit" key before calling, so the lookup below is valid; this check
    // refuses further keys beside it, such as "use" in the same action.
    r.object(value, field, {"hit"});
    const std::string at = field + ".hit";
    const json& hit = value["hit"];
    if (!hit.is_object()) r.wrong(at, "an object with \"unit\" and the amounts", hit);
    r.object(hit, at, {"unit", "physical", "fire", "lightning", "magic", "cold", "poison", "total"});
    Action a;
    a.kind = ActionKind::hit;
    if (!hit.contains("unit")) r.fail(at + ".unit", "missing: the id of a unit of \"units\"");
    a.hit.unit = r.u32(hit["unit"], at + ".unit");
    bool known = false;
    // Searches the units already read, so parse_scenario has to read "units" before "frames",
    // whatever their order in the JSON text.
    for (const Unit& u : units) known = known || u.id == a.hit.unit;
    if (!known) r.fail(at + ".unit", "no unit of \"units\" has the id " + std::to_string(a.hit.unit));
    // Pairs each JSON name with the member it fills, so that one loop reads, checks and sums all
    // amounts. A new amount needs an entry here, a name in the object() list above and a member in
    // Hit.
    const std::pair<const char*, std::int32_t Hit::*> amounts[] = {
        {"physical", &Hit::physical}, {"fire", &Hit::fire}, {"lightning", &Hit::lightning},
        {"magic", &Hit::magic},       {"cold", &Hit::cold}, {"poison", &Hit::poison},
    };
    // Six 32-bit amounts cannot overflow a 64-bit sum, so the range test further down sees the
    // true value.
    std::int64_t sum = 0;
    for (const auto& [name, member] : amounts) {
        if (hit.contains(name))
            a.hit.*member = static_cast<std::int32_t>(r.whole(hit[name], at + "." + name, INT32_MIN, INT32_MAX));
        // An amount left out adds its default of 0. Negative amounts are allowed and lower the
        // sum: physical 512 with fire -256 gives a total of 256.
        sum += a.hit.*member;
    }
    // A given total is taken as it is, even when it differs from the sum. Without one, physical
    // 2147483647 and fire 1 add up to 2147483648, one more than the field can hold, and the
    // scenario is refused.
    if (hit.contains("total"))
        a.hit.total = static_cast<std::int32_t>(r.whole(hit["total"], at + ".total", INT32_MIN, INT32_MAX));
    else if (sum < INT32_MIN || sum > INT32_MAX)
        r.fail(at + ".total", "the amounts add up beyond 32 bits: give the total");
    else
        a.hit.total = static_cast<std::int32_t>(sum);
    return a;
}

// A text names an action without arguments; an object names its action by its key. The members an
// action does not use keep their defaults.
Action read_action(const Reader& r, const json& value, const std::string& field, std::size_t item_count,
                   const std::vector<Unit>& units)
{
    // Only these kinds may be written as a bare text. "hover" or "shift" alone is refused as
    // unknown, since it needs an argument. A new kind without arguments must be listed here as
    // well as in action_name before a scenario can use it.
    static const ActionKind kSimple[] = {ActionKind::load_interface,  ActionKind::release_interface,
                                         ActionKind::draw_control_panel, ActionKind::draw_client,
                                         ActionKind::draw_level_text, ActionKind::draw_value_text,
                                         ActionKind::fill_area, ActionKind::draw_globe_text,
                                         ActionKind::draw_stash, ActionKind::stash_press, ActionKind::stash_release,
                                         ActionKind::stash_window_end, ActionKind::walk_items};
    Action a;
    if (value.is_string()) {
        const std::string& name = value.get_ref<const std::string&>();
        for (ActionKind k : kSimple)
            if (name == action_name(k)) {
                a.kind = k;
                return a;
            }
        std::string list;
        for (ActionKind k : kSimple) list += std::string(list.empty() ? "" : ", ") + action_name(k);
        r.fail(field, "unknown action \"" + name + "\" (known: " + list +
                          ", {\"hover\": ITEM}, {\"hit\": {...}}, {\"use\": ITEM}, {\"mouse\": [X, Y]} or {\"shift\": true})");
    }
    if (!value.is_object())
        r.wrong(field, "an action name, {\"hover\": ITEM}, {\"hit\": {...}}, {\"use\": ITEM}, {\"mouse\": [X, Y]} or {\"shift\": true}",
                value);
    // The first key found decides the action, and object() then refuses any other key beside it,
    // so an object with both "mouse" and "use" is reported and not half read.
    if (value.contains("mouse")) {
        r.object(value, field, {"mouse"});
        const json& point = value["mouse"];
        if (!point.is_array() || point.size() != 2) r.wrong(field + ".mouse", "a list [x, y]", point);
        a.kind = ActionKind::mouse;
        a.x = r.u32(point[0], Reader::at(field + ".mouse", 0), 65535);
        a.y = r.u32(point[1], Reader::at(field + ".mouse", 1), 65535);
        return a;
    }
    if (value.contains("shift")) {
        r.object(value, field, {"shift"});
        a.kind = ActionKind::shift;
        // The value tells the direction: true holds the key down, false lets it go.
        a.down = r.boolean(value["shift"], field + ".shift");
        return a;
    }
    if (value.contains("hit")) return read_hit(r, value, field, units);
    if (value.contains("use")) {
        r.object(value, field, {"use"});
        a.kind = ActionKind::use;
        a.item = r.u32(value["use"], field + ".use");
        // Indexes count from 0, so with 2 items the highest is 1. A scenario with a stash has no
        // entries in "items", so every index is refused there.
        if (a.item >= item_count)
            r.fail(field + ".use", "item " + std::to_string(a.item) + " does not exist (the scenario has " +
                                       std::to_string(item_count) + " item" + (item_count == 1 ? "" : "s") + ")");
        return a;
    }
    // The hover form comes last and takes every object not matched above. An unknown key is
    // therefore reported against the list "hover, routine", and an empty object as a missing
    // hover.
    r.object(value, field, {"hover", "routine"});
    if (!value.contains("hover")) r.fail(field + ".hover", "missing: the index of the item in \"items\"");
    a.kind = ActionKind::hover;
    a.item = r.u32(value["hover"], field + ".hover");
    if (a.item >= item_count)
        r.fail(field + ".hover", "item " + std::to_string(a.item) + " does not exist (the scenario has " +
                                     std::to_string(item_count) + " item" + (item_count == 1 ? "" : "s") + ")");
    // The routine used when the scenario names none.
    a.routine = "item_text_b";
    if (value.contains("routine")) {
        a.routine = r.text(value["routine"], field + ".routine");
        if (a.routine != "item_text_a" && a.routine != "item_text_b")
            r.fail(field + ".routine", "expected \"item_text_a\" or \"item_text_b\", found \"" + a.routine + "\"");
    }
    return a;
}

// The item count and the units are handed on to read_action, which needs them to check the
// references in its actions.
Frame read_frame(const Reader& r, const json& value, const std::string& field, std::size_t item_count,
                 const std::vector<Unit>& units)
{
    r.object(value, field, {"tick", "do", "stats", "states"});
    Frame f;
    if (!value.contains("tick")) r.fail(field + ".tick", "missing: the tick count the frame starts at");
    f.tick = r.u32(value["tick"], field + ".tick");
    if (value.contains("do")) {
        const json& actions = r.list(value["do"], field + ".do");
        // Actions are stored in the order written, and each carries its index in the path, like
        // "frames[0].do[3]".
        for (std::size_t i = 0; i < actions.size(); ++i)
            f.actions.push_back(read_action(r, actions[i], Reader::at(field + ".do", i), item_count, units));
    }
    if (value.contains("stats")) f.stats = read_stats(r, value["stats"], field + ".stats");
    if (value.contains("states")) f.states = read_states(r, value["states"], field + ".states");
    return f;
}

// The stash grid of the expansion: 6 columns, 8 rows.
constexpr std::uint32_t kStashColumns = 6, kStashRows = 8;
// A page of the personal row past 99 needs the index buttons; a scenario's pages are made one by one.
constexpr std::size_t kMostStashPages = 100;

// Fields left out keep the defaults of StashCharacter, so an empty object still gives a character,
// with no personal pages.
StashCharacter read_stash(const Reader& r, const json& value)
{
    r.object(value, "stash", {"character", "window", "pages"});
    StashCharacter c;
    if (value.contains("character")) {
        c.name = r.text(value["character"], "stash.character");
        // The name keys the character's save files: letters only, as the game's own names are.
        if (c.name.size() < 2 || c.name.size() > 15 ||
            c.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
            r.fail("stash.character", "expected 2 to 15 letters A to Z, found \"" + c.name + "\"");
    }
    if (value.contains("window")) {
        const json& w = value["window"];
        if (!w.is_array() || w.size() != 2) r.wrong("stash.window", "a list [window start x, negative window start y]", w);
        c.window_x = r.u32(w[0], "stash.window[0]", 4096);
        c.window_neg_y = r.u32(w[1], "stash.window[1]", 4096);
    }
    // Declared outside the page loop so that the numbering runs on from one page to the next.
    std::uint32_t serial = 700;
    if (value.contains("pages")) {
        const json& pages = r.list(value["pages"], "stash.pages");
        if (pages.size() > kMostStashPages)
            r.fail("stash.pages", "at most " + std::to_string(kMostStashPages) + " pages, found " + std::to_string(pages.size()));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const std::string pf = Reader::at("stash.pages", p);
            const json& items = r.list(pages[p], pf);
            std::vector<StashItem> page;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const std::string f = Reader::at(pf, i);
                r.object(items[i], f, {"class", "serial", "column", "row", "quality"});
                StashItem item;
                // The counter moves for every item, also for one that brings its own serial. With
                // one item on page 0 and two on page 1, the first of which says 5, the serials are
                // 701, 5 and 703.
                item.serial = ++serial;
                if (items[i].contains("class")) item.class_id = r.u32(items[i]["class"], f + ".class", 4095);
                if (items[i].contains("serial")) item.serial = r.u32(items[i]["serial"], f + ".serial");
                // Upper bounds are inclusive, hence the minus one: columns run from 0 to 5 and
                // rows from 0 to 7.
                if (items[i].contains("column")) item.column = r.u32(items[i]["column"], f + ".column", kStashColumns - 1);
                if (items[i].contains("row")) item.row = r.u32(items[i]["row"], f + ".row", kStashRows - 1);
                if (items[i].contains("quality")) item.quality = r.u32(items[i]["quality"], f + ".quality", 8);
                page.push_back(item);
            }
            // An empty page is kept, so that a page's index in the list stays its number.
            c.pages.push_back(std::move(page));
        }
    }
    return c;
}

// Writes straight into the scenario and touches just the settings that are given, so the defaults
// of Scenario stand for the rest.
void read_game(const Reader& r, const json& value, Scenario& s)
{
    r.object(value, "game", {"version", "screen", "renderers", "plugin", "clients", "launcher"});
    // Read before the renderers, whose check below depends on it; the order of the keys in the
    // JSON text does not matter.
    if (value.contains("launcher")) s.launcher = r.boolean(value["launcher"], "game.launcher");
    if (value.contains("clients"))
        s.clients = static_cast<std::uint32_t>(r.whole(value["clients"], "game.clients", 1, 16));
    if (value.contains("version")) {
        const json& v = value["version"];
        if (v.is_null()) {
            s.version.reset();
        } else {
            // The plug-in reads the fixed version numbers, so the text must be four of them.
            const std::string& text = r.text(v, "game.version");
            unsigned parts[4];
            char tail = 0;
            if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4 ||
                parts[0] > 0xFFFF || parts[1] > 0xFFFF || parts[2] > 0xFFFF || parts[3] > 0xFFFF ||
                text.find_first_not_of("0123456789.") != std::string::npos)
                r.fail("game.version", "expected four numbers up to 65535 like \"1.0.13.60\", or null, found \"" + text + "\"");
            s.version = text;
        }
    }
    if (value.contains("screen")) {
        const json& screen = value["screen"];
        if (!screen.is_array() || screen.size() != 2) r.wrong("game.screen", "a list [width, height]", screen);
        s.width = static_cast<std::uint32_t>(r.whole(screen[0], "game.screen[0]", 1, 4096));
        s.height = static_cast<std::uint32_t>(r.whole(screen[1], "game.screen[1]", 1, 4096));
    }
    if (value.contains("renderers")) {
        const json& list = r.list(value["renderers"], "game.renderers");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string field = Reader::at("game.renderers", i);
            const std::string& name = r.text(list[i], field);
            std::string file = name;
            // The length is tested first because size() - 4 is unsigned and would wrap round for a
            // shorter name. The ending may be left out: "D2Gdi" becomes "D2Gdi.dll".
            if (file.size() < 4 || file.compare(file.size() - 4, 4, ".dll") != 0) file += ".dll";
            const char* module = find_module(file);
            if (!module || (std::string(module) != "D2Gdi.dll" && std::string(module) != "D2Glide.dll"))
                r.fail(field, "expected \"D2Gdi\" or \"D2Glide\", found \"" + name + "\"");
            // Compares the completed module names, so "D2Gdi" and "D2Gdi.dll" in one list count as
            // the same renderer.
            for (const std::string& have : s.renderers)
                if (have == module) r.fail(field, std::string(module) + " is listed twice");
            s.renderers.push_back(module);
        }
        // An empty list passes with the launcher; only a renderer actually asked for conflicts
        // with it.
        if (s.launcher && !s.renderers.empty())
            r.fail("game.renderers", "Game.exe loads them before the plug-in, but with game.launcher the launcher loads it "
                                     "before Game.exe runs");
    }
    if (value.contains("plugin")) {
        const std::string& name = r.text(value["plugin"], "game.plugin");
        std::string file = name;
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".dll") != 0) file += ".dll";
        // The comparison is exact, upper and lower case included, so "velmora" is refused.
        if (file != "Velmora.dll" && file != "VelmoraDormant.dll" && file != "VelmoraStash.dll")
            r.fail("game.plugin", "expected \"Velmora\", \"VelmoraDormant\" or \"VelmoraStash\", found \"" + name +
                                      "\"");
        s.plugin = file;
    }
}

}  // namespace

// These names are also what read_action compares a scenario's text with, so changing one changes
// which scenarios are accepted.
const char* action_name(ActionKind kind)
{
    switch (kind) {
    case ActionKind::load_interface: return "load_interface";
    case ActionKind::release_interface: return "release_interface";
    case ActionKind::draw_control_panel: return "draw_control_panel";
    case ActionKind::draw_client: return "draw_client";
    case ActionKind::draw_level_text: return "draw_level_text";
    case ActionKind::draw_value_text: return "draw_value_text";
    case ActionKind::fill_area: return "fill_area";
    case ActionKind::draw_globe_text: return "draw_globe_text";
    case ActionKind::hover: return "hover";
    case ActionKind::hit: return "hit";
    case ActionKind::use: return "use";
    case ActionKind::draw_stash: return "draw_stash";
    case ActionKind::stash_press: return "stash_press";
    case ActionKind::stash_release: return "stash_release";
    case ActionKind::stash_window_end: return "stash_window_end";
    case ActionKind::walk_items: return "walk_items";
    case ActionKind::mouse: return "mouse";
    case ActionKind::shift: return "shift";
    }
    // Reached only with a value outside the enumeration. The switch has no default, so that a
    // compiler can warn when a new kind has no name.
    return "?";
}

// Lists the kinds that draw nothing; every other kind counts as drawing, a new one included until
// it is added here. One drawing action is enough, and a frame without actions draws nothing.
bool frame_draws(const Frame& frame)
{
    static const ActionKind kSilent[] = {ActionKind::load_interface, ActionKind::release_interface, ActionKind::hit,
                                         ActionKind::stash_press,    ActionKind::stash_release,     ActionKind::stash_window_end,
                                         ActionKind::walk_items,     ActionKind::mouse,             ActionKind::shift};
    for (const Action& a : frame.actions)
        if (std::find(std::begin(kSilent), std::end(kSilent), a.kind) == std::end(kSilent)) return true;
    return false;
}

// Reads the sections in a fixed order, whatever the order in the text, because later checks use
// earlier results: the launcher setting before the stash, the rooms before the player's room is
// checked, the items and units before the frames. The first failure ends the reading.
Scenario parse_scenario(const std::string& json_text, const std::string& source)
{
    Reader r(source);
    json doc;
    try {
        doc = json::parse(json_text);
    } catch (const json::parse_error& e) {
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        std::string what = e.what();
        // The search is for the words with a blank between them, so it passes over "parse_error"
        // in the bracketed prefix and keeps the part with the line and column.
        const std::size_t at = what.find("parse error");
        r.fail("", "not valid JSON: " + (at == std::string::npos ? what : what.substr(at)));
    }
    // Also refuses a document that is valid JSON but not an object, such as a bare list.
    r.object(doc, "", {"name", "game", "player", "stash", "items", "item_classes", "rooms", "units", "panels",
                       "missing_sprites", "unexpected_bytes", "frames"});

    Scenario s;
    s.source = source;
    // The document is not const here, so looking up an absent key with brackets would insert a
    // null entry for it; contains() is asked first.
    if (doc.contains("name")) s.name = r.text(doc["name"], "name");
    if (doc.contains("game")) read_game(r, doc["game"], s);
    // A null player counts as none, as does a null stash below.
    if (doc.contains("player") && !doc["player"].is_null()) s.player = read_player(r, doc["player"]);
    // The stash character takes the place of the player and of the items, so the checks refuse a
    // scenario that gives both. An empty "items" list is let through, as it adds nothing.
    if (doc.contains("stash") && !doc["stash"].is_null()) {
        if (s.player) r.fail("stash", "its character is the player: leave \"player\" out");
        if (doc.contains("items") && !r.list(doc["items"], "items").empty())
            r.fail("stash", "its character holds the stash's items: leave \"items\" out");
        if (s.launcher) r.fail("stash", "its character is made by Game.exe's own commands: play it without the launcher");
        s.stash = read_stash(r, doc["stash"]);
    }
    if (doc.contains("items")) {
        const json& items = r.list(doc["items"], "items");
        for (std::size_t i = 0; i < items.size(); ++i) s.items.push_back(read_item(r, items[i], Reader::at("items", i)));
    }
    if (doc.contains("item_classes")) {
        const json& classes = r.list(doc["item_classes"], "item_classes");
        for (std::size_t i = 0; i < classes.size(); ++i)
            s.item_classes.push_back(read_item_class(r, classes[i], Reader::at("item_classes", i)));
    }
    if (doc.contains("rooms")) {
        const json& rooms = r.list(doc["rooms"], "rooms");
        if (rooms.size() > 32) r.fail("rooms", "at most 32 rooms, found " + std::to_string(rooms.size()));
        for (std::size_t i = 0; i < rooms.size(); ++i) s.rooms.push_back(read_room(r, rooms[i], Reader::at("rooms", i)));
    }
    // Checked here because the player is read before the rooms. With no rooms at all, room 0 is
    // refused too.
    if (s.player && s.player->room && *s.player->room >= s.rooms.size())
        r.fail("player.room", "room " + std::to_string(*s.player->room) + " does not exist (the scenario has " +
                                  std::to_string(s.rooms.size()) + " rooms)");
    if (doc.contains("units")) {
        const json& units = r.list(doc["units"], "units");
        for (std::size_t i = 0; i < units.size(); ++i) s.units.push_back(read_unit(r, units[i], Reader::at("units", i)));
    }
    if (doc.contains("panels")) {
        const json& panels = r.list(doc["panels"], "panels");
        for (std::size_t i = 0; i < panels.size(); ++i) s.panels.push_back(r.u32(panels[i], Reader::at("panels", i)));
    }
    if (doc.contains("missing_sprites")) {
        const json& missing = r.list(doc["missing_sprites"], "missing_sprites");
        for (std::size_t i = 0; i < missing.size(); ++i) {
            const std::string field = Reader::at("missing_sprites", i);
            const std::string& name = r.text(missing[i], field);
            // Each name is checked against the sprite table, so a misspelt one is refused and
            // cannot quietly leave a sprite in place that the scenario meant to be absent.
            if (!find_sprite(name)) {
                std::string list;
                for (const SpriteFile& f : sprite_files()) list += std::string(list.empty() ? "" : ", ") + f.name;
                r.fail(field, "unknown sprite \"" + name + "\" (known: " + list + ")");
            }
            s.missing_sprites.push_back(name);
        }
    }
    // Tested before the entries are read, so the conflict with the launcher is reported first,
    // even when an entry is faulty as well. An empty list is no conflict.
    if (doc.contains("unexpected_bytes") && s.launcher && !r.list(doc["unexpected_bytes"], "unexpected_bytes").empty())
        r.fail("unexpected_bytes", "Game.exe writes them before the plug-in loads, but with game.launcher the launcher "
                                   "loads it before Game.exe runs: change the module files instead, or leave out the launcher");
    if (doc.contains("unexpected_bytes")) {
        const json& list = r.list(doc["unexpected_bytes"], "unexpected_bytes");
        for (std::size_t i = 0; i < list.size(); ++i)
            s.unexpected_bytes.push_back(read_unexpected(r, list[i], Reader::at("unexpected_bytes", i)));
    }
    if (doc.contains("frames")) {
        const json& frames = r.list(doc["frames"], "frames");
        // Frames come last because their actions refer to items by index and to units by id.
        for (std::size_t i = 0; i < frames.size(); ++i)
            s.frames.push_back(read_frame(r, frames[i], Reader::at("frames", i), s.items.size(), s.units));
    }
    // A stash character counts as the player here, so its scenario may change stats and states
    // without a "player" section. When a frame gives both and there is no player, the stats are
    // the ones named.
    if (s.player == std::nullopt && s.stash == std::nullopt)
        for (std::size_t i = 0; i < s.frames.size(); ++i)
            if (!s.frames[i].stats.empty() || !s.frames[i].states.empty())
                r.fail(Reader::at("frames", i) + (s.frames[i].stats.empty() ? ".states" : ".stats"),
                       "changes the player, but the scenario has no player");
    return s;
}

Scenario load_scenario_file(const std::string& path)
{
    // Binary mode hands the bytes to the parser as they are in the file, without the line-end
    // translation Windows makes in text mode.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError(path + ": cannot open the scenario file");
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function and not a string.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ScenarioError(path + ": cannot read the scenario file");
    // The path doubles as the source name, so errors inside the scenario begin with the file, just
    // like the ones thrown above.
    return parse_scenario(text, path);
}

}  // namespace scenario
