// The tool's strict reader of the .d2x: a whole file read back as written, and damaged files (cut
// short, a page cut in half, a byte changed, foreign bytes, 32 MiB of hostile bytes) read within their
// bytes, each fault with its offset, every whole item found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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
    for (const Bytes* unit : {&pageHead, &item}) {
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

TEST(StashFileRead, ATrailerThatLeadsNowhereIsAFault)
{
    Bytes image = FullStashFile();
    image[image.size() - 20] += 1;  // the inventory block's offset
    const StashFile f = ReadStashFile(image);
    ASSERT_FALSE(f.faults.empty());
    EXPECT_EQ(f.faults[0].offset, image.size() - 20);
    EXPECT_EQ(FoundItemBytes(f).size(), 11u) << "every item still found";
}

}  // namespace
