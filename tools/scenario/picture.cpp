#include "picture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "canvas.h"
#include "dc6.h"
#include "files.h"
#include "font.h"
#include "text.h"

namespace scenario {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
namespace {

constexpr dc6::Rgb kBackground{14, 13, 16};
constexpr dc6::Rgb kGridLine{70, 64, 56};
constexpr dc6::Rgb kGridCell{30, 28, 26};
constexpr dc6::Rgb kItemCell{58, 48, 96};
constexpr dc6::Rgb kHoveredOutline{200, 180, 120};
constexpr dc6::Rgb kPopup{0, 0, 0};
constexpr int kPopupAlpha = 200;
constexpr int kHoverScale = 2;  // the game's hover texts are in its 16-pixel font

// The game's font numbers (D2SetTextFont, D2SetFontSize) as a scale of the project's 8-pixel font.
int font_scale(int font)
{
    switch (font) {
    case 1: case 5: return 2;  // the 16-pixel fonts
    case 2: case 7: return 3;  // 30 and 24
    case 3: return 4;          // 42
    default: return 1;
    }
}

// The item page of the stash grid; the multi-page stash keeps the current page's items on it.
constexpr int kStashPage = 4;
constexpr int kStashColumns = 6, kStashRows = 8;
constexpr dc6::Rgb kCursor{240, 240, 240};

bool is_drawing(const json& e)
{
    const std::string kind = e.value("event", "");
    if (kind == "hover_text" || kind == "inventory_item" || kind == "placed_unit") return true;
    if (kind == "listed_item") return e.value("page", 0) == kStashPage;
    if (kind != "call") return false;
    const std::string r = e.value("routine", "");
    return r == "D2Gfx::D2DrawImage" || r == "D2Gfx::D2DrawVerticalCropImage" || r == "D2Win::D2PrintString" ||
           r == "D2Gfx::D2FillArea" || r == "D2Client::D2PrintGameString" || r == "D2Win::D2PrintPopup" ||
           r == "D2Client::D2LoadBuySelBtn";
}

int number(const json& v)
{
    if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>());
    return 0;
}

class SpriteCache {
public:
    SpriteCache(std::string folder, std::vector<std::string>& warnings) : folder_(std::move(folder)), warnings_(warnings) {}

    // The decoded file of a game path, or null (with one warning per file) when it cannot be read.
    const dc6::CellFile* get(const std::string& game_path)
    {
        auto it = files_.find(game_path);
        if (it != files_.end()) return it->second.get();
        std::string relative = game_path + ".dc6";
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const fs::path file = fs::path(folder_) / fs::path(relative);
        std::unique_ptr<dc6::CellFile> cell;
        try {
            cell = std::make_unique<dc6::CellFile>(dc6::decode(sprites::read_file(file)));
        } catch (const std::exception& e) {
            warnings_.push_back("sprite " + game_path + " not drawn: " + e.what());
        }
        return (files_[game_path] = std::move(cell)).get();
    }

private:
    std::string folder_;
    std::vector<std::string>& warnings_;
    std::map<std::string, std::unique_ptr<dc6::CellFile>> files_;
};

struct Screen {
    int width = 800, height = 600;
    int window_x = 400, window_neg_y = 0;  // the stash window's start (D2Client::ptWindowStartX, ptNegWindowStartY)
    json items = json::array();
    json rooms = json::array();
};

constexpr dc6::Rgb kRoomFloor{34, 40, 30};
constexpr dc6::Rgb kRoomEdge{96, 110, 80};
constexpr dc6::Rgb kPlayerMark{220, 220, 220};
constexpr dc6::Rgb kPortalMark{90, 140, 255};
constexpr int kChatScale = 1;
constexpr int kChatLeft = 16, kChatTop = 24;

// What one frame has drawn so far of its chat, its held items and its placed units, since each is laid
// out from all of its kind in the frame.
struct FrameState {
    int chat_lines = 0;
    json held = json::array();
    json placed = json::array();
    std::vector<json> popups;
};

// A line of a text split at its line breaks, each line with the colour in force where it starts.
struct TextLine {
    std::u32string text;
    int colour = 0;
};

std::vector<TextLine> split_lines(const std::u32string& text, int colour)
{
    std::vector<TextLine> lines(1);
    lines[0].colour = colour;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            lines.push_back({U"", colour});
            continue;
        }
        if (text[i] == U'\u00FF' && i + 2 < text.size() && text[i + 1] == U'c' && text[i + 2] >= U'0' && text[i + 2] <= U'0' + 12)
            colour = static_cast<int>(text[i + 2] - U'0');
        lines.back().text += text[i];
    }
    while (lines.size() > 1 && lines.back().text.empty()) lines.pop_back();
    return lines;
}

// The game stacks the lines of its multi-line texts upward: the text's first line is the lowest.
void draw_lines_upward(dc6::Image& image, const std::vector<TextLine>& lines, int centre_x, int bottom, int scale)
{
    int baseline = bottom;
    for (const TextLine& line : lines) {
        const int w = text_width(line.text, scale);
        draw_text(image, centre_x - w / 2, baseline, line.text, {line.colour, scale});
        baseline -= kLineHeight * scale;
    }
}

void draw_sprite(dc6::Image& image, SpriteCache& cache, const json& call, const dc6::Palette& palette,
                 std::vector<std::string>& warnings)
{
    const json& args = call["args"];
    if (args.size() < 3 || !args[0].is_object()) return;
    const json& d = args[0];
    if (!d.contains("sprite") || !d["sprite"].is_string()) {
        warnings.push_back(call.value("routine", "") + " of an image no sprite of the plug-in was loaded into; not drawn");
        return;
    }
    const std::string path = d["sprite"].get<std::string>();
    const dc6::CellFile* file = cache.get(path);
    if (!file) return;
    const int frame_no = number(d.value("frame", json(0)));
    if (frame_no < 0 || frame_no >= static_cast<int>(file->frames.size())) {
        warnings.push_back(path + " has no frame " + std::to_string(frame_no) + "; not drawn");
        return;
    }
    const dc6::Frame& f = file->frames[static_cast<std::size_t>(frame_no)];
    const int x = number(args[1]) + f.offset_x, y = number(args[2]) + f.offset_y;
    int first_row = 0;
    if (call.value("routine", "") == "D2Gfx::D2DrawVerticalCropImage" && args.size() >= 5) {
        // The crop keeps the lower part of the frame, `percent` of its height.
        const int percent = std::clamp(number(args[4]), 0, 100);
        first_row = f.height - f.height * percent / 100;
    }
    draw_frame(image, f, palette, x, y, first_row);
}

void draw_print(dc6::Image& image, const json& call)
{
    const json& args = call["args"];
    if (args.size() < 4 || !args[0].is_string()) return;
    const std::u32string text = utf8_to_code_points(args[0].get<std::string>());
    const int scale = font_scale(number(call.value("font", json(0))));
    int colour = number(args[3]);
    int baseline = number(args[2]);
    for (const TextLine& line : split_lines(text, colour)) {
        colour = draw_text(image, number(args[1]), baseline, line.text, {line.colour, scale});
        baseline -= kLineHeight * scale;
    }
}

void draw_fill(dc6::Image& image, const json& call, const dc6::Palette& palette)
{
    const json& args = call["args"];
    if (args.size() < 5) return;
    const int x1 = number(args[0]), y1 = number(args[1]), x2 = number(args[2]), y2 = number(args[3]);
    fill_rect(image, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1),
              palette[static_cast<std::size_t>(number(args[4])) & 0xFF], 160);
}

// The game's chat lines (D2PrintGameString) stand at the top left, the newest lowest.
void draw_chat(dc6::Image& image, FrameState& state, const json& call)
{
    const json& args = call["args"];
    if (args.size() < 2 || !args[0].is_string()) return;
    const std::u32string text = utf8_to_code_points(args[0].get<std::string>());
    const int baseline = kChatTop + (state.chat_lines + 1) * kLineHeight * kChatScale;
    draw_text(image, kChatLeft, baseline, text, {number(args[1]), kChatScale});
    ++state.chat_lines;
}

// The items the player holds after an item use, in the inventory grid: each with its code and, for a
// stack, its quantity.
void draw_held(dc6::Image& image, const Screen& screen, FrameState& state, const json& item)
{
    state.held.push_back(item);
    const InventoryGrid g = inventory_grid(screen.width, screen.height, 4);
    fill_rect(image, g.left - 1, g.top - 1, g.columns * g.cell + 1, g.rows * g.cell + 1, kGridLine);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) fill_rect(image, g.left + c * g.cell, g.top + r * g.cell, g.cell - 1, g.cell - 1, kGridCell);
    for (const json& held : state.held) {
        if (held.value("page", 0) != 0) continue;
        const int c = held.value("x", 0), r = held.value("y", 0);
        if (c >= g.columns || r >= g.rows) continue;
        const int x = g.left + c * g.cell, y = g.top + r * g.cell;
        fill_rect(image, x + 2, y + 2, g.cell - 5, g.cell - 5, kItemCell);
        const std::u32string code = utf8_to_code_points(held.value("code", std::string()));
        draw_text(image, x + 3, y + 11, code, {0, 1});
        // A stack shows how many runes it holds.
        const int quantity = held.value("quantity", 0);
        if (!code.empty() && code.back() == U's') draw_text(image, x + 3, y + 23, utf8_to_code_points(std::to_string(quantity)), {9, 1});
    }
}

// The rooms of each level with the units standing in them, one panel per level from the left: the player
// a white square, a portal a blue ring with the level it leads to.
void draw_places(dc6::Image& image, const Screen& screen, FrameState& state, const json& unit)
{
    state.placed.push_back(unit);
    std::vector<int> levels;
    for (const json& room : screen.rooms) {
        const int level = room.value("level", 0);
        if (std::find(levels.begin(), levels.end(), level) == levels.end()) levels.push_back(level);
    }
    const int panel = 180, gap = 16, top = kChatTop + 8 * kLineHeight * 2;
    for (std::size_t p = 0; p < levels.size(); ++p) {
        const int left = kChatLeft + static_cast<int>(p) * (panel + gap);
        // The level's rectangle in map units, scaled to the panel.
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const json& room : screen.rooms) {
            if (room.value("level", 0) != levels[p]) continue;
            const json& t = room["tiles"];
            x0 = std::min(x0, 5 * number(t[0]));
            y0 = std::min(y0, 5 * number(t[1]));
            x1 = std::max(x1, 5 * (number(t[0]) + number(t[2])));
            y1 = std::max(y1, 5 * (number(t[1]) + number(t[3])));
        }
        const int span = std::max({x1 - x0, y1 - y0, 1});
        auto px = [&](int x) { return left + (x - x0) * panel / span; };
        auto py = [&](int y) { return top + (y - y0) * panel / span; };
        for (const json& room : screen.rooms) {
            if (room.value("level", 0) != levels[p]) continue;
            const json& t = room["tiles"];
            const int rx = px(5 * number(t[0])), ry = py(5 * number(t[1]));
            const int rw = px(5 * (number(t[0]) + number(t[2]))) - rx, rh = py(5 * (number(t[1]) + number(t[3]))) - ry;
            fill_rect(image, rx, ry, rw, rh, kRoomEdge);
            fill_rect(image, rx + 1, ry + 1, rw - 2, rh - 2, kRoomFloor);
        }
        draw_text(image, left, top - 4, utf8_to_code_points("level " + std::to_string(levels[p])), {7, 1});
        for (const json& placed : state.placed) {
            if (placed.value("level", 0) != levels[p]) continue;
            const int x = px(placed.value("x", 0)), y = py(placed.value("y", 0));
            if (placed.value("type", 0) == 0) {
                fill_rect(image, x - 3, y - 3, 7, 7, kPlayerMark);
            } else {
                outline_rect(image, x - 5, y - 5, 11, 11, kPortalMark);
                outline_rect(image, x - 4, y - 4, 9, 9, kPortalMark);
                draw_text(image, x + 8, y + 4,
                          utf8_to_code_points("-> " + std::to_string(placed.value("destination", 0))), {3, 1});
            }
        }
    }
}

// Where the renderer puts the stash grid: to the right of the page buttons, under the page label.
InventoryGrid stash_grid(const Screen& screen)
{
    InventoryGrid g;
    g.columns = kStashColumns;
    g.rows = kStashRows;
    g.left = screen.window_x + 40;
    g.top = screen.height + screen.window_neg_y - 485;
    return g;
}

// The game draws its stash window (its call of D2LoadBuySelBtn): the empty grid of the current page.
void draw_stash_grid(dc6::Image& image, const Screen& screen)
{
    const InventoryGrid g = stash_grid(screen);
    fill_rect(image, g.left - 1, g.top - 1, g.columns * g.cell + 1, g.rows * g.cell + 1, kGridLine);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) fill_rect(image, g.left + c * g.cell, g.top + r * g.cell, g.cell - 1, g.cell - 1, kGridCell);
}

// An item of the current stash page over the cells it covers (its size from the stand-in's item table,
// cut at the grid's edge), with its serial number in its first cell.
void draw_stash_item(dc6::Image& image, const Screen& screen, const json& item)
{
    const InventoryGrid g = stash_grid(screen);
    const int c = item.value("x", 0), r = item.value("y", 0);
    if (c < 0 || r < 0 || c >= g.columns || r >= g.rows) return;
    const int w = std::clamp(item.value("width", 1), 1, g.columns - c), h = std::clamp(item.value("height", 1), 1, g.rows - r);
    const int x = g.left + c * g.cell, y = g.top + r * g.cell;
    fill_rect(image, x + 2, y + 2, w * g.cell - 5, h * g.cell - 5, kItemCell);
    draw_text(image, x + 4, y + 17, utf8_to_code_points(std::to_string(item.value("serial", 0u))),
              {item.value("quality", 0) == 7 ? 4 : 0, 1});
}

// D2PrintPopup: the text on a dark box, centred on x, its lowest line's base line at y.
void draw_popup(dc6::Image& image, const Screen& screen, const json& call)
{
    const json& args = call["args"];
    if (args.size() < 4 || !args[0].is_string()) return;
    const json seen = call.value("seen", json::array());
    const int scale = font_scale(seen.empty() ? 0 : number(seen[0]));
    const std::vector<TextLine> lines = split_lines(utf8_to_code_points(args[0].get<std::string>()), number(args[3]));
    int width = 0;
    for (const TextLine& l : lines) width = std::max(width, text_width(l.text, scale));
    const int pad = 3;
    const int box_w = width + 2 * pad;
    const int box_h = static_cast<int>(lines.size()) * kLineHeight * scale + 2 * pad;
    const int box_x = std::clamp(number(args[1]) - box_w / 2, 0, std::max(0, screen.width - box_w));
    const int box_y = std::max(number(args[2]) - box_h + pad, 0);
    fill_rect(image, box_x, box_y, box_w, box_h, kPopup, kPopupAlpha);
    draw_lines_upward(image, lines, box_x + box_w / 2, number(args[2]), scale);
}

// The mouse pointer where the scenario last moved it: a small arrow, its tip on the point.
void draw_cursor(dc6::Image& image, int x, int y)
{
    for (int row = 0; row < 10; ++row) fill_rect(image, x, y + row, 1 + row / 2, 1, kCursor);
}

// The inventory grid with the scenario's inventory items, and the hovered item's text above its cell.
void draw_hover(dc6::Image& image, const Screen& screen, const json& hover)
{
    const std::size_t index = hover.value("item", std::size_t{0});
    if (index >= screen.items.size()) return;
    int rows = 4;
    for (const json& item : screen.items)
        if (item.value("page", 0) == 0 && item.value("node_page", 1) == 1) rows = std::max(rows, item.value("row", 0) + 1);
    rows = std::min(rows, 16);
    const InventoryGrid g = inventory_grid(screen.width, screen.height, rows);
    fill_rect(image, g.left - 1, g.top - 1, g.columns * g.cell + 1, g.rows * g.cell + 1, kGridLine);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) fill_rect(image, g.left + c * g.cell, g.top + r * g.cell, g.cell - 1, g.cell - 1, kGridCell);
    auto cell_of = [&](const json& item, int& x, int& y) {
        if (item.value("page", 0) != 0 || item.value("node_page", 1) != 1) return false;
        const int c = item.value("column", 0), r = item.value("row", 0);
        if (c >= g.columns || r >= g.rows) return false;
        x = g.left + c * g.cell;
        y = g.top + r * g.cell;
        return true;
    };
    for (const json& item : screen.items) {
        int x = 0, y = 0;
        if (cell_of(item, x, y)) fill_rect(image, x + 2, y + 2, g.cell - 5, g.cell - 5, kItemCell);
    }

    const json& item = screen.items[index];
    int x = g.left + g.columns * g.cell / 2, y = g.top;
    if (cell_of(item, x, y)) outline_rect(image, x, y, g.cell - 1, g.cell - 1, kHoveredOutline);
    const std::u32string text = utf8_to_code_points(hover.value("text", std::string()));
    const std::vector<TextLine> lines = split_lines(text, 0);
    int width = 0;
    for (const TextLine& l : lines) width = std::max(width, text_width(l.text, kHoverScale));
    const int pad = 6;
    const int box_w = width + 2 * pad;
    // Each line is kLineHeight rows of the font; the last needs only its glyph rows.
    const int box_h = static_cast<int>(lines.size()) * kLineHeight * kHoverScale - (kLineHeight - kGlyphRows) * kHoverScale + 2 * pad;
    int box_x = x + g.cell / 2 - box_w / 2;
    int box_y = y - 4 - box_h;
    box_x = std::clamp(box_x, 0, std::max(0, screen.width - box_w));
    box_y = std::max(box_y, 0);
    fill_rect(image, box_x, box_y, box_w, box_h, kPopup, kPopupAlpha);
    // The lowest line's base line leaves room for its descenders.
    draw_lines_upward(image, lines, box_x + box_w / 2, box_y + box_h - pad - (kGlyphRows - kGlyphBaseline - 1) * kHoverScale,
                      kHoverScale);
}

}  // namespace

InventoryGrid inventory_grid(int screen_width, int screen_height, int rows)
{
    InventoryGrid g;
    g.rows = rows;
    g.left = screen_width - 383;
    g.top = screen_height - 169 - rows * g.cell;
    return g;
}

std::vector<Picture> draw_pictures(const std::vector<Event>& trace, const dc6::Palette& palette, bool last_only,
                                   std::vector<std::string>& warnings)
{
    Screen screen;
    std::string folder;
    for (const json& e : trace)
        if (e.value("event", "") == "scenario") {
            if (e.contains("screen") && e["screen"].is_array() && e["screen"].size() == 2) {
                screen.width = std::clamp(number(e["screen"][0]), 1, 4096);
                screen.height = std::clamp(number(e["screen"][1]), 1, 4096);
            }
            if (e.contains("items") && e["items"].is_array()) screen.items = e["items"];
            if (e.contains("rooms") && e["rooms"].is_array()) screen.rooms = e["rooms"];
            if (e.contains("stash") && e["stash"].is_object()) {
                const json& window = e["stash"].value("window", json::array());
                if (window.is_array() && window.size() == 2) {
                    screen.window_x = number(window[0]);
                    screen.window_neg_y = number(window[1]);
                }
            }
            folder = e.value("game_folder", "");
            break;
        }
    SpriteCache cache(folder, warnings);

    std::vector<Picture> pictures;
    bool in_frame = false;
    Picture current;
    FrameState state;
    std::optional<std::pair<int, int>> mouse;  // where the scenario last moved the mouse
    auto close = [&] {
        if (in_frame && current.draws > 0) {
            // Tooltips stand above everything else of the frame, the pointer above them.
            for (const json& popup : state.popups) draw_popup(current.image, screen, popup);
            if (mouse) draw_cursor(current.image, mouse->first, mouse->second);
            if (last_only) pictures.clear();
            pictures.push_back(std::move(current));
        }
        in_frame = false;
    };
    for (const json& e : trace) {
        const std::string kind = e.value("event", "");
        if (kind == "frame") {
            close();
            in_frame = true;
            current = Picture{};
            state = FrameState{};
            current.frame = e.value("index", std::size_t{0});
            current.tick = e.value("tick", 0u);
            current.image = filled_image(screen.width, screen.height, kBackground);
            for (const json& a : e.value("do", json::array()))
                if (a.is_object() && a.contains("mouse") && a["mouse"].is_array() && a["mouse"].size() == 2)
                    mouse = std::make_pair(number(a["mouse"][0]), number(a["mouse"][1]));
            continue;
        }
        if (kind == "end" || kind == "exit") {
            close();
            continue;
        }
        if (!in_frame || !is_drawing(e)) continue;
        ++current.draws;
        const std::string routine = e.value("routine", "");
        if (kind == "hover_text") draw_hover(current.image, screen, e);
        else if (kind == "inventory_item") draw_held(current.image, screen, state, e);
        else if (kind == "placed_unit") draw_places(current.image, screen, state, e);
        else if (kind == "listed_item") draw_stash_item(current.image, screen, e);
        else if (routine == "D2Client::D2LoadBuySelBtn") draw_stash_grid(current.image, screen);
        else if (routine == "D2Win::D2PrintPopup") state.popups.push_back(e);
        else if (routine == "D2Client::D2PrintGameString") draw_chat(current.image, state, e);
        else if (routine == "D2Win::D2PrintString") draw_print(current.image, e);
        else if (routine == "D2Gfx::D2FillArea") draw_fill(current.image, e, palette);
        else draw_sprite(current.image, cache, e, palette, warnings);
    }
    close();
    return pictures;
}

}  // namespace scenario
