/*
 * Holds the fixed tables of sprites, changed sites and modules, and looks entries up by name. The
 * spans and pointers handed out refer to static arrays, so callers may keep them for the whole run
 * and must not free them. Sprite and site names must match exactly, while module names match in
 * either case; a failed lookup gives null, which the caller has to test.
 */
#include "game_tables.h"

#include <cctype>

namespace scenario {
namespace {

// The paths carry no extension; code that needs the file on disk adds ".dc6".
const SpriteFile kSprites[] = {
    {"StashBtns", "Sources\\WR_PATH\\StashBtns"},
    {"ManaOrb", "Sources\\WR_PATH\\Orb\\ManaOrb"},
    {"800ctrlpnl7", "Sources\\WR_PATH\\Orb\\800ctrlpnl7"},
    {"overlap", "Sources\\WR_PATH\\Orb\\overlap"},
    {"LifeOrb", "Sources\\WR_PATH\\Orb\\LifeOrb"},
    {"LifeOrbPoi", "Sources\\WR_PATH\\Orb\\LifeOrbPoi"},
};

const Site kSites[] = {
    {"d2client.draw_damage_call", "D2Client.dll", 0x29294, 5},
    {"d2client.load_interface_return", "D2Client.dll", 0x27EE2, 5},
    {"d2client.release_interface_ecx", "D2Client.dll", 0x26F8D, 5},
    {"d2win.fill_area_call", "D2Win.dll", 0x134EE, 5},
    {"d2client.globe_draw_1", "D2Client.dll", 0x27340, 5},
    {"d2client.globe_draw_2", "D2Client.dll", 0x273EE, 5},
    {"d2client.globe_draw_3", "D2Client.dll", 0x27459, 5},
    {"d2client.globe_draw_4", "D2Client.dll", 0x27536, 5},
    {"d2client.mana_globe_call", "D2Client.dll", 0x2929E, 5},
    {"d2client.life_globe_call", "D2Client.dll", 0x29299, 5},
    {"d2client.item_text_b", "D2Client.dll", 0x941C0, 5},
    {"d2client.item_text_a", "D2Client.dll", 0x92FE3, 5},
    {"d2client.level_text", "D2Client.dll", 0x5B582, 7},
    {"d2client.value_text", "D2Client.dll", 0x5BBE0, 6},
};

const char* const kModules[] = {"D2Client.dll", "D2Common.dll", "D2Game.dll", "D2gfx.dll",    "D2Win.dll",
                                "D2Lang.dll",   "D2Net.dll",    "Fog.dll",    "Storm.dll",    "D2Cmp.dll",
                                "D2Launch.dll", "D2DDraw.dll",  "D2Direct3D.dll", "D2Gdi.dll", "D2Glide.dll"};

// Compares without regard to case. The casts matter because std::tolower is undefined for negative
// values, which a plain char can hold for bytes above 127.
bool same_letters(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both strings must end together, so "D2Win" does not match "D2Win.dll" although its letters
    // agree.
    return i == a.size() && !b[i];
}

}  // namespace

std::span<const SpriteFile> sprite_files() { return kSprites; }

const SpriteFile* find_sprite(const std::string& name)
{
    for (const SpriteFile& s : kSprites)
        if (name == s.name) return &s;
    return nullptr;
}

std::span<const Site> sites() { return kSites; }

const Site* find_site(const std::string& name)
{
    for (const Site& s : kSites)
        if (name == s.name) return &s;
    return nullptr;
}

std::span<const char* const> module_files() { return kModules; }

const char* find_module(const std::string& name)
{
    // Returns the table's spelling, not the caller's: "d2client.DLL" comes back as "D2Client.dll".
    for (const char* m : kModules)
        if (same_letters(name, m)) return m;
    return nullptr;
}

}  // namespace scenario
