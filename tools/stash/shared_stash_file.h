#pragma once
// The save folder's shared stash files, one per kind of character ("#shared softcore expansion.d2x" and its
// three siblings, docs/stash-file.md): a 14-byte header ("CSTS", "01", the kind byte, a 24-bit change count,
// the page count) and the pages as the extended file's page blocks. Read strictly, every fault with its
// offset, every whole item found even past a fault. Beside a file, a game that uses it holds its lock
// ("#shared <kind>.lock", opened with no sharing), and a save of it that was cut off leaves its journal
// ("#shared <kind>.d2j"), which the next game of that kind settles.
#include <cstdint>
#include <string>
#include <vector>

#include "stash_file.h"

namespace stash_tool {

constexpr std::size_t SharedHeaderSize = 14;
constexpr std::size_t SharedKindAt = 6;
constexpr std::size_t SharedChangesAt = 7;   // 24 bits
constexpr std::size_t SharedCountAt = 10;
constexpr std::size_t SharedSmallestPage = 7;  // "ST", the name's 0, "JM", a count of 0
constexpr int SharedKindBits = 0x24;           // 0x04 hardcore, 0x20 expansion

struct SharedStashFile {
    bool isSharedFile = false;  // the tag "CSTS" and the version "01"
    int kind = 0;
    std::uint32_t changes = 0;
    std::uint32_t announcedPages = 0;
    std::vector<StashPage> pages;
    ItemList found;  // whole items found where the pages could not be followed
    std::vector<Fault> faults;

    std::size_t itemCount() const;
};

// Reads the image; never reads past its end. expectedKind is the kind its name gives (-1: none known): a
// file whose kind byte says another is one the plug-in does not read, a fault.
SharedStashFile ReadSharedStashFile(const std::vector<std::uint8_t>& image, int expectedKind);

// The image of a shared stash file of the kind holding the pages.
std::vector<std::uint8_t> BuildSharedStashFile(int kind, std::uint32_t changes, const std::vector<StashPage>& pages);

// The kind a file's name gives ("#shared hardcore classic.d2x", any folder before it); false for any other
// name.
bool SharedStashKindOfName(const std::string& path, int& kind);

// A game of this folder holds the kind's shared file now (on Windows: its lock file is open with no
// sharing; elsewhere nothing tells it and the answer is false).
bool SharedStashInUse(const std::string& folder, int kind);
// A save of the kind's shared file was cut off: its journal waits for the next game of that kind.
bool SharedSaveUnsettled(const std::string& folder, int kind);
// What a player reads when the tool leaves the kind's shared file alone for one of the two reasons above.
std::string SharedInUseText(int kind);
std::string SharedUnsettledText(const std::string& folder, int kind);
// The character named by "#shared <kind>.enpartida", whose open game on another machine may have saved a row
// this file does not hold yet; empty when there is no such mark.
std::string SharedStashWaitsFor(const std::string& folder, int kind);
std::string SharedWaitsText(const std::string& folder, int kind, const std::string& name);

}  // namespace stash_tool
