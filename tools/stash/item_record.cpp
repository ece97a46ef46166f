#include "item_record.h"

#include <algorithm>

namespace stash_tool {

namespace {

// Flag bits of the 32-bit word at bit 16.
constexpr std::uint32_t Socketed = 1u << 11;
constexpr std::uint32_t Ear = 1u << 16;
constexpr std::uint32_t Simple = 1u << 21;
constexpr std::uint32_t Personalized = 1u << 24;
constexpr std::uint32_t Runeword = 1u << 26;
constexpr std::uint32_t AlwaysSet = 1u << 23;  // on every item of a 1.13c save

constexpr unsigned Version = 101;
constexpr unsigned QualityMost = 8;

constexpr unsigned LocationInSocket = 6;
constexpr unsigned StatEnd = 0x1FF;
constexpr unsigned NameCharsMost = 16;
constexpr unsigned SocketsMost = 6;

enum Quality : unsigned { Low = 1, Superior = 3, Magic = 4, Set = 5, Rare = 6, Unique = 7, Crafted = 8 };

// Least significant bit first; past the end it answers 0 and remembers it ran out.
struct BitReader {
    const std::uint8_t* data;
    std::size_t size;  // bytes readable from data
    std::size_t bit = 0;
    bool over = false;

    std::uint32_t Get(unsigned n)
    {
        std::uint32_t v = 0;
        for (unsigned k = 0; k < n; ++k, ++bit) {
            if (bit / 8 >= size) {
                over = true;
                return 0;
            }
            v |= static_cast<std::uint32_t>(data[bit / 8] >> (bit % 8) & 1) << k;
        }
        return v;
    }
    std::size_t Bytes() const { return (bit + 7) / 8; }
};

// Property widths: the 1.13c ItemStatCost save bits and add public sources give, and for every other
// stat the stand-in game's choice, a 16-bit parameter and a 32-bit value (docs/stash-file.md).
struct StatWidth {
    unsigned param, bits;
};
StatWidth WidthOf(unsigned stat)
{
    switch (stat) {
    case 0: case 9: case 39: case 41: case 43: case 45: return {0, 8};
    case 1: case 2: case 3: return {0, 7};
    case 7: return {0, 9};
    default: return {16, 32};
    }
}

// The saver pads a record with zero bits to its last byte.
bool ZeroPadding(BitReader& r)
{
    const unsigned left = static_cast<unsigned>(r.Bytes() * 8 - r.bit);
    return r.Get(left) == 0 && !r.over;
}

// A 7-bit character name ended by a 0 character, as an ear's or a personalized item's.
bool SkipName(BitReader& r)
{
    for (unsigned k = 0; k <= NameCharsMost; ++k)
        if (r.Get(7) == 0)
            return !r.over;
    return false;
}

bool SkipProperties(BitReader& r, unsigned& count)
{
    for (;;) {
        const unsigned stat = r.Get(9);
        if (r.over)
            return false;
        if (stat == StatEnd)
            return true;
        if (++count > ItemRecordMaxStats)
            return false;
        const StatWidth w = WidthOf(stat);
        r.Get(w.param);
        r.Get(w.bits);
    }
}

// One record, without its socketed items: false when it is not well formed within the reader's bytes.
bool ReadOne(BitReader& r, ItemRecord& item, unsigned& filled)
{
    if (r.Get(8) != 'J' || r.Get(8) != 'M')
        return false;
    const std::uint32_t flags = r.Get(32);
    if (!(flags & AlwaysSet) || r.Get(10) != Version)
        return false;
    item.location = static_cast<std::uint8_t>(r.Get(3));
    if (item.location == 3 || item.location == 5 || item.location == 7)
        return false;
    item.bodyLocation = static_cast<std::uint8_t>(r.Get(4));
    item.column = static_cast<std::uint8_t>(r.Get(4));
    item.row = static_cast<std::uint8_t>(r.Get(4));
    item.storage = static_cast<std::uint8_t>(r.Get(3));
    item.simple = (flags & Simple) != 0;
    item.ear = (flags & Ear) != 0;
    if (item.ear) {
        r.Get(3);  // class
        r.Get(7);  // level
        item.code = "ear";
        filled = 0;
        return SkipName(r) && ZeroPadding(r);
    }
    std::string code;
    for (int k = 0; k < 4; ++k) {
        const char c = static_cast<char>(r.Get(8));
        const bool letterOrDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letterOrDigit && c != ' ' && c != '\0')
            return false;
        code += c;
    }
    code.erase(std::find_if(code.begin(), code.end(), [](char c) { return c == ' ' || c == '\0'; }), code.end());
    if (code.empty())
        return false;
    item.code = code;
    filled = r.Get(3);
    if (filled > SocketsMost || (filled && !(flags & Socketed)))
        return false;
    if (item.simple)
        return !r.over && ZeroPadding(r);
    item.serial = r.Get(32);
    r.Get(7);  // item level
    item.quality = static_cast<std::uint8_t>(r.Get(4));
    if (item.quality > QualityMost)
        return false;
    if (r.Get(1))
        r.Get(3);  // picture
    if (r.Get(1))
        r.Get(11);  // class-specific bits
    switch (item.quality) {
    case Low: case Superior: r.Get(3); break;
    case Magic: r.Get(22); break;
    case Set: case Unique: item.uniqueIndex = r.Get(12); break;
    case Rare: case Crafted:
        r.Get(16);
        for (int k = 0; k < 6; ++k)
            if (r.Get(1))
                r.Get(11);
        break;
    default: break;
    }
    if (flags & Runeword)
        r.Get(16);
    if ((flags & Personalized) && !SkipName(r))
        return false;
    if (code == "tbk" || code == "ibk")
        r.Get(5);
    // Realm data follows a set flag in a layout no public source gives.
    if (r.Get(1))
        return false;
    // Defense, durability and quantity depend on the base's kind, which the file does not tell: every
    // base is read as one without them, as the stand-in game writes them.
    if (flags & Socketed)
        r.Get(4);
    const unsigned lists = item.quality == Set ? r.Get(5) : 0;
    unsigned count = 0;
    if (!SkipProperties(r, count))
        return false;
    for (unsigned k = 0; k < 5; ++k)
        if ((lists >> k & 1) && !SkipProperties(r, count))
            return false;
    if ((flags & Runeword) && !SkipProperties(r, count))
        return false;
    item.statCount = static_cast<std::uint8_t>(count);
    return !r.over && ZeroPadding(r);
}

}  // namespace

bool ReadItemRecord(const std::uint8_t* data, std::size_t size, std::size_t at, ItemRecord& item)
{
    if (at > size || size - at < ItemRecordMinimum)
        return false;
    ItemRecord read;
    BitReader r{data + at, size - at};
    unsigned filled = 0;
    if (!ReadOne(r, read, filled) || read.location == LocationInSocket)
        return false;
    std::size_t length = r.Bytes();
    for (unsigned k = 0; k < filled; ++k) {
        ItemRecord child;
        BitReader c{data + at + length, size - at - length};
        unsigned grand = 0;
        if (size - at - length < ItemRecordMinimum || !ReadOne(c, child, grand) || child.location != LocationInSocket ||
            grand)
            return false;
        length += c.Bytes();
    }
    read.offset = static_cast<std::uint32_t>(at);
    read.length = static_cast<std::uint32_t>(length);
    read.socketed = static_cast<std::uint8_t>(filled);
    read.cursor = read.location == 4;
    read.page = read.storage ? static_cast<std::uint8_t>(read.storage - 1) : 0xFF;
    item = read;
    return true;
}

std::string ItemCodeText(const ItemRecord& item) { return item.code; }

std::string QualityName(std::uint8_t quality)
{
    static const char* const names[] = {"none", "low", "normal", "superior", "magic", "set", "rare", "unique", "crafted"};
    return quality < sizeof names / sizeof names[0] ? names[quality] : "quality " + std::to_string(quality);
}

std::string PlaceText(const ItemRecord& item)
{
    const std::string at = " (" + std::to_string(item.column) + "," + std::to_string(item.row) + ")";
    switch (item.location) {
    case 4: return "cursor";
    case 1: return "body location " + std::to_string(item.bodyLocation);
    case 2: return "belt slot " + std::to_string(item.column);
    default: break;
    }
    switch (item.storage) {
    case 1: return "inventory" + at;
    case 4: return "cube" + at;
    case 5: return "stash" + at;
    default: return "storage " + std::to_string(item.storage) + at;
    }
}

}  // namespace stash_tool
