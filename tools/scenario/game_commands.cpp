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

// The stash's commands as the client sends them in message 0x3A.
constexpr std::uint32_t kPreviousPage = 25, kNextPage = 26;
// Where the game keeps its stash window (D2Client's window start x and negative window start y).
constexpr const char* kMouseX = "0x11B828";
constexpr const char* kMouseY = "0x11B824";
constexpr const char* kWindowStartX = "0x11B9A0";
constexpr const char* kNegWindowStartY = "0x11B9A4";

// The stash character comes the way a player's does: the game makes and saves it (its stash items in
// the game's own file), the plug-in loads it (its page 0), the server's page commands make each further
// page, the items go onto the page then current, back to page 0, the plug-in saves the pages into the
// extended file, and the character is loaded again from it. It is then the local client's player, its
// update messages waiting for the first frame.
void stash_character_commands(const StashCharacter& st, std::vector<GameCommand>& c)
{
    auto place = [&](const std::vector<StashItem>& page) {
        for (const StashItem& i : page)
            c.push_back({"--set", "inv-item", "player", number(i.class_id), number(i.serial), "4", number(i.column),
                         number(i.row), number(i.quality), "0"});
    };
    auto load = [&] {
        c.push_back({"--load-character", st.name});
        c.push_back({"--set", "netclient", "local"});
    };
    // An expansion game: the stash's pages are the expansion's.
    c.push_back({"--set", "game-flag", "1"});
    c.push_back({"--set", "save-folder", "Save\\"});
    c.push_back({"--set", "game-player"});
    c.push_back({"--set", "player-name", st.name});
    if (!st.pages.empty()) place(st.pages[0]);
    c.push_back({"--save-character"});
    c.push_back({"--end-game"});
    load();
    for (std::size_t p = 1; p < st.pages.size(); ++p) {
        c.push_back({"--run", "send_command", number(kNextPage)});
        place(st.pages[p]);
    }
    for (std::size_t p = 1; p < st.pages.size(); ++p) c.push_back({"--run", "send_command", number(kPreviousPage)});
    c.push_back({"--run", "receive_messages"});
    c.push_back({"--save-character"});
    c.push_back({"--end-game"});
    load();
    c.push_back({"--set", "var", "D2Client.dll", kWindowStartX, number(st.window_x)});
    c.push_back({"--set", "var", "D2Client.dll", kNegWindowStartY, number(st.window_neg_y)});
}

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
    if (s.stash) stash_character_commands(*s.stash, c);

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
            } else if (a.kind == ActionKind::mouse) {
                c.push_back({"--set", "var", "D2Client.dll", kMouseX, number(a.x)});
                c.push_back({"--set", "var", "D2Client.dll", kMouseY, number(a.y)});
            } else if (a.kind == ActionKind::shift) {
                c.push_back({"--set", "key", "16", a.down ? "1" : "0"});
            } else {
                c.push_back({"--run", action_name(a.kind)});  // the stand-in's routines carry the actions' names
                // What the stash window shows: the items of the player's current page, listed for the picture.
                if (a.kind == ActionKind::draw_stash) c.push_back({"--run", "list_items", "player"});
            }
        }
    }
    c.push_back({"--mark", kEndMark});
    return c;
}

}  // namespace scenario
