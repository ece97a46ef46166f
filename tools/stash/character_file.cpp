/*
 * Parses a character file image into its header bytes, a few decoded fields and two item lists,
 * and joins the same parts into an image again. Reading goes strictly forward: one position runs
 * from the end of the header through the character's list to the hireling's, and each list leaves
 * it where the next part begins. Problems are not thrown but collected as faults with an offset,
 * so a caller looks at isCharacterFile and faults before using the rest.
 */
#include "character_file.h"

#include <cstring>

namespace stash_tool {

namespace {

// Version 1 has no experience, gold or hireling flags; version 2 adds them behind the first 38 bytes.
constexpr std::size_t HeaderSizeOfVersion1 = 38;
constexpr std::size_t HeaderSizeOfVersion2 = 48;
constexpr std::size_t NameAt = 6;
constexpr std::size_t ClassAt = 22;
constexpr std::size_t HirelingClassAt = 30;
constexpr std::uint32_t NoHireling = 0xFFFFFFFFu;

// Little-endian. The top byte is widened to unsigned before its shift, because a promoted int
// shifted by 24 could reach the sign bit.
std::uint32_t Get32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

// "JM", a count, the items; false (a fault) at the first thing that is not a whole item.
bool ReadList(const std::vector<std::uint8_t>& image, std::size_t& pos, ItemList& list, const char* what,
              std::vector<Fault>& faults)
{
    const std::uint8_t* d = image.data();
    if (image.size() < pos + 4 || d[pos] != 'J' || d[pos + 1] != 'M') {
        faults.push_back({pos, std::string(what) + ": no item list (\"JM\" and a count) here"});
        return false;
    }
    const std::uint32_t count = d[pos + 2] | d[pos + 3] << 8;
    pos += 4;
    for (std::uint32_t k = 0; k < count; ++k) {
        ItemRecord item;
        if (!ReadItemRecord(d, image.size(), pos, item)) {
            faults.push_back({pos, std::string(what) + ": item " + std::to_string(k + 1) + " of " +
                                       std::to_string(count) + " is not a whole item record"});
            // The items read before this one stay in the list, and pos still points at the first
            // byte of the bad one.
            return false;
        }
        list.add(d, item);
        pos += item.length;
    }
    return true;
}

}  // namespace

CharacterFile ReadCharacterFile(const std::vector<std::uint8_t>& image)
{
    CharacterFile file;
    const std::uint8_t* d = image.data();
    if (image.size() < 5 || std::memcmp(d, "SDCH", 4) != 0 || (d[4] != 1 && d[4] != 2)) {
        file.faults.push_back({0, "not a character file of this game"});
        return file;
    }
    file.isCharacterFile = true;
    const std::size_t HeaderSize = d[4] == 1 ? HeaderSizeOfVersion1 : HeaderSizeOfVersion2;
    if (image.size() < HeaderSize) {
        file.faults.push_back({image.size(), "the file ends inside its " + std::to_string(HeaderSize) + "-byte header"});
        return file;
    }
    file.header.assign(d, d + HeaderSize);
    char name[16] = {0};
    // Copies 15 of the 16 bytes, so the zeroed last one ends the string even when the field has no
    // 0.
    std::memcpy(name, d + NameAt, 15);
    file.name = name;
    file.characterClass = Get32(d + ClassAt);
    file.hasHireling = Get32(d + HirelingClassAt) != NoHireling;
    std::size_t pos = HeaderSize;
    // The || stops at a broken first list: without its end, the start of the second is unknown.
    if (!ReadList(image, pos, file.character, "the character's items", file.faults) ||
        !ReadList(image, pos, file.hireling, "the hireling's items", file.faults))
        return file;
    if (!file.hasHireling && !file.hireling.items.empty())
        file.faults.push_back({HeaderSize, "hireling items without a hireling: the game refuses the file"});
    if (pos != image.size())
        file.faults.push_back({pos, std::to_string(image.size() - pos) + " bytes after the item lists"});
    return file;
}

std::vector<std::uint8_t> BuildCharacterFile(const CharacterFile& file)
{
    std::vector<std::uint8_t> out = file.header;
    for (const ItemList* list : {&file.character, &file.hireling}) {
        out.push_back('J');
        out.push_back('M');
        // Low byte first: 300 items give 2C 01. The field has 16 bits, so callers keep a list
        // within 65535 items.
        out.push_back(static_cast<std::uint8_t>(list->items.size()));
        out.push_back(static_cast<std::uint8_t>(list->items.size() >> 8));
        out.insert(out.end(), list->data.begin(), list->data.end());
    }
    return out;
}

}  // namespace stash_tool
