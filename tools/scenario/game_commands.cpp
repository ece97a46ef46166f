#include "game_commands.h"

#include <cstdio>

#include "text.h"

namespace scenario {
namespace {

std::string number(std::uint32_t v) { return std::to_string(v); }
std::string signed_number(std::int32_t v) { return std::to_string(v); }
// Map units to the game's 16.16 fixed point.
std::string fixed(std::uint32_t v) { return std::to_string(v << 16); }

// The hover text the stand-in starts from when nothing else is set.
constexpr const char* kDefaultHoverText = "Objeto\n";

}  // namespace

std::string frame_mark(std::size_t index) { return "frame-" + std::to_string(index); }

std::string hover_argument(const std::string& utf8)
{
    std::u16string units;
    utf8_to_utf16(utf8, units);  // checked when the scenario was read
    std::string out;
    for (char16_t u : units) {
        if (u == u'\n') out += "\\n";
        else if (u == u'\\') out += "\\\\";
        else if (u >= 0x20 && u < 0x7F && u != u'"') out += static_cast<char>(u);
        else {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04X", static_cast<unsigned>(u));
            out += b;
        }
    }
    return out;
}

std::vector<GameCommand> game_commands(const Scenario& s)
{
    std::vector<GameCommand> c;
    c.push_back({"--plugin", s.plugin});
    // The launcher has loaded the plug-in before Game.exe's code runs: Game.exe only finds it.
    if (s.launcher) c.push_back({"--launched"});
    // Set-up: modules and bytes before the plug-in starts.
    for (const std::string& module : s.renderers) c.push_back({"--load", module});
    for (const UnexpectedBytes& u : s.unexpected_bytes) {
        std::string hex;
        for (std::uint8_t b : u.bytes) {
            char two[3];
            std::snprintf(two, sizeof two, "%02X", b);
            hex += two;
        }
        c.push_back({"--poke", u.module, hex_number(u.offset), hex});
    }

    // The world.
    c.push_back({"--set", "screen", number(s.width), number(s.height)});
    if (s.player) {
        c.push_back({"--set", "player"});
        for (const auto& [id, value] : s.player->stats) c.push_back({"--set", "stat", number(id), signed_number(value)});
        for (const auto& [id, on] : s.player->states) c.push_back({"--set", "state", number(id), on ? "1" : "0"});
        if (s.player->position)
            c.push_back({"--set", "position", fixed(s.player->position->x), fixed(s.player->position->y)});
    }
    // A player who uses items on the game server is the local client's: the server tells it of changes.
    bool uses = false;
    for (const Frame& f : s.frames)
        for (const Action& a : f.actions) uses = uses || a.kind == ActionKind::use;
    if (s.player && uses) c.push_back({"--set", "netclient", "local"});
    for (const ItemClass& k : s.item_classes) {
        c.push_back({"--set", "itemtxt-code", number(k.class_id), k.code});
        c.push_back({"--set", "itemtxt-word", number(k.class_id), "0x12C", number(k.spell)});
        if (k.level != 0) c.push_back({"--set", "itemtxt-word", number(k.class_id), "0xD4", signed_number(k.level)});
    }
    for (const Room& room : s.rooms)
        c.push_back({"--set", "room", number(room.level), signed_number(room.left), signed_number(room.top),
                     signed_number(room.width), signed_number(room.height)});
    if (s.player && s.player->room) {
        c.push_back({"--set", "player-room", number(static_cast<std::uint32_t>(*s.player->room + 1))});
        if (s.player->position)
            c.push_back({"--set", "map-position", number(s.player->position->x), number(s.player->position->y)});
    }
    for (const Item& item : s.items) {
        std::string types;
        for (std::uint32_t t : item.types) types += (types.empty() ? "" : ",") + number(t);
        c.push_back({"--set", "item", types.empty() ? "0" : types, number(item.page), number(item.node_page),
                     number(item.column), number(item.row), number(item.unique), item.fails_requirements ? "1" : "0"});
        if (item.class_id) c.push_back({"--set", "item-class", number(*item.class_id)});
        if (item.quantity) c.push_back({"--set", "item-stat", "70", signed_number(*item.quantity)});
    }
    for (const Unit& u : s.units)
        c.push_back({"--set", "unit", number(u.type), number(u.class_id), number(u.id), fixed(u.position.x),
                     fixed(u.position.y)});
    for (std::uint32_t panel : s.panels) c.push_back({"--set", "panel", number(panel), "1"});
    if (s.clients != 1) c.push_back({"--set", "clients", number(s.clients)});

    // The plug-in starts before the first command that needs it: the report of what its start-up did
    // (modules bound, code sections opened, sites changed).
    c.push_back({"--startup-report"});

    for (std::size_t f = 0; f < s.frames.size(); ++f) {
        const Frame& frame = s.frames[f];
        c.push_back({"--mark", frame_mark(f)});
        c.push_back({"--set", "tick", number(frame.tick)});
        for (const auto& [id, value] : frame.stats) c.push_back({"--set", "stat", number(id), signed_number(value)});
        for (const auto& [id, on] : frame.states) c.push_back({"--set", "state", number(id), on ? "1" : "0"});
        // The client handles the messages that came since its last frame before it draws.
        c.push_back({"--run", "receive_messages"});
        for (const Action& a : frame.actions) {
            if (a.kind == ActionKind::hit) {
                const Hit& h = a.hit;
                c.push_back({"--set", "damage", signed_number(h.physical), signed_number(h.fire),
                             signed_number(h.lightning), signed_number(h.magic), signed_number(h.cold),
                             signed_number(h.poison), signed_number(h.total)});
                c.push_back({"--run", "hit", "unit:" + number(h.unit)});
            } else if (a.kind == ActionKind::use) {
                // The game server's use of the item, then what the player holds and where units stand.
                c.push_back({"--run", "use_item", "item:" + number(static_cast<std::uint32_t>(a.item + 1))});
                c.push_back({"--run", "show_inventory"});
                if (!s.rooms.empty()) c.push_back({"--run", "show_places"});
            } else if (a.kind == ActionKind::hover) {
                const Item& item = s.items[a.item];
                c.push_back({"--set", "hover", hover_argument(item.text ? *item.text : kDefaultHoverText)});
                c.push_back({"--run", a.routine, "item:" + number(static_cast<std::uint32_t>(a.item + 1))});
            } else {
                c.push_back({"--run", action_name(a.kind)});  // the stand-in's routines carry the actions' names
            }
        }
    }
    c.push_back({"--mark", kEndMark});
    return c;
}

}  // namespace scenario
