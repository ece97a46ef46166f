// The tool's strict reader of the .d2x: a whole file read back as written, and damaged files (cut
// short, a page cut in half, a byte changed, foreign bytes, 32 MiB of hostile bytes) read within their
// bytes, each fault with its offset, every whole item found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../../src/stash/row_load_bound.h"
#include "shared_stash_file.h"
#include "stash_images.h"

using namespace stash_tool;

namespace {

std::size_t Count(const std::vector<Bytes>& all, const Bytes& one) { return std::count(all.begin(), all.end(), one); }

TEST(StashFileRead, AWholeFileReadsBackAsWritten)
{
    const Bytes image = FullStashFile();
    const StashFile f = ReadStashFile(image);
    EXPECT_TRUE(f.faults.empty()) << f.faults[0].offset << ": " << f.faults[0].text;
    EXPECT_TRUE(f.hasTrailer);
    ASSERT_EQ(f.pages.size(), 2u);
    EXPECT_EQ(f.pages[0].name, "Gems");
    EXPECT_EQ(f.pages[0].flags, 2u);
    EXPECT_EQ(f.pages[1].number, 1u);
    EXPECT_EQ(f.pages[1].list.items[1].serial, 105u);
    ASSERT_EQ(f.sharedPages.size(), 1u);
    EXPECT_EQ(f.sharedPages[0].name, "Shared");
    EXPECT_EQ(f.inventory.items.size(), 2u);
    EXPECT_EQ(f.hireling.items.size(), 2u);
    ASSERT_EQ(f.cursor.items.size(), 1u);
    EXPECT_TRUE(f.cursor.items[0].cursor);
    EXPECT_EQ(f.itemCount(), 11u);
    // written again from what was read: the same bytes
    EXPECT_EQ(BuildStashFile(f.pages, f.inventory, f.hireling, f.cursor, f.sharedPages), image);
}

TEST(StashFileRead, ANewCharactersFileIsTheOlderLayoutOf55Bytes)
{
    const Bytes image = BuildStashFile({}, {}, {}, {}, {});
    EXPECT_EQ(image.size(), 55u);
    const StashFile f = ReadStashFile(image);
    EXPECT_TRUE(f.faults.empty());
    EXPECT_FALSE(f.hasTrailer);
    EXPECT_EQ(f.pages.size(), 1u);
    // an older page block without its flags word reads too
    Bytes older = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 1, 0, 0, 0, 'S', 'T', 'A', 0, 'J', 'M', 0, 0};
    for (char tag : {'N', 'M', 'J'}) older.insert(older.end(), {std::uint8_t(tag), std::uint8_t(tag), 0, 0, 0, 0, 'J', 'M', 0, 0});
    const StashFile o = ReadStashFile(older);
    EXPECT_TRUE(o.faults.empty());
    ASSERT_EQ(o.pages.size(), 1u);
    EXPECT_EQ(o.pages[0].name, "A");
    EXPECT_FALSE(o.pages[0].flagsStored);
}

// Cut short at every length: a fault, and exactly the items whose records lie whole before the cut.
TEST(StashFileRead, CutShortAtEveryLengthEveryWholeItemIsFound)
{
    const Bytes image = FullStashFile();
    const auto records = RecordsOf(image);
    ASSERT_EQ(records.size(), 11u);
    std::uint32_t sharedAt = 0;
    std::memcpy(&sharedAt, image.data() + image.size() - 8, 4);
    for (std::size_t cut = 0; cut < image.size(); ++cut) {
        SCOPED_TRACE(cut);
        const StashFile f = ReadStashFile(Bytes(image.begin(), image.begin() + cut));
        // Cut where the shared row starts, the rest is a whole file of the older layout, without the
        // shared row: nothing in the bytes tells that anything is missing.
        EXPECT_EQ(f.faults.empty(), cut == sharedAt);
        const std::vector<Bytes> found = FoundItemBytes(f);
        std::size_t whole = 0;
        for (const auto& [offset, bytes] : records)
            if (offset + bytes.size() <= cut && cut >= 14) {
                ++whole;
                EXPECT_EQ(Count(found, bytes), 1u) << "the item at " << offset;
            }
        EXPECT_EQ(found.size(), whole);
    }
}

// A page cut in half (bytes taken out of its middle): the fault at the cut, every other item whole.
TEST(StashFileRead, APageCutInHalfKeepsEveryOtherItem)
{
    const Bytes image = FullStashFile();
    const auto records = RecordsOf(image);
    const std::size_t second = records[1].first;  // inside the first page
    Bytes cut(image.begin(), image.begin() + second + 7);
    cut.insert(cut.end(), image.begin() + records[3].first + 5, image.end());
    const StashFile f = ReadStashFile(cut);
    EXPECT_TRUE(std::any_of(f.faults.begin(), f.faults.end(), [&](const Fault& x) { return x.offset == second; }))
        << "a fault where the page was cut";
    const std::vector<Bytes> found = FoundItemBytes(f);
    for (std::size_t k = 0; k < records.size(); ++k)
        EXPECT_EQ(Count(found, records[k].second), (k >= 1 && k <= 3) ? 0u : 1u) << "item " << k;
}

// A byte changed anywhere: never a read past the bytes, and every item whose record holds no changed
// byte is found exactly once.
TEST(StashFileRead, AChangedByteAnywhereLosesNoOtherItem)
{
    const Bytes image = FullStashFile();
    const auto records = RecordsOf(image);
    for (std::uint8_t change : {0xFF, 0x01, 0x80}) {
        for (std::size_t at = 0; at < image.size(); ++at) {
            SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(change));
            Bytes flipped = image;
            flipped[at] ^= change;
            const StashFile f = ReadStashFile(flipped);
            const std::vector<Bytes> found = FoundItemBytes(f);
            for (const auto& [offset, bytes] : records) {
                if (at < offset || at >= offset + bytes.size()) {
                    EXPECT_EQ(Count(found, bytes), 1u) << "the item at " << offset;
                }
            }
            if (at < 6) {
                EXPECT_FALSE(f.isStashFile);
            }
        }
    }
}

TEST(StashFileRead, ForeignBytesAreNoStashFile)
{
    for (const char* text : {"", "CSTM", "CSTM02\0\0\0\0\0\0\0\0", "PK\x03\x04 some zip", "\x55\xAA\x55\xAA"}) {
        SCOPED_TRACE(text);
        const Bytes bytes(text, text + std::strlen(text));
        const StashFile f = ReadStashFile(bytes);
        EXPECT_FALSE(f.isStashFile);
        ASSERT_FALSE(f.faults.empty());
        EXPECT_EQ(f.faults[0].offset, 0u);
    }
}

// 32 MiB built to make a reader work hard: a page count of 2^32 - 1 and page heads whose lists announce
// 65535 items, or nothing but item records: read in one pass, the report bounded.
TEST(StashFileRead, ThirtyTwoMiBOfHostileBytesAreReadWithABoundedReport)
{
    const Bytes head = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes pageHead = {'S', 'T', 0, 'J', 'M', 0xFF, 0xFF};
    const Bytes item = ItemBytes(1, 2, 2, 4, 0, 0);
    const Bytes endlessName = {'S', 'T', 0xFF, 0xFF};  // no 0 anywhere: no page name ever ends
    for (const Bytes* unit : {&pageHead, &item, &endlessName}) {
        Bytes image = head;
        image.reserve(StashFileMaxSize);
        while (image.size() + unit->size() <= StashFileMaxSize) image.insert(image.end(), unit->begin(), unit->end());
        const StashFile f = ReadStashFile(image);
        EXPECT_FALSE(f.faults.empty());
        EXPECT_LE(f.faults.size(), 201u);
        if (unit == &item) {
            EXPECT_EQ(f.found.items.size(), (image.size() - head.size()) / item.size());
        } else {
            EXPECT_EQ(f.itemCount(), 0u);
        }
    }
}

// The shared stash file's pages go through the same reader: a header announcing every page it can and bytes
// in which no page's name ends.
TEST(StashFileRead, ThirtyTwoMiBOfASharedStashFileAreReadWithABoundedReport)
{
    Bytes image = {'C', 'S', 'T', 'S', '0', '1', 0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    image.reserve(StashFileMaxSize);
    while (image.size() + 2 <= StashFileMaxSize) image.insert(image.end(), {'S', 'T'});
    const SharedStashFile f = ReadSharedStashFile(image, 0x20);
    ASSERT_FALSE(f.faults.empty());
    EXPECT_EQ(f.faults[0].offset, SharedCountAt) << f.faults[0].text;
    EXPECT_LE(f.faults.size(), 203u);
    EXPECT_EQ(f.itemCount(), 0u);
}

TEST(StashFileRead, ATrailerThatLeadsNowhereIsAFault)
{
    Bytes image = FullStashFile();
    image[image.size() - 20] += 1;  // the inventory block's offset
    const StashFile f = ReadStashFile(image);
    ASSERT_FALSE(f.faults.empty());
    EXPECT_EQ(f.faults[0].offset, image.size() - 20);
    EXPECT_EQ(FoundItemBytes(f).size(), 11u) << "every item still found";
}

// A row longer than any the game loads (a file made by hand or damaged) is a fault the tool names, as the
// game refuses the file; a row at the bound is none. Each row: pages written, or a shared count raised.
TEST(StashFileRead, ARowPastWhatTheGameLoadsIsAFault)
{
    const auto Refused = [](const std::vector<Fault>& faults) {
        return std::any_of(faults.begin(), faults.end(), [](const Fault& fault) {
            return fault.text.find("refuses this file") != std::string::npos;
        });
    };
    for (std::uint32_t pages : {PersonalRowLoadBound, PersonalRowLoadBound + 1}) {
        std::vector<StashPage> row(pages);
        for (std::uint32_t k = 0; k < pages; ++k) row[k].number = k;
        const StashFile f = ReadStashFile(BuildStashFile(row, {}, {}, {}, {}));
        EXPECT_EQ(Refused(f.faults), pages > PersonalRowLoadBound) << pages << " personal pages";
    }
    for (std::uint32_t count : {1u, SharedRowLoadBound + 1}) {
        Bytes image = FullStashFile();
        const Bytes sharedRow = {'S', 'R', 1, 0, 0, 0};  // its one page
        const auto at = std::search(image.begin(), image.end(), sharedRow.begin(), sharedRow.end());
        ASSERT_NE(at, image.end());
        std::memcpy(&*at + 2, &count, 4);
        EXPECT_EQ(Refused(ReadStashFile(image).faults), count > SharedRowLoadBound) << count << " shared pages";
    }
    // the folder's shared file: its pages written
    for (std::uint32_t pages : {SharedRowLoadBound, SharedRowLoadBound + 1}) {
        const SharedStashFile f = ReadSharedStashFile(BuildSharedStashFile(0x20, 0, std::vector<StashPage>(pages)), 0x20);
        EXPECT_EQ(Refused(f.faults), pages > SharedRowLoadBound) << pages << " pages of the shared file";
    }
}

// The public layout's own examples, two simple items of a real 1.13c save: a rune in the stash and a
// potion in the belt, 111 bits in 14 bytes each.
TEST(ItemRecordRead, ThePublicLayoutsSimpleItemsRead)
{
    const struct {
        Bytes bytes;
        const char* code;
        const char* place;
    } cases[] = {
        {{0x4A, 0x4D, 0x10, 0x00, 0xA0, 0x00, 0x65, 0x00, 0xE6, 0x2A, 0x17, 0x93, 0x03, 0x02}, "r19", "stash (3,7)"},
        {{0x4A, 0x4D, 0x10, 0x00, 0xA0, 0x00, 0x65, 0x08, 0x02, 0x80, 0x06, 0x47, 0x03, 0x02}, "hp4", "belt slot 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ItemRecord item;
        ASSERT_TRUE(ReadItemRecord(c.bytes.data(), c.bytes.size(), 0, item));
        EXPECT_EQ(item.length, 14u);
        EXPECT_TRUE(item.simple);
        EXPECT_EQ(ItemCodeText(item), c.code);
        EXPECT_EQ(PlaceText(item), c.place);
        EXPECT_EQ(item.serial, 0u);
    }
}

// The stand-in's extended items read field by field; a record cut anywhere, without its 0x1FF end or
// with a field the layout does not have is no record; and a file holding one is damaged at its offset.
TEST(ItemRecordRead, ADamagedRecordIsNoRecordAndTheFileSaysWhere)
{
    const Bytes good = ItemBytes(4242, 1295, 7, 4, 5, 7, 3);
    ItemRecord item;
    ASSERT_TRUE(ReadItemRecord(good.data(), good.size(), 0, item));
    EXPECT_EQ(item.length, good.size());
    EXPECT_EQ(item.serial, 4242u);
    EXPECT_EQ(ItemCodeText(item), "0zz");
    EXPECT_EQ(QualityName(item.quality), "unique");
    EXPECT_EQ(item.uniqueIndex, 9u);
    EXPECT_EQ(item.statCount, 3u);
    EXPECT_EQ(PlaceText(item), "stash (5,7)");
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ReadItemRecord(good.data(), n, 0, item)) << "cut to " << n;
    auto withBits = [&](std::size_t at, unsigned width, std::uint32_t v) {
        Bytes b = good;
        for (unsigned k = 0; k < width; ++k, ++at)
            b[at / 8] = static_cast<std::uint8_t>((b[at / 8] & ~(1u << (at % 8))) | ((v >> k & 1) << (at % 8)));
        return b;
    };
    // the end: after 111 + 32 + 7 + 4 + 2 + 12 (the unique index) + 1 bits and three stats of 9 + 8, 9 + 7, 9 + 7
    const std::size_t end = 169 + 17 + 16 + 16;
    ASSERT_EQ(withBits(end, 9, 0x1FF), good);
    const struct {
        const char* name;
        Bytes bytes;
    } bad[] = {
        {"no 0x1FF end", withBits(end, 9, 100)},
        {"version 100", withBits(48, 10, 100)},
        {"flag bit 23 clear", withBits(16 + 23, 1, 0)},
        {"location 3", withBits(58, 3, 3)},
        {"in a socket", withBits(58, 3, 6)},
        {"quality 9", withBits(150, 4, 9)},
        {"a code of punctuation", withBits(76, 8, '#')},
        {"padding not zero", withBits(good.size() * 8 - 1, 1, 1)},
    };
    for (const auto& c : bad) EXPECT_FALSE(ReadItemRecord(c.bytes.data(), c.bytes.size(), 0, item)) << c.name;

    std::vector<StashPage> pages(1);
    pages[0].list = Items({ItemBytes(1, 2, 2, 4, 0, 0), good});
    Bytes image = BuildStashFile(pages, {}, {}, {}, {});
    const auto at = std::search(image.begin(), image.end(), good.begin(), good.end()) - image.begin();
    const Bytes damaged = withBits(end, 9, 100);
    std::copy(damaged.begin(), damaged.end(), image.begin() + at);
    const StashFile f = ReadStashFile(image);
    ASSERT_FALSE(f.faults.empty());
    EXPECT_EQ(f.faults[0].offset, static_cast<std::size_t>(at));
    EXPECT_NE(f.faults[0].text.find("item 2 of 2 is not a whole item record"), std::string::npos) << f.faults[0].text;
}

// An item with a filled socket: the socket's item follows its parent (location 6) and belongs to its
// record; a parent whose socket's item is missing, or a socket's item alone, is no record.
TEST(ItemRecordRead, ASocketsItemBelongsToItsParentsRecord)
{
    struct Writer : BitWriter {
        void Head(std::uint32_t flags, unsigned location, unsigned x, unsigned storage, const char* code, unsigned filled)
        {
            Put('J', 8);
            Put('M', 8);
            Put(flags, 32);
            Put(101, 10);
            Put(location, 3);
            Put(0, 4);
            Put(x, 4);
            Put(0, 4);
            Put(storage, 3);
            for (int k = 0; k < 4; ++k) Put(static_cast<std::uint8_t>(code[k]), 8);
            Put(filled, 3);
        }
    };
    Writer parent;  // a normal extended item in the stash, socketed (flag 11), 2 sockets, 1 filled
    parent.Head(0x00800810, 0, 1, 5, "00c ", 1);
    parent.Put(77, 32);
    parent.Put(1, 7);
    parent.Put(2, 4);
    parent.Put(0, 3);   // picture, class-specific, realm
    parent.Put(2, 4);   // total sockets
    parent.Put(0x1FF, 9);
    Writer child;  // a simple rune in socket 0
    child.Head(0x00A00010, 6, 0, 0, "r19 ", 0);
    Bytes whole = parent.bytes;
    whole.insert(whole.end(), child.bytes.begin(), child.bytes.end());
    ItemRecord item;
    ASSERT_TRUE(ReadItemRecord(whole.data(), whole.size(), 0, item));
    EXPECT_EQ(item.length, whole.size());
    EXPECT_EQ(item.socketed, 1u);
    EXPECT_EQ(item.serial, 77u);
    EXPECT_EQ(PlaceText(item), "stash (1,0)");
    EXPECT_FALSE(ReadItemRecord(parent.bytes.data(), parent.bytes.size(), 0, item)) << "its socket's item missing";
    EXPECT_FALSE(ReadItemRecord(child.bytes.data(), child.bytes.size(), 0, item)) << "a socket's item alone";
}

}  // namespace
