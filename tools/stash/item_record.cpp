#include "item_record.h"

namespace stash_tool {

namespace {

constexpr std::uint8_t RecordTag = 0x49;  // 'I'
constexpr std::size_t FixedFields = 18;
constexpr std::uint8_t UniqueIndexFollows = 1;
constexpr std::uint8_t WasCursorItem = 2;
constexpr std::size_t StatSize = 8;
constexpr std::uint8_t QualityUnique = 7;

std::uint32_t Get16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

}  // namespace

bool ReadItemRecord(const std::uint8_t* data, std::size_t size, std::size_t at, ItemRecord& item)
{
    if (at > size || size - at < ItemRecordMinimum)
        return false;
    const std::uint8_t* p = data + at;
    const std::size_t left = size - at;
    if (p[0] != RecordTag)
        return false;
    const std::size_t length = Get16(p + 1);
    const std::uint8_t flags = p[16];
    if (flags & ~(UniqueIndexFollows | WasCursorItem))
        return false;
    const std::size_t statsAt = FixedFields + ((flags & UniqueIndexFollows) ? 4 : 0);
    if (length > left || statsAt + 1 > length)
        return false;
    const std::size_t count = p[statsAt];
    if (count > ItemRecordMaxStats || length != statsAt + 1 + StatSize * count)
        return false;
    // The saver writes the unique index exactly for unique items.
    if (((flags & UniqueIndexFollows) != 0) != (p[11] == QualityUnique))
        return false;
    item = ItemRecord{};
    item.offset = static_cast<std::uint32_t>(at);
    item.length = static_cast<std::uint32_t>(length);
    item.serial = Get32(p + 3);
    item.itemClass = Get32(p + 7);
    item.quality = p[11];
    item.page = p[12];
    item.nodePage = p[13];
    item.column = p[14];
    item.row = p[15];
    item.cursor = (flags & WasCursorItem) != 0;
    item.bodyLocation = p[17];
    if (flags & UniqueIndexFollows)
        item.uniqueIndex = Get32(p + FixedFields);
    item.statCount = static_cast<std::uint8_t>(count);
    return true;
}

std::string ItemCodeText(const ItemRecord& item) { return "class " + std::to_string(item.itemClass); }

std::string QualityName(std::uint8_t quality)
{
    static const char* const names[] = {"none", "low", "normal", "superior", "magic", "set", "rare", "unique", "crafted"};
    return quality < sizeof names / sizeof names[0] ? names[quality] : "quality " + std::to_string(quality);
}

std::string PlaceText(const ItemRecord& item)
{
    const std::string at = " (" + std::to_string(item.column) + "," + std::to_string(item.row) + ")";
    if (item.cursor)
        return "cursor";
    switch (item.page) {
    case 0: return "inventory" + at;
    case 3: return "cube" + at;
    case 4: return "stash" + at;
    case 0xFF:
        if (item.nodePage == 2)
            return "belt slot " + std::to_string(item.column);
        return "body location " + std::to_string(item.bodyLocation);
    default: return "page " + std::to_string(item.page) + at;
    }
}

}  // namespace stash_tool
