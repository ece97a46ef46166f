// A scenario: the stand-in world to build, the game to start and the frames to play (docs/scenario.md).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scenario {

struct Position {
    std::uint32_t x = 0, y = 0;  // map coordinates in whole units (the game keeps them in 16.16)
};

struct Player {
    std::map<std::uint32_t, std::int32_t> stats;  // id -> value in the game's units (6 and 7 in 1/256)
    std::map<std::uint32_t, bool> states;          // id -> on (2 is poisoned)
    std::optional<Position> position;
    std::optional<std::size_t> room;               // index into Scenario::rooms: the room it stands in
};

struct Item {
    std::optional<std::uint32_t> class_id;  // the item's class (UnitAny offset 4)
    std::vector<std::uint32_t> types;       // item types it is of (13 is a charm)
    std::uint32_t page = 0;                 // item page: 0 the inventory
    std::uint32_t node_page = 1;            // node page: 1 the inventory grid
    std::uint32_t column = 0, row = 0;      // grid cell; in the belt (page 255, node page 2) the column is the slot
    std::uint32_t unique = 0;               // unique-item index
    bool fails_requirements = false;        // the game's requirement check answers non-zero
    std::optional<std::string> text;        // UTF-8: the hover text the game has built when the plug-in adds to it
    std::optional<std::int32_t> quantity;   // stat 70 (the runes a stack holds)
};

// An item class's text record (ItemBIN): its code, the spell number that selects its entry of the
// game's item spell table, and the level a portal item leads to.
struct ItemClass {
    std::uint32_t class_id = 0;
    std::string code;         // 1 to 4 ASCII characters ("r05 ", "r05s")
    std::uint32_t spell = 0;  // 0 to 31
    std::int32_t level = 0;
};

// A room of a level: its rectangle in tiles of 5 map units.
struct Room {
    std::uint32_t level = 0;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

struct Unit {
    std::uint32_t type = 1;  // 0 player, 1 monster, 2 object, 3 missile, 4 item, 5 tile
    std::uint32_t class_id = 0;
    std::uint32_t id = 0;
    Position position;
};

// Bytes written into a module before the plug-in starts, where it expects the game's own.
struct UnexpectedBytes {
    std::string site;    // the stand-in's site name, or empty when given by module and offset
    std::string module;  // "D2Client.dll"
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

enum class ActionKind {
    load_interface,      // the game builds its interface (the plug-in loads its sprites)
    release_interface,   // the game tears it down (the plug-in releases them)
    draw_control_panel,  // the control panel: frame routine, damage pass, both globes
    draw_client,         // the game's frame routine alone
    draw_level_text,     // the level number of the player
    draw_value_text,     // the value number of a game record
    fill_area,           // one fill of D2Win's through the fill-area site
    draw_globe_text,     // the globes' value texts (the plug-in's, with belt counts, once its record is applied)
    hover,               // the game builds the hover text of an item
    hit,                 // the game server applies a damage record to a unit
    use,                 // the player uses an item on the game server
    draw_stash,          // the game draws its stash window (the plug-in's page buttons, tooltip and label)
    stash_press,         // a mouse press in the stash window at the mouse position
    stash_release,       // a mouse release in the stash window at the mouse position
    stash_window_end,    // the stash window's routine that ends at +0x8CC3A (the plug-in clears its pressed buttons)
    walk_items,          // the client's walk over the player's items (the plug-in's walk over every page)
    mouse,               // the mouse moves to a point of the screen
    shift,               // the Shift key goes down or up (what GetKeyState answers)
};

// A hit's amounts in the game's life scale (256 per point), as the server's damage record holds them.
struct Hit {
    std::uint32_t unit = 0;  // the id of a unit of Scenario::units
    std::int32_t physical = 0, fire = 0, lightning = 0, magic = 0, cold = 0, poison = 0;
    std::int32_t total = 0;  // default: the sum of the amounts
};

struct Action {
    ActionKind kind = ActionKind::draw_control_panel;
    std::size_t item = 0;     // hover, use: index into Scenario::items
    std::string routine;      // hover: "item_text_a" or "item_text_b"
    Hit hit;                  // hit
    std::uint32_t x = 0, y = 0;  // mouse: the point
    bool down = false;           // shift: held
};

struct Frame {
    std::uint32_t tick = 0;  // GetTickCount during the frame
    std::vector<Action> actions;
    std::map<std::uint32_t, std::int32_t> stats;  // player stats changed at the frame's start
    std::map<std::uint32_t, bool> states;         // player states changed at the frame's start
};

// An item on one of the stash character's pages: its class, its serial and its cell in the stash grid.
struct StashItem {
    std::uint32_t class_id = 0;
    std::uint32_t serial = 0;   // default: 700 + its place among all the pages' items, from 1
    std::uint32_t column = 0, row = 0;
    std::uint32_t quality = 2;  // 2 normal, 7 unique
};

// A character with a multi-page stash: the game makes it and saves it, the plug-in loads it and gives it
// its personal pages (the server's page commands, one page after another), saves it with them into its
// extended file and loads it again, so that the game starts on page 0 read back from that file.
struct StashCharacter {
    std::string name = "Tirana";
    std::uint32_t window_x = 400;      // D2Client::ptWindowStartX
    std::uint32_t window_neg_y = 0;    // D2Client::ptNegWindowStartY
    std::vector<std::vector<StashItem>> pages;  // personal pages from 0
};

struct Scenario {
    std::string source;  // the file it came from, or "the built-in default scenario"
    std::string name;
    std::optional<std::string> version = std::string("1.0.13.60");  // Game.exe's file version; none: no version block
    std::uint32_t width = 800, height = 600;
    std::vector<std::string> renderers;  // "D2Gdi.dll", "D2Glide.dll"
    std::string plugin = "Velmora.dll";  // or the variant with dormant modules, "VelmoraDormant.dll"
    bool launcher = false;               // started through velmora-launch.exe, which loads the plug-in
    std::uint32_t clients = 1;           // NetClient records of the server's game; the first is the local client
    std::optional<Player> player;
    std::optional<StashCharacter> stash;  // the local player, loaded with its pages
    std::vector<Item> items;
    std::vector<ItemClass> item_classes;
    std::vector<Room> rooms;
    std::vector<Unit> units;
    std::vector<std::uint32_t> panels;  // open panels
    std::vector<std::string> missing_sprites;  // short names: "LifeOrbPoi"
    std::vector<UnexpectedBytes> unexpected_bytes;
    std::vector<Frame> frames;
};

// Parses and checks a whole scenario. `source` names it in errors. Throws ScenarioError with one line:
// "<source>: <field>: <what is wrong>".
Scenario parse_scenario(const std::string& json_text, const std::string& source);

// Reads and parses a scenario file; throws ScenarioError.
Scenario load_scenario_file(const std::string& path);

// The action's name as a scenario writes it ("draw_control_panel"; a hover is "hover").
const char* action_name(ActionKind kind);

// True when the frame draws anything, so that it gets a picture.
bool frame_draws(const Frame& frame);

}  // namespace scenario
