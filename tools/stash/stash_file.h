#pragma once
// The extended save file (.d2x) as the multi-page stash writes it (docs/stash-file.md): read strictly,
// every fault with its offset, every whole item found even past a fault; and written back from what was
// read, each item's bytes as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "item_record.h"

namespace stash_tool {

struct Fault {
    std::size_t offset = 0;
    std::string text;
};

// Items in their order, their records' bytes copied one after another as the file held them.
struct ItemList {
    std::vector<ItemRecord> items;
    std::vector<std::uint8_t> data;

    void add(const std::uint8_t* file, const ItemRecord& item);
    void append(const ItemList& other);
    void appendItem(const ItemList& other, std::size_t k);
    std::vector<std::uint8_t> bytesOf(std::size_t k) const;
};

struct StashPage {
    std::size_t offset = 0;
    std::uint32_t number = 0;  // its place in its row, from 0
    std::string name;
    std::uint32_t flags = 0;   // bit 1 index page, bit 2 main index page
    bool flagsStored = true;   // an older block without the flags word
    ItemList list;
};

struct StashFile {
    bool isStashFile = false;  // the file tag "CSTM" and the version "01"
    std::uint32_t announcedPages = 0;
    std::vector<StashPage> pages;        // the personal row
    std::vector<StashPage> sharedPages;  // the shared row ("SR"), when the file has one
    bool hasSharedRow = false;
    bool hasTrailer = false;
    ItemList inventory;  // "NN"
    ItemList hireling;   // "MM"
    ItemList cursor;     // "JJ"
    ItemList found;      // whole items found where the file's structure could not be followed
    std::vector<Fault> faults;

    std::size_t itemCount() const;
    bool hasPairRecord = false;    // the plug-in's record of the character file it belongs to
    std::uint32_t pairRecord[4] = {};  // that file's size and digest, the replaced one's
};

constexpr std::size_t StashFileMaxSize = 32u << 20;  // what the plug-in reads at most

// Reads the image; never reads past its end, whatever it holds.
StashFile ReadStashFile(const std::vector<std::uint8_t>& image);

// A row of page blocks as the extended file writes them, read from image[at] on: count pages, each with
// the number of its place in the row; past a fault, the whole items up to the image's end go in found and
// the pages that read whole again are kept. Faults name the pages "<what> N". Used for the shared stash
// file, whose pages are the extended file's page blocks after a header of its own.
struct PageRow {
    std::vector<StashPage> pages;
    ItemList found;
    std::vector<Fault> faults;
};
PageRow ReadPageRow(const std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t count, const std::string& what);

// A page's block ("ST", flags, name, "JM", count, the items' bytes) appended to out, as the plug-in writes it.
void AppendPageBlock(std::vector<std::uint8_t>& out, const StashPage& page);

// The image of a file holding what is given: the personal row (at least one page), the three item blocks,
// and the shared row and the trailer when they are needed, as the plug-in writes them.
std::vector<std::uint8_t> BuildStashFile(const std::vector<StashPage>& pages, const ItemList& inventory,
                                         const ItemList& hireling, const ItemList& cursor,
                                         const std::vector<StashPage>& sharedPages);

// A character file as the plug-in's pair record names it: its size and FNV-1a digest (src/stash/save_pair.cpp).
struct CharacterFileDigest {
    std::uint32_t size = 0;
    std::uint32_t sum = 0;
    bool operator==(const CharacterFileDigest& o) const { return size == o.size && sum == o.sum; }
};
CharacterFileDigest DigestCharacterBytes(const std::vector<std::uint8_t>& bytes);

// Who the file was saved for and which character files it belongs to and replaces: the plug-in's "PI"
// and "PR" records before the trailer, by which its load tells a save cut off before the character file
// was written (passed over) from one cut off after (rolled forward).
struct PairOfFiles {
    std::string name;
    std::uint8_t characterClass = 0;
    std::uint8_t level = 0;
    CharacterFileDigest own;
    CharacterFileDigest replaces;
};
std::vector<std::uint8_t> BuildStashFile(const std::vector<StashPage>& pages, const ItemList& inventory,
                                         const ItemList& hireling, const ItemList& cursor,
                                         const std::vector<StashPage>& sharedPages, const PairOfFiles& pair);
// The pair record of an image as the plug-in reads it (just before a whole trailer); false when it has none.
bool ReadPairOfFiles(const std::vector<std::uint8_t>& image, CharacterFileDigest& own, CharacterFileDigest& replaces);

}  // namespace stash_tool
