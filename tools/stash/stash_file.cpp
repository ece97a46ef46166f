#include "stash_file.h"

#include <algorithm>
#include <cstring>

#include "../../src/stash/fnv_digest.h"
#include "../../src/stash/row_load_bound.h"

namespace stash_tool {

namespace {

constexpr std::size_t PairRecordBytes = 18;  // "PR", two sizes and two digests
constexpr std::size_t PairIdentityBytes = 20;  // "PI", the character's name, class and level
constexpr unsigned char GuestCopyFlag = 2;      // bit 1: a guest's shared row copy ("GC") is there
constexpr unsigned char PairIdentityFlag = 1;   // bit 0 of the header's reserved word: the identity is there

constexpr std::size_t HeaderSize = 14;
constexpr std::size_t TrailerSize = 20;
constexpr std::size_t EmptyPageSize = 11;
constexpr std::size_t MaxNameCharacters = 15;
constexpr std::size_t MaxFaults = 200;  // a hostile file cannot make the report grow without bound
// How far a name's end is looked for: past it the bytes are no name. Unbounded, the search past a fault,
// which tries every "ST" as a page head, would cost the rest of the file each time.
constexpr std::size_t MaxTextSearch = 64;

enum class Stage { Pages, Inventory, Hireling, Cursor, Shared, End };

std::uint32_t Get16(const std::uint8_t* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v);
    Put16(out, v >> 16);
}
void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

struct Trailer {
    bool valid = false;
    std::size_t inventory = 0, hireling = 0, cursor = 0, shared = 0, at = 0;
};

class Parser {
public:
    Parser(const std::vector<std::uint8_t>& image, StashFile& file) : d_(image.data()), n_(image.size()), f_(file) {}

    void run();
    void runRow(std::size_t at, std::uint32_t count, const std::string& what);

private:
    bool tagAt(std::size_t at, char a, char b) const
    {
        return at <= n_ && n_ - at >= 2 && d_[at] == static_cast<std::uint8_t>(a) && d_[at + 1] == static_cast<std::uint8_t>(b);
    }
    bool textAt(std::size_t at, std::size_t& length) const
    {
        if (at >= n_)
            return false;
        const void* end = std::memchr(d_ + at, 0, std::min(n_ - at, MaxTextSearch));
        if (!end)
            return false;
        length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (d_ + at));
        return true;
    }
    void fault(std::size_t offset, std::string text)
    {
        if (f_.faults.size() < MaxFaults)
            f_.faults.push_back({offset, std::move(text)});
        else if (f_.faults.size() == MaxFaults)
            f_.faults.push_back({offset, "more faults follow; the report stops here"});
    }

    void readTrailer();
    // An item list "JM", count, items, ending before limit. Whole items go into list (when given) even
    // when the list fails; on failure pos is where the first unreadable item starts.
    bool readList(std::size_t& pos, std::size_t limit, ItemList* list, const std::string& what, bool quiet);
    bool readPageHead(std::size_t& pos, StashPage& page, const std::string& what, bool quiet);
    bool readPage(std::size_t& pos, std::size_t limit, StashPage& page, const std::string& what, bool quiet);
    bool readBlock(std::size_t& pos, std::size_t limit, char a, char b, ItemList* list, const std::string& what,
                   bool quiet);
    bool readShared(std::size_t& pos, std::size_t limit);
    // Whether a whole page, or a whole item block of that tag, starts here.
    bool pageAt(std::size_t at, std::size_t limit);
    bool blockAt(std::size_t at, std::size_t limit, char a, char b);
    // Past a fault: every whole item up to the next part of the file that can be read again, or limit.
    Stage recover(std::size_t& pos, std::size_t limit, Stage stage);
    bool recordStartsInside(std::size_t at, std::size_t length, std::size_t limit) const;
    std::size_t knownStart(Stage stage) const;
    Stage following(Stage stage) const;
    std::size_t stageLimit(Stage stage) const;

    const std::uint8_t* d_;
    std::size_t n_;
    StashFile& f_;
    Trailer t_;
};

void Parser::readTrailer()
{
    if (n_ < HeaderSize + TrailerSize || std::memcmp(d_ + n_ - 4, "CSTE", 4) != 0)
        return;
    f_.hasTrailer = true;
    const std::size_t at = n_ - TrailerSize;
    Trailer t;
    t.at = at;
    t.inventory = Get32(d_ + at);
    t.hireling = Get32(d_ + at + 4);
    t.cursor = Get32(d_ + at + 8);
    t.shared = Get32(d_ + at + 12);
    const std::size_t blocksEnd = t.shared ? t.shared : at;
    const bool ordered = t.inventory >= HeaderSize && t.inventory < t.hireling && t.hireling < t.cursor &&
                         t.cursor < blocksEnd && blocksEnd <= at;
    if (!ordered || !tagAt(t.inventory, 'N', 'N') || !tagAt(t.hireling, 'M', 'M') || !tagAt(t.cursor, 'J', 'J') ||
        (t.shared && !tagAt(t.shared, 'S', 'R'))) {
        fault(at, "the trailer's offsets do not lead to the blocks (the plug-in refuses such a file)");
        return;
    }
    t.valid = true;
    t_ = t;
}

bool Parser::readList(std::size_t& pos, std::size_t limit, ItemList* list, const std::string& what, bool quiet)
{
    if (!tagAt(pos, 'J', 'M') || pos + 4 > limit) {
        if (!quiet)
            fault(pos, what + ": no item list (\"JM\" and a count) here");
        return false;
    }
    const std::uint32_t count = Get16(d_ + pos + 2);
    std::size_t at = pos + 4;
    for (std::uint32_t k = 0; k < count; ++k) {
        ItemRecord item;
        // A changed bit can make a record read longer, over the start of the next: such a read is no
        // whole item, and the search past the fault finds the records it ran over.
        if (!ReadItemRecord(d_, limit, at, item) || recordStartsInside(at, item.length, limit)) {
            if (!quiet)
                fault(at, what + ": item " + std::to_string(k + 1) + " of " + std::to_string(count) +
                              (at >= limit ? " is missing: the data ends here" : " is not a whole item record"));
            // An item's record starts with "JM" too: when not even the first item reads, the list's own
            // head may be an item's start (a damaged page head before it), so the search starts there.
            pos = k == 0 ? pos : at;
            return false;
        }
        if (list)
            list->add(d_, item);
        at += item.length;
    }
    pos = at;
    return true;
}

bool Parser::readPageHead(std::size_t& pos, StashPage& page, const std::string& what, bool quiet)
{
    if (!tagAt(pos, 'S', 'T')) {
        if (!quiet)
            fault(pos, what + ": no page tag \"ST\" here");
        return false;
    }
    std::size_t at = pos + 2;
    std::size_t length = 0;
    page.offset = pos;
    // A block of an older file has no flags word: the name's terminator is followed by "JM" at once.
    if (textAt(at, length) && tagAt(at + length + 1, 'J', 'M')) {
        page.flagsStored = false;
    } else {
        if (at + 4 > n_ || !textAt(at + 4, length)) {
            if (!quiet)
                fault(pos, what + (at + 4 + MaxTextSearch <= n_ ? ": the page's name does not end within 64 bytes"
                                                                 : ": the page's flags and name are cut off"));
            return false;
        }
        page.flags = Get32(d_ + at);
        at += 4;
    }
    if (length > MaxNameCharacters) {
        if (!quiet)
            fault(at, what + ": a name of " + std::to_string(length) + " characters (the plug-in writes at most 15)");
        return false;
    }
    page.name.assign(reinterpret_cast<const char*>(d_ + at), length);
    pos = at + length + 1;
    return true;
}

bool Parser::readPage(std::size_t& pos, std::size_t limit, StashPage& page, const std::string& what, bool quiet)
{
    std::size_t at = pos;
    if (!readPageHead(at, page, what, quiet)) {
        return false;
    }
    pos = at;
    return readList(pos, limit, quiet ? nullptr : &page.list, what, quiet);
}

bool Parser::readBlock(std::size_t& pos, std::size_t limit, char a, char b, ItemList* list, const std::string& what,
                       bool quiet)
{
    if (!tagAt(pos, a, b)) {
        if (!quiet)
            fault(pos, what + ": no block tag \"" + std::string{a, b} + "\" here");
        return false;
    }
    std::size_t at = pos + 2;
    std::size_t length = 0;
    // The block's 32-bit zero, as the plug-in's reader skips it.
    if (!(textAt(at, length) && tagAt(at + length + 1, 'J', 'M')))
        at += 4;
    pos = at;
    return readList(pos, limit, list, what, quiet);
}

bool Parser::pageAt(std::size_t at, std::size_t limit)
{
    StashPage page;
    return readPage(at, limit, page, "", true);
}

bool Parser::blockAt(std::size_t at, std::size_t limit, char a, char b)
{
    return at + 8 <= limit && tagAt(at, a, b) && Get32(d_ + at + 2) == 0 && readBlock(at, limit, a, b, nullptr, "", true);
}

std::size_t Parser::knownStart(Stage stage) const
{
    if (!t_.valid)
        return 0;
    switch (stage) {
    case Stage::Inventory: return t_.inventory;
    case Stage::Hireling: return t_.hireling;
    case Stage::Cursor: return t_.cursor;
    case Stage::Shared: return t_.shared;
    default: return 0;
    }
}

// Damaged bytes can read as a record that runs over the whole records after it; a record that another
// starts inside is taken for such a one, so that the scan goes on to the records it covers.
bool Parser::recordStartsInside(std::size_t at, std::size_t length, std::size_t limit) const
{
    ItemRecord inner;
    for (std::size_t q = at + 1; q < at + length; ++q)
        if (ReadItemRecord(d_, limit, q, inner))
            return true;
    return false;
}

Stage Parser::recover(std::size_t& pos, std::size_t limit, Stage stage)
{
    const std::size_t from = pos;
    const std::size_t foundBefore = f_.found.items.size();
    // With a trailer the next block's start is known: up to it, only items are looked for.
    Stage next = t_.valid ? following(stage) : Stage::End;
    std::size_t p = from;
    while (p < limit) {
        if (!t_.valid) {
            if (stage == Stage::Pages && pageAt(p, limit)) { next = Stage::Pages; break; }
            if (stage <= Stage::Inventory && blockAt(p, limit, 'N', 'N')) { next = Stage::Inventory; break; }
            if (stage <= Stage::Hireling && blockAt(p, limit, 'M', 'M')) { next = Stage::Hireling; break; }
            if (stage <= Stage::Cursor && blockAt(p, limit, 'J', 'J')) { next = Stage::Cursor; break; }
        }
        ItemRecord item;
        if (ReadItemRecord(d_, limit, p, item) && !recordStartsInside(p, item.length, limit)) {
            f_.found.add(d_, item);
            p += item.length;
        } else {
            ++p;
        }
    }
    if (p > from)
        fault(from, std::to_string(p - from) + (p - from == 1 ? " byte" : " bytes") + " up to offset " +
                        std::to_string(p) + " could not be read as the file's structure; " +
                        std::to_string(f_.found.items.size() - foundBefore) + " whole items found in them");
    pos = p;
    return next;
}

Stage Parser::following(Stage stage) const
{
    switch (stage) {
    case Stage::Pages: return Stage::Inventory;
    case Stage::Inventory: return Stage::Hireling;
    case Stage::Hireling: return Stage::Cursor;
    case Stage::Cursor: return t_.valid && t_.shared ? Stage::Shared : Stage::End;
    default: return Stage::End;
    }
}

std::size_t Parser::stageLimit(Stage stage) const
{
    if (!t_.valid)
        return n_;
    switch (stage) {
    case Stage::Pages: return t_.inventory;
    case Stage::Inventory: return t_.hireling;
    case Stage::Hireling: return t_.cursor;
    case Stage::Cursor: return t_.shared ? t_.shared : t_.at;
    default: return t_.at;
    }
}

bool Parser::readShared(std::size_t& pos, std::size_t limit)
{
    if (!tagAt(pos, 'S', 'R') || pos + 6 > limit) {
        fault(pos, "shared row: no block tag \"SR\" and page count here");
        return false;
    }
    f_.hasSharedRow = true;
    const std::uint32_t count = Get32(d_ + pos + 2);
    if (count > SharedRowLoadBound)
        fault(pos + 2, "the shared row announces " + std::to_string(count) + " pages; the game loads " +
                           std::to_string(SharedRowLoadBound) + " at most and refuses this file");
    pos += 6;
    for (std::uint32_t k = 0; k < count; ++k) {
        StashPage page;
        page.number = k;
        const std::string what = "shared page " + std::to_string(k);
        const bool whole = readPage(pos, limit, page, what, false);
        if (!page.list.items.empty() || whole)
            f_.sharedPages.push_back(std::move(page));
        if (!whole)
            return false;
    }
    return true;
}

void Parser::run()
{
    f_.isStashFile = n_ >= 6 && std::memcmp(d_, "CSTM01", 6) == 0;
    if (!f_.isStashFile) {
        fault(0, n_ >= 4 && std::memcmp(d_, "CSTM", 4) == 0
                     ? "file tag \"CSTM\" with another version than \"01\""
                     : "not an extended save file: it does not start with \"CSTM\" \"01\"");
        std::size_t pos = 0;
        recover(pos, n_, Stage::End);  // a damaged header keeps the items that follow it
        return;
    }
    if (n_ < HeaderSize) {
        fault(n_, "the file ends inside its 14-byte header");
        return;
    }
    readTrailer();
    const std::size_t limit = t_.valid ? t_.at : n_;
    f_.announcedPages = Get32(d_ + 10);
    if (f_.announcedPages > (limit - HeaderSize) / EmptyPageSize)
        fault(10, "the header announces " + std::to_string(f_.announcedPages) + " pages; the file has room for " +
                      std::to_string((limit - HeaderSize) / EmptyPageSize) + " at most");
    else if (f_.announcedPages > PersonalRowLoadBound)
        fault(10, "the header announces " + std::to_string(f_.announcedPages) + " personal pages; the game loads " +
                      std::to_string(PersonalRowLoadBound) + " at most and refuses this file");
    std::size_t pos = HeaderSize;
    Stage stage = Stage::Pages;
    std::uint64_t pagesToRead = f_.announcedPages;
    std::uint32_t pagesRead = 0;
    while (stage != Stage::End) {
        const std::size_t stageEnd = stageLimit(stage);
        const std::size_t expected = knownStart(stage);
        if (expected && pos != expected) {
            fault(pos, "the trailer puts the next block at offset " + std::to_string(expected));
            recover(pos, expected, Stage::End);
            pos = expected;
        }
        bool whole = true;
        if (stage == Stage::Pages) {
            if (pagesRead >= pagesToRead) {
                stage = Stage::Inventory;
                continue;
            }
            StashPage page;
            page.number = static_cast<std::uint32_t>(f_.pages.size());
            whole = readPage(pos, stageEnd, page, "page " + std::to_string(page.number), false);
            if (whole || !page.list.items.empty())
                f_.pages.push_back(std::move(page));
            if (whole)
                ++pagesRead;
        } else if (stage == Stage::Shared) {
            whole = readShared(pos, stageEnd);
            if (whole)
                stage = Stage::End;
        } else {
            static const char* const names[] = {"", "inventory block", "hireling block", "cursor block"};
            static const char tags[][2] = {{0, 0}, {'N', 'N'}, {'M', 'M'}, {'J', 'J'}};
            const int k = static_cast<int>(stage);
            ItemList& list = stage == Stage::Inventory ? f_.inventory : stage == Stage::Hireling ? f_.hireling : f_.cursor;
            whole = readBlock(pos, stageEnd, tags[k][0], tags[k][1], &list, names[k], false);
            if (whole)
                stage = following(stage);
        }
        if (!whole) {
            const Stage resumed = recover(pos, stageEnd, stage);
            if (resumed == Stage::Pages)
                ++pagesToRead;  // a page found again past the fault is one more to read
            stage = resumed;
        }
    }
    // the pair record, just before the trailer: the character file this one belongs to and the one its
    // save replaced, after the character it was saved for when the header's reserved word says so
    // (docs/save-design.md)
    // a guest's shared row as the server last sent it to its client, with the digests of what that client's
    // file may hold: the client's file is the row's place, so the copy is passed over
    if (t_.valid && (d_[6] & GuestCopyFlag) && pos + 6 <= limit && std::memcmp(d_ + pos, "GC", 2) == 0) {
        const std::size_t digests = Get32(d_ + pos + 2);
        const std::size_t sizeAt = pos + 6 + 4 * digests;
        if (digests <= 32 && sizeAt + 4 <= limit && sizeAt + 4 + Get32(d_ + sizeAt) + 4 <= limit)
            pos = sizeAt + 4 + Get32(d_ + sizeAt) + 4;
    }
    if (t_.valid && (d_[6] & PairIdentityFlag) && pos + PairIdentityBytes + PairRecordBytes == limit &&
        std::memcmp(d_ + pos, "PI", 2) == 0)
        pos += PairIdentityBytes;
    if (t_.valid && pos + PairRecordBytes == limit && std::memcmp(d_ + pos, "PR", 2) == 0) {
        f_.hasPairRecord = true;
        for (int k = 0; k < 4; ++k)
            f_.pairRecord[k] = Get32(d_ + pos + 2 + 4 * k);
        pos = limit;
    }
    if (pos < limit) {
        fault(pos, std::to_string(limit - pos) + " bytes after the last block");
        recover(pos, limit, Stage::End);
    }
}

// The pages only, up to the image's end: a page that does not read leaves its whole items and the search
// past it, which may find the next page's start again.
void Parser::runRow(std::size_t at, std::uint32_t count, const std::string& what)
{
    std::size_t pos = at;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (pos >= n_) {
            fault(pos, what + " " + std::to_string(k) + " of " + std::to_string(count) + " is missing: the data ends here");
            return;
        }
        StashPage page;
        page.number = k;
        const bool whole = readPage(pos, n_, page, what + " " + std::to_string(k), false);
        if (whole || !page.list.items.empty())
            f_.pages.push_back(std::move(page));
        if (!whole && recover(pos, n_, Stage::Pages) != Stage::Pages) {
            if (pos < n_)  // stopped at what reads as another file's block: its items are items all the same
                recover(pos, n_, Stage::End);
            return;
        }
    }
    if (pos < n_) {
        fault(pos, std::to_string(n_ - pos) + " bytes after the last page");
        recover(pos, n_, Stage::End);
    }
}

}  // namespace

PageRow ReadPageRow(const std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t count, const std::string& what)
{
    StashFile scratch;
    Parser(image, scratch).runRow(at, count, what);
    PageRow row;
    row.pages = std::move(scratch.pages);
    row.found = std::move(scratch.found);
    row.faults = std::move(scratch.faults);
    return row;
}

void ItemList::add(const std::uint8_t* file, const ItemRecord& item)
{
    items.push_back(item);
    items.back().stored = static_cast<std::uint32_t>(data.size());
    data.insert(data.end(), file + item.offset, file + item.offset + item.length);
}

void ItemList::appendItem(const ItemList& other, std::size_t k)
{
    items.push_back(other.items[k]);
    items.back().stored = static_cast<std::uint32_t>(data.size());
    const auto from = other.data.begin() + other.items[k].stored;
    data.insert(data.end(), from, from + other.items[k].length);
}

void ItemList::append(const ItemList& other)
{
    for (std::size_t k = 0; k < other.items.size(); ++k)
        appendItem(other, k);
}

std::vector<std::uint8_t> ItemList::bytesOf(std::size_t k) const
{
    const auto from = data.begin() + items[k].stored;
    return std::vector<std::uint8_t>(from, from + items[k].length);
}

std::size_t StashFile::itemCount() const
{
    std::size_t count = inventory.items.size() + hireling.items.size() + cursor.items.size() + found.items.size();
    for (const StashPage& p : pages)
        count += p.list.items.size();
    for (const StashPage& p : sharedPages)
        count += p.list.items.size();
    return count;
}

StashFile ReadStashFile(const std::vector<std::uint8_t>& image)
{
    StashFile file;
    Parser(image, file).run();
    return file;
}

namespace {

void PutList(std::vector<std::uint8_t>& out, const ItemList& list)
{
    out.push_back('J');
    out.push_back('M');
    Put16(out, static_cast<std::uint32_t>(list.items.size()));
    out.insert(out.end(), list.data.begin(), list.data.end());
}

void PutPage(std::vector<std::uint8_t>& out, const StashPage& page)
{
    out.push_back('S');
    out.push_back('T');
    Put32(out, page.flags);
    out.insert(out.end(), page.name.begin(), page.name.begin() + std::min<std::size_t>(page.name.size(), MaxNameCharacters));
    out.push_back(0);
    PutList(out, page.list);
}

void PutBlock(std::vector<std::uint8_t>& out, char a, char b, const ItemList& list)
{
    out.push_back(static_cast<std::uint8_t>(a));
    out.push_back(static_cast<std::uint8_t>(b));
    Put32(out, 0);
    PutList(out, list);
}

}  // namespace

void AppendPageBlock(std::vector<std::uint8_t>& out, const StashPage& page) { PutPage(out, page); }

namespace {

std::vector<std::uint8_t> BuildImage(const std::vector<StashPage>& pages, const ItemList& inventory,
                                     const ItemList& hireling, const ItemList& cursor,
                                     const std::vector<StashPage>& sharedPages, const PairOfFiles* pair)
{
    std::vector<std::uint8_t> out = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0};
    const std::vector<StashPage> oneEmpty(1);
    const std::vector<StashPage>& row = pages.empty() ? oneEmpty : pages;
    Put32(out, static_cast<std::uint32_t>(row.size()));
    for (const StashPage& page : row)
        PutPage(out, page);
    const std::size_t inventoryAt = out.size();
    PutBlock(out, 'N', 'N', inventory);
    const std::size_t hirelingAt = out.size();
    PutBlock(out, 'M', 'M', hireling);
    const std::size_t cursorAt = out.size();
    PutBlock(out, 'J', 'J', cursor);
    if (!pair && sharedPages.empty() && hireling.items.empty())
        return out;  // the older layout, exactly as the plug-in writes it then
    std::size_t sharedAt = 0;
    if (!sharedPages.empty()) {
        sharedAt = out.size();
        out.push_back('S');
        out.push_back('R');
        Put32(out, static_cast<std::uint32_t>(sharedPages.size()));
        for (const StashPage& page : sharedPages)
            PutPage(out, page);
    }
    if (pair) {
        out[6] |= PairIdentityFlag;
        out.push_back('P');
        out.push_back('I');
        char name[16] = {};
        std::memcpy(name, pair->name.data(), std::min<std::size_t>(pair->name.size(), sizeof name - 1));
        out.insert(out.end(), name, name + sizeof name);
        out.push_back(pair->characterClass);
        out.push_back(pair->level);
        out.push_back('P');
        out.push_back('R');
        Put32(out, pair->own.size);
        Put32(out, pair->own.sum);
        Put32(out, pair->replaces.size);
        Put32(out, pair->replaces.sum);
    }
    const std::size_t trailerAt = out.size();
    out.resize(trailerAt + TrailerSize);
    Set32(out, trailerAt, static_cast<std::uint32_t>(inventoryAt));
    Set32(out, trailerAt + 4, static_cast<std::uint32_t>(hirelingAt));
    Set32(out, trailerAt + 8, static_cast<std::uint32_t>(cursorAt));
    Set32(out, trailerAt + 12, static_cast<std::uint32_t>(sharedAt));
    std::memcpy(out.data() + trailerAt + 16, "CSTE", 4);
    return out;
}

}  // namespace

std::vector<std::uint8_t> BuildStashFile(const std::vector<StashPage>& pages, const ItemList& inventory,
                                         const ItemList& hireling, const ItemList& cursor,
                                         const std::vector<StashPage>& sharedPages)
{
    return BuildImage(pages, inventory, hireling, cursor, sharedPages, nullptr);
}

std::vector<std::uint8_t> BuildStashFile(const std::vector<StashPage>& pages, const ItemList& inventory,
                                         const ItemList& hireling, const ItemList& cursor,
                                         const std::vector<StashPage>& sharedPages, const PairOfFiles& pair)
{
    return BuildImage(pages, inventory, hireling, cursor, sharedPages, &pair);
}

CharacterFileDigest DigestCharacterBytes(const std::vector<std::uint8_t>& bytes)
{
    return {static_cast<std::uint32_t>(bytes.size()), bytes.empty() ? 0u : Fnv1aDigest(bytes.data(), bytes.size())};
}

bool ReadPairOfFiles(const std::vector<std::uint8_t>& image, CharacterFileDigest& own, CharacterFileDigest& replaces)
{
    if (image.size() < 14 + TrailerSize + PairRecordBytes || std::memcmp(image.data(), "CSTM01", 6) != 0 ||
        std::memcmp(image.data() + image.size() - 4, "CSTE", 4) != 0)
        return false;
    const std::uint8_t* at = image.data() + image.size() - TrailerSize - PairRecordBytes;
    if (std::memcmp(at, "PR", 2) != 0)
        return false;
    own = {Get32(at + 2), Get32(at + 6)};
    replaces = {Get32(at + 10), Get32(at + 14)};
    return true;
}

}  // namespace stash_tool
