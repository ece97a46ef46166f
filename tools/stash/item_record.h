#pragma once
// One item record as the game's item saver (D2Common::D2SaveItem) writes it: the 1.13c bit-packed item
// ("JM", the flag bits, version, place, the 4-letter code, for an extended item its id, level, quality and
// properties ended by 0x1FF), with the items in its sockets after it (docs/stash-file.md). Read within the
// bytes given, never past them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace stash_tool {

struct ItemRecord {
    std::uint32_t offset = 0;  // where the record starts in its file
    std::uint32_t length = 0;  // its bytes and its socketed items', kept exactly as the game wrote them
    std::uint32_t stored = 0;  // where its bytes start in its list's copy
    std::string code;          // the item code without its trailing blanks, e.g. "r19"
    std::uint32_t serial = 0;  // an extended item's 32-bit id (the stand-in's serial); 0 for a simple item
    std::uint8_t quality = 0;  // 0 for a simple item or an ear
    std::uint8_t location = 0; // 0 stored, 1 equipped, 2 belt, 4 cursor
    std::uint8_t storage = 0;  // 0 none, 1 inventory, 4 cube, 5 stash
    std::uint8_t page = 0;     // the game's item page: storage - 1, 0xFF for none (body or belt)
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    bool cursor = false;       // it was its owner's cursor item
    bool simple = false;
    bool ear = false;
    std::uint8_t bodyLocation = 0;
    std::uint8_t statCount = 0;
    std::uint8_t socketed = 0;   // items in its sockets, read with it
    std::uint32_t uniqueIndex = 0; // a set or unique item's index
};

constexpr std::size_t ItemRecordMinimum = 14;  // a simple item: 111 bits
constexpr std::size_t ItemRecordMaxStats = 64;

// The record that starts at data[at] (with its socketed items), or false when no well-formed record
// starts there within size.
bool ReadItemRecord(const std::uint8_t* data, std::size_t size, std::size_t at, ItemRecord& item);

// What a player reads: the item's code, its quality's name and its place ("stash (5,7)", "belt slot 2",
// "body location 4", "cursor").
std::string ItemCodeText(const ItemRecord& item);
std::string QualityName(std::uint8_t quality);
std::string PlaceText(const ItemRecord& item);

}  // namespace stash_tool
