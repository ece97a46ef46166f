#pragma once
// The game's character file (.d2s) as the stand-in game writes it: the 1.13c layout (version 96; its
// header, the stats "gf", the skills "if", the character's item list, the corpse's, "jf" with the
// hireling's list, "kf"), or the stand-in's older "SDCH" layout (its header, the character's list, the
// hireling's). The item lists are "JM", a count and the items as the game's item saver writes them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stash_file.h"

namespace stash_tool {

struct CharacterFile {
    bool isCharacterFile = false;
    bool publicLayout = false;   // the 1.13c layout: its size and checksum are written again
    std::string name;
    std::uint32_t characterClass = 0;
    std::uint32_t level = 0;
    bool hasHireling = false;
    bool hirelingDead = false;   // its items are kept all the same
    std::uint32_t experience = 0;
    std::uint32_t gold = 0;
    std::uint32_t checksum = 0;  // as stored (1.13c layout)
    // kept as they are when the file is written again: what comes before the character's list, between
    // the two lists, and after the hireling's
    std::vector<std::uint8_t> header, middle, tail;
    ItemList character;
    ItemList hireling;
    std::vector<Fault> faults;
};

CharacterFile ReadCharacterFile(const std::vector<std::uint8_t>& image);
std::vector<std::uint8_t> BuildCharacterFile(const CharacterFile& file);
// The checksum of the 1.13c layout: every byte, s = ROL32(s, 1) + byte, its own bytes 12 to 15 as 0.
std::uint32_t CharacterFileChecksum(const std::vector<std::uint8_t>& image);

}  // namespace stash_tool
