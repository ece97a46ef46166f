#include "character_file.h"

#include <cstring>

namespace stash_tool {

namespace {

// The stand-in's older layout
constexpr std::size_t HeaderSizeVersion1 = 38;  // no experience, gold or hireling flags
constexpr std::size_t HeaderSizeVersion2 = 48;
constexpr std::size_t ExperienceAt = 38;
constexpr std::size_t GoldAt = 42;
constexpr std::size_t HirelingFlagsAt = 46;
constexpr std::uint8_t HirelingDead = 1;
constexpr std::size_t NameAt = 6;
constexpr std::size_t ClassAt = 22;
constexpr std::size_t HirelingClassAt = 30;
constexpr std::uint32_t NoHireling = 0xFFFFFFFFu;

// The 1.13c layout
constexpr std::uint32_t Signature = 0xAA55AA55u;
constexpr std::uint32_t Version = 96;
constexpr std::size_t PublicHeaderSize = 765;
constexpr std::size_t FileSizeAt = 8;
constexpr std::size_t ChecksumAt = 12;
constexpr std::size_t PublicNameAt = 20;
constexpr std::size_t StatusAt = 36;
constexpr std::uint8_t StatusExpansion = 0x20;
constexpr std::size_t PublicClassAt = 40;
constexpr std::size_t LevelAt = 43;
constexpr std::size_t MercDeadAt = 177;
constexpr std::size_t MercIdAt = 179;
constexpr std::uint32_t StatEnd = 0x1FF;
constexpr std::size_t SkillsSize = 32;
const unsigned StatBits[16] = {10, 10, 10, 10, 10, 8, 21, 21, 21, 21, 21, 21, 7, 32, 25, 25};  // CSvBits

std::uint32_t Get32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

// "JM", a count, the items; false (a fault) at the first thing that is not a whole item.
bool ReadList(const std::vector<std::uint8_t>& image, std::size_t& pos, ItemList& list, const char* what,
              std::vector<Fault>& faults)
{
    const std::uint8_t* d = image.data();
    if (pos > image.size() || image.size() - pos < 4 || d[pos] != 'J' || d[pos + 1] != 'M') {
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
            return false;
        }
        list.add(d, item);
        pos += item.length;
    }
    return true;
}

bool TagAt(const std::vector<std::uint8_t>& image, std::size_t at, const char* tag)
{
    const std::size_t n = std::strlen(tag);
    return at <= image.size() && image.size() - at >= n && std::memcmp(image.data() + at, tag, n) == 0;
}

void ReadOlderLayout(const std::vector<std::uint8_t>& image, CharacterFile& file)
{
    const std::uint8_t* d = image.data();
    const std::size_t headerSize = d[4] == 2 ? HeaderSizeVersion2 : HeaderSizeVersion1;
    if (image.size() < headerSize) {
        file.faults.push_back({image.size(), "the file ends inside its " + std::to_string(headerSize) + "-byte header"});
        return;
    }
    file.header.assign(d, d + headerSize);
    char name[16] = {0};
    std::memcpy(name, d + NameAt, 15);
    file.name = name;
    file.characterClass = Get32(d + ClassAt);
    file.hasHireling = Get32(d + HirelingClassAt) != NoHireling;
    if (headerSize == HeaderSizeVersion2) {
        file.experience = Get32(d + ExperienceAt);
        file.gold = Get32(d + GoldAt);
        file.hirelingDead = (d[HirelingFlagsAt] & HirelingDead) != 0;
    }
    std::size_t pos = headerSize;
    if (!ReadList(image, pos, file.character, "the character's items", file.faults) ||
        !ReadList(image, pos, file.hireling, "the hireling's items", file.faults))
        return;
    if (!file.hasHireling && !file.hireling.items.empty())
        file.faults.push_back({HirelingClassAt, "hireling items without a hireling: the game refuses the file"});
    if (pos != image.size())
        file.faults.push_back({pos, std::to_string(image.size() - pos) + " bytes after the item lists"});
}

void ReadPublicLayout(const std::vector<std::uint8_t>& image, CharacterFile& file)
{
    const std::uint8_t* d = image.data();
    file.publicLayout = true;
    if (image.size() < PublicHeaderSize + 2) {
        file.faults.push_back({image.size(), "the file ends inside its 765-byte header"});
        return;
    }
    if (Get32(d + 4) != Version)
        file.faults.push_back({4, "version " + std::to_string(Get32(d + 4)) + ", not 96 (1.13c)"});
    if (Get32(d + FileSizeAt) != image.size())
        file.faults.push_back({FileSizeAt, "the header gives a file size of " + std::to_string(Get32(d + FileSizeAt)) +
                                               " bytes; the file has " + std::to_string(image.size())});
    file.checksum = Get32(d + ChecksumAt);
    const std::uint32_t sum = CharacterFileChecksum(image);
    if (file.checksum != sum)
        file.faults.push_back({ChecksumAt, "checksum " + std::to_string(file.checksum) + " stored, " +
                                               std::to_string(sum) + " computed: the game refuses the file"});
    char name[16] = {0};
    std::memcpy(name, d + PublicNameAt, 15);
    file.name = name;
    file.characterClass = d[PublicClassAt];
    file.level = d[LevelAt];
    file.hasHireling = Get32(d + MercIdAt) != 0;
    file.hirelingDead = d[MercDeadAt] != 0;
    if (!(d[StatusAt] & StatusExpansion))
        file.faults.push_back({StatusAt, "not an expansion character: this reader knows the expansion's sections"});
    std::size_t pos = PublicHeaderSize;
    if (!TagAt(image, pos, "gf")) {
        file.faults.push_back({pos, "no stats section \"gf\" here"});
        return;
    }
    std::size_t bit = (pos + 2) * 8;
    auto take = [&](unsigned width, std::uint32_t& v) {
        v = 0;
        for (unsigned k = 0; k < width; ++k, ++bit) {
            if (bit / 8 >= image.size())
                return false;
            if (d[bit / 8] >> (bit % 8) & 1)
                v |= 1u << k;
        }
        return true;
    };
    for (;;) {
        std::uint32_t id = 0, value = 0;
        if (!take(9, id)) {
            file.faults.push_back({bit / 8, "the stats section is cut off"});
            return;
        }
        if (id == StatEnd)
            break;
        if (id >= 16 || !take(StatBits[id], value)) {
            file.faults.push_back({bit / 8, "stat " + std::to_string(id) + " is not one of a character's stats"});
            return;
        }
        if (id == 12 && value != file.level)
            file.faults.push_back({LevelAt, "the level byte differs from the level stat"});
        if (id == 13)
            file.experience = value;
        if (id == 14)
            file.gold = value;
    }
    pos = (bit + 7) / 8;
    if (!TagAt(image, pos, "if") || image.size() - pos < SkillsSize) {
        file.faults.push_back({pos, "no skills section \"if\" here"});
        return;
    }
    pos += SkillsSize;
    file.header.assign(d, d + pos);
    if (!ReadList(image, pos, file.character, "the character's items", file.faults))
        return;
    const std::size_t middleAt = pos;
    // the corpse: "JM" and a count of 0, or of 1 followed by 12 bytes and the corpse's own item list
    if (!TagAt(image, pos, "JM") || image.size() - pos < 4 || (d[pos + 2] | d[pos + 3] << 8) > 1) {
        file.faults.push_back({pos, "no corpse section (\"JM\" and a count of 0 or 1) here"});
        return;
    }
    const bool corpse = d[pos + 2] == 1;
    pos += 4;
    if (corpse) {
        pos += 12;
        ItemList corpseItems;
        if (!ReadList(image, pos, corpseItems, "the corpse's items", file.faults))
            return;
    }
    if (!TagAt(image, pos, "jf")) {
        file.faults.push_back({pos, "no hireling section \"jf\" here"});
        return;
    }
    pos += 2;
    file.middle.assign(d + middleAt, d + pos);
    if (file.hasHireling && !ReadList(image, pos, file.hireling, "the hireling's items", file.faults))
        return;
    if (!TagAt(image, pos, "kf") || image.size() - pos < 3) {
        file.faults.push_back({pos, "no section \"kf\" here"});
        return;
    }
    file.tail.assign(d + pos, d + image.size());
    if (d[pos + 2] == 0 && image.size() - pos != 3)
        file.faults.push_back({pos + 3, std::to_string(image.size() - pos - 3) + " bytes after the last section"});
}

}  // namespace

std::uint32_t CharacterFileChecksum(const std::vector<std::uint8_t>& image)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        sum = ((sum << 1) | (sum >> 31)) + (i >= ChecksumAt && i < ChecksumAt + 4 ? 0 : image[i]);
    return sum;
}

CharacterFile ReadCharacterFile(const std::vector<std::uint8_t>& image)
{
    CharacterFile file;
    const std::uint8_t* d = image.data();
    if (image.size() >= 8 && Get32(d) == Signature) {
        file.isCharacterFile = true;
        ReadPublicLayout(image, file);
    } else if (image.size() >= 5 && std::memcmp(d, "SDCH", 4) == 0 && (d[4] == 1 || d[4] == 2)) {
        file.isCharacterFile = true;
        ReadOlderLayout(image, file);
    } else {
        file.faults.push_back({0, "not a character file of the game: it does not start with 55 AA 55 AA"});
    }
    return file;
}

std::vector<std::uint8_t> BuildCharacterFile(const CharacterFile& file)
{
    std::vector<std::uint8_t> out = file.header;
    auto put = [&](const ItemList& list) {
        out.push_back('J');
        out.push_back('M');
        out.push_back(static_cast<std::uint8_t>(list.items.size()));
        out.push_back(static_cast<std::uint8_t>(list.items.size() >> 8));
        out.insert(out.end(), list.data.begin(), list.data.end());
    };
    put(file.character);
    out.insert(out.end(), file.middle.begin(), file.middle.end());
    if (!file.publicLayout || file.hasHireling)
        put(file.hireling);
    out.insert(out.end(), file.tail.begin(), file.tail.end());
    if (file.publicLayout) {
        const std::uint32_t size = static_cast<std::uint32_t>(out.size());
        for (int k = 0; k < 4; ++k)
            out[FileSizeAt + k] = static_cast<std::uint8_t>(size >> (8 * k));
        const std::uint32_t sum = CharacterFileChecksum(out);
        for (int k = 0; k < 4; ++k)
            out[ChecksumAt + k] = static_cast<std::uint8_t>(sum >> (8 * k));
    }
    return out;
}

}  // namespace stash_tool
