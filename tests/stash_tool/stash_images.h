#pragma once
// Stash files and character files made in memory for the tool's tests: item records in the 1.13c layout
// as the stand-in game's item saver writes them (standin/README.md, "Items in a save"), put in pages and
// blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "character_file.h"
#include "stash_file.h"

using Bytes = std::vector<std::uint8_t>;

// Bits written low bit first, as the 1.13c item record packs its fields.
struct BitWriter {
    Bytes bytes;
    std::size_t bit = 0;
    void Put(std::uint32_t v, unsigned n)
    {
        for (unsigned k = 0; k < n; ++k, ++bit) {
            if (bit / 8 == bytes.size()) bytes.push_back(0);
            if (v >> k & 1) bytes[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    }
};

// The code the stand-in writes for an item class: the class in three base-36 digits ("00k" for 20).
std::string StandinCode(std::uint32_t itemClass);
// One record: serial, class, quality, page, column, row; an index for a set or unique item; statCount stats.
Bytes ItemBytes(std::uint32_t serial, std::uint32_t itemClass, std::uint8_t quality, std::uint8_t page,
                std::uint8_t column, std::uint8_t row, int statCount = 0, bool cursor = false);
stash_tool::ItemList Items(const std::vector<Bytes>& records);

// A file with two named personal pages (an index page among them), every item block filled and a
// shared row: 11 items.
Bytes FullStashFile();
// A shared stash file of the folder: "CSTS", "01", the kind byte, a 24-bit change count, the page count,
// then the pages' blocks as the extended file writes them.
Bytes SharedStashBytes(std::uint8_t kind, std::uint32_t changes, const std::vector<stash_tool::StashPage>& pages);
// Every item record of an image as (offset, bytes), found by reading it whole.
std::vector<std::pair<std::size_t, Bytes>> RecordsOf(const Bytes& image);
// The bytes of every item the read found, in any place.
std::vector<Bytes> FoundItemBytes(const stash_tool::StashFile& file);
