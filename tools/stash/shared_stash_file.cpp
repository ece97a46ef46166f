/*
 * Turns the bytes of a shared stash file into its header fields, pages and faults, and turns pages
 * back into such bytes. The reader checks the header itself and hands the rest to ReadPageRow,
 * which follows the pages and searches for whole items where they break off. The other functions
 * work from a folder and a kind: they look at the files beside the stash file and word what the
 * player is told. No state is kept between calls.
 */
#include "shared_stash_file.h"

#include <cstring>
#include <filesystem>

#include "../../src/stash/row_load_bound.h"
#include "file_access.h"
#include "generations.h"

namespace stash_tool {

namespace {

std::uint32_t Get32(const std::uint8_t* p)
{
    // The upper bytes are cast before the shift: as a promoted int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}

std::string HexByte(int value)
{
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 15] + digits[value & 15];
}

}  // namespace

std::size_t SharedStashFile::itemCount() const
{
    // An item in a socket is part of its parent's record, so it adds nothing to the count.
    std::size_t count = found.items.size();
    for (const StashPage& p : pages)
        count += p.list.items.size();
    return count;
}

SharedStashFile ReadSharedStashFile(const std::vector<std::uint8_t>& image, int expectedKind)
{
    SharedStashFile file;
    const std::size_t n = image.size();
    const std::uint8_t* d = image.data();
    file.isSharedFile = n >= 6 && std::memcmp(d, "CSTS01", 6) == 0;
    if (!file.isSharedFile) {
        file.faults.push_back({0, n >= 4 && std::memcmp(d, "CSTS", 4) == 0
                                      ? "file tag \"CSTS\" with another version than \"01\""
                                      : "not a shared stash file: it does not start with \"CSTS\" \"01\""});
        // a damaged header keeps the items that follow it
        PageRow row = ReadPageRow(image, 0, 0, "shared page");
        // With a count of 0 the row reader follows no page and searches the whole image for items,
        // so only found is filled. Its own faults are dropped in favour of the tag fault above.
        file.found = std::move(row.found);
        return file;
    }
    if (n < SharedHeaderSize) {
        file.faults.push_back({n, "the file ends inside its 14-byte header"});
        return file;
    }
    // The raw byte is kept even when faulty, and reading goes on. For example 0x25 leaves 0x01
    // outside SharedKindBits, so only the first of the two kind faults is reported.
    file.kind = d[SharedKindAt];
    // The 32-bit read also takes in offset 10, the count's lowest byte, which the mask removes: 05
    // 00 00 followed by 02 reads as 0x02000005 and gives 5.
    file.changes = Get32(d + SharedChangesAt) & 0xFFFFFF;
    file.announcedPages = Get32(d + SharedCountAt);
    if (file.kind & ~SharedKindBits)
        file.faults.push_back({SharedKindAt, "the kind byte " + HexByte(file.kind) + " is none of the four kinds"});
    else if (expectedKind >= 0 && file.kind != expectedKind)
        file.faults.push_back({SharedKindAt, "the kind byte says " + KindWords(file.kind) + " characters, the file's name " +
                                                 KindWords(expectedKind) + " (the plug-in does not read it)"});
    std::uint32_t pages = file.announcedPages;
    // The header check above keeps this subtraction from wrapping. A 35-byte file has room for (35
    // - 14) / 7 = 3 pages.
    const std::size_t room = (n - SharedHeaderSize) / SharedSmallestPage;
    if (pages > room) {
        file.faults.push_back({SharedCountAt, "the header announces " + std::to_string(pages) +
                                                  " pages; the file has room for " + std::to_string(room) + " at most"});
        pages = static_cast<std::uint32_t>(room);  // the read stays bounded by the file's bytes
    } else if (pages > SharedRowLoadBound) {
        // This only adds a fault: pages past the game's bound are still read, so their items are
        // listed.
        file.faults.push_back({SharedCountAt, "the header announces " + std::to_string(pages) + " pages; the game loads " +
                                                  std::to_string(SharedRowLoadBound) + " at most and refuses this file"});
    }
    PageRow row = ReadPageRow(image, SharedHeaderSize, pages, "shared page");
    file.pages = std::move(row.pages);
    file.found = std::move(row.found);
    // The row reader was given the whole image, so its offsets already count from the file's
    // start.
    file.faults.insert(file.faults.end(), row.faults.begin(), row.faults.end());
    return file;
}

std::vector<std::uint8_t> BuildSharedStashFile(int kind, std::uint32_t changes, const std::vector<StashPage>& pages)
{
    std::vector<std::uint8_t> out = {'C', 'S', 'T', 'S', '0', '1', static_cast<std::uint8_t>(kind)};
    // Lowest byte first. Bits above the 24th are lost, so a count of 0x1000000 is written as 0.
    for (int k = 0; k < 3; ++k)
        out.push_back(static_cast<std::uint8_t>(changes >> (8 * k)));
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(pages.size() >> (8 * k)));
    // The page block is written with its flags word even if the page was read without one.
    for (const StashPage& page : pages)
        AppendPageBlock(out, page);
    return out;
}

bool SharedStashKindOfName(const std::string& path, int& kind)
{
    // The name must match exactly, including case; kind is left untouched when none matches.
    const std::string name = std::filesystem::path(path).filename().string();
    for (int k : {0x20, 0x24, 0x00, 0x04})
        if (name == "#shared " + KindWords(k) + ".d2x") {
            kind = k;
            return true;
        }
    return false;
}

bool SharedStashInUse(const std::string& folder, int kind) { return FileInUse(SharedFileOf(folder, kind, ".lock")); }

bool SharedSaveUnsettled(const std::string& folder, int kind) { return FileExists(SharedFileOf(folder, kind, ".d2j")); }

std::string SharedInUseText(int kind)
{
    return "A game on this folder is using the shared stash of " + KindWords(kind) +
           " characters, so it is left alone now. Close every game on this folder and try again.";
}

std::string SharedUnsettledText(const std::string& folder, int kind)
{
    return "A save with the shared stash of " + KindWords(kind) + " characters was cut off (" +
           SharedFileOf(folder, kind, ".d2j") + " is there). Start the game and load a " + KindWords(kind) +
           " character once, so that the game finishes that save; then try again.";
}

std::string SharedStashWaitsFor(const std::string& folder, int kind)
{
    std::vector<std::uint8_t> bytes;
    const ReadResult read = ReadWholeFile(SharedFileOf(folder, kind, ".enpartida"), 15, bytes);
    if (read == ReadResult::Missing)
        return {};
    // The check below compares as unsigned because, where char is signed, bytes from 0x80 up would
    // be negative and pass for control characters.
    std::string name(bytes.begin(), bytes.end());
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return {};  // not a name: the game ignores such a mark
    // An empty mark and a failed read both give an empty string, the same answer as no mark.
    return read == ReadResult::Read ? name : std::string();
}

std::string SharedWaitsText(const std::string& folder, int kind, const std::string& name)
{
    return "waits for " + name + ": its last open game may not have reached this file (" +
           SharedFileOf(folder, kind, ".enpartida") + "); load " + name +
           " once and the game settles it; no other character uses the row until then.";
}

}  // namespace stash_tool
