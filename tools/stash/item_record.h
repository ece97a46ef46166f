#pragma once
// One item record as the game's item saver (D2Common::D2SaveItem) writes it in the stand-in game: a tag,
// the record's own length, then the item's fields (standin/README.md, "Items in a save"). Read within the
// bytes given, never past them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace stash_tool {

struct ItemRecord {
    std::uint32_t offset = 0;  // where the record starts in its file
    std::uint32_t length = 0;  // its bytes, kept exactly as the game wrote them
    std::uint32_t stored = 0;  // where its bytes start in its list's copy
    std::uint32_t serial = 0;
    std::uint32_t itemClass = 0;
    std::uint8_t quality = 0;
    std::uint8_t page = 0;      // 0 inventory, 3 cube, 4 stash, 0xFF body or belt
    std::uint8_t nodePage = 0;  // 1 stored, 2 belt, 3 body
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    bool cursor = false;        // it was its owner's cursor item
    std::uint8_t bodyLocation = 0;
    std::uint8_t statCount = 0;
    std::uint32_t uniqueIndex = 0;
};

constexpr std::size_t ItemRecordMinimum = 19;  // the fixed fields and a stat count of 0
constexpr std::size_t ItemRecordMaxStats = 64;

// The record that starts at data[at], or false when no well-formed record starts there.
bool ReadItemRecord(const std::uint8_t* data, std::size_t size, std::size_t at, ItemRecord& item);

// What a player reads: the item's code ("class 12" where the record names a class), its quality's name
// and its place ("stash (5,7)", "belt slot 2", "body location 4", "cursor").
std::string ItemCodeText(const ItemRecord& item);
std::string QualityName(std::uint8_t quality);
std::string PlaceText(const ItemRecord& item);

}  // namespace stash_tool
