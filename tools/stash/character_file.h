#pragma once
// The game's character file (.d2s) as the stand-in game writes it (standin/README.md, "The character
// file"): its header, then the character's item list and its hireling's, each "JM", a count and the items
// as the game's item saver writes them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stash_file.h"

namespace stash_tool {

struct CharacterFile {
    bool isCharacterFile = false;
    std::string name;
    std::uint32_t characterClass = 0;
    bool hasHireling = false;
    std::vector<std::uint8_t> header;  // kept as it is when the file is written again
    ItemList character;
    ItemList hireling;
    std::vector<Fault> faults;
};

CharacterFile ReadCharacterFile(const std::vector<std::uint8_t>& image);
std::vector<std::uint8_t> BuildCharacterFile(const CharacterFile& file);

}  // namespace stash_tool
