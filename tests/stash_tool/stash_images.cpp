/*
 * Builds stash images in memory and takes them apart again, so tests can compare item records byte
 * for byte. Fields are packed into records bit by bit, the records are parsed into item lists, and
 * the lists are put into pages and blocks. One image is assembled by BuildStashFile, while the
 * shared one is laid out here by hand. The two collectors at the end walk the places of a read
 * file in the same order.
 */
#include "stash_images.h"

#include <algorithm>

using namespace stash_tool;

// Digits are filled from the right, so 20 gives "00k" (20 - 10 = 10 letters after 'a'). Classes
// from 46656 (36 cubed) up lose their high digits and repeat lower codes.
std::string StandinCode(std::uint32_t itemClass)
{
    std::string code(3, '0');
    for (int k = 2; k >= 0; --k, itemClass /= 36) {
        const unsigned d = itemClass % 36;
        code[k] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    }
    return code;
}

Bytes ItemBytes(std::uint32_t serial, std::uint32_t itemClass, std::uint8_t quality, std::uint8_t page,
                std::uint8_t column, std::uint8_t row, int statCount, bool cursor)
{
    // The stand-in game's item (standin/README.md, "Items in a save"): an extended item, identified,
    // version 101, its code the class in base 36; a set or unique item's index 9; stats 0, 1, 2... of 5.
    BitWriter w;
    // The fields carry no names or lengths, so the order and widths of these calls are the layout:
    // one changed width shifts every later field.
    w.Put('J', 8);
    w.Put('M', 8);
    w.Put(0x00800010, 32);
    w.Put(101, 10);
    // Page 0xFF marks an item on no page: it gets 1 here and 0 in the page field below, where page
    // 4 is stored as 5. The cursor flag wins over both.
    w.Put(cursor ? 4 : page == 0xFF ? 1 : 0, 3);
    w.Put(0, 4);
    w.Put(column, 4);
    w.Put(row, 4);
    w.Put(page == 0xFF ? 0 : page + 1, 3);
    for (char c : StandinCode(itemClass) + " ") w.Put(static_cast<std::uint8_t>(c), 8);
    w.Put(0, 3);
    w.Put(serial, 32);
    w.Put(1, 7);
    w.Put(quality, 4);
    w.Put(0, 2);
    if (quality == 1 || quality == 3) w.Put(0, 3);
    if (quality == 4) w.Put(0, 22);
    if (quality == 5 || quality == 7) w.Put(9, 12);
    if (quality == 6 || quality == 8) w.Put(0, 22);
    w.Put(0, 1);
    if (quality == 5) w.Put(0, 5);
    static const unsigned bits[] = {8, 7, 7, 7};
    for (int s = 0; s < statCount; ++s) {
        w.Put(static_cast<std::uint32_t>(s), 9);
        // Stats 0 to 3 are stored with 32 added, so 5 goes in as 37, which fits even the 7-bit
        // widths.
        if (s < 4) w.Put(5 + 32, bits[s]);
        else { w.Put(0, 16); w.Put(5, 32); }
    }
    w.Put(0x1FF, 9);
    return w.bytes;
}

ItemList Items(const std::vector<Bytes>& records)
{
    ItemList list;
    for (const Bytes& r : records) {
        ItemRecord item;
        // A record that does not parse is left out without an error, so the list can be shorter
        // than the input.
        if (ReadItemRecord(r.data(), r.size(), 0, item)) list.add(r.data(), item);
    }
    return list;
}

Bytes FullStashFile()
{
    std::vector<StashPage> pages(2);
    pages[0].name = "Gems";
    pages[0].flags = 2;
    pages[0].list = Items({ItemBytes(101, 12, 2, 4, 0, 0), ItemBytes(102, 0, 7, 4, 5, 7, 2), ItemBytes(103, 3, 4, 4, 2, 2, 1)});
    pages[1].name = "Runes";
    pages[1].list = Items({ItemBytes(104, 20, 2, 4, 1, 1), ItemBytes(105, 21, 6, 4, 3, 1, 3)});
    std::vector<StashPage> shared(1);
    shared[0].name = "Shared";
    shared[0].list = Items({ItemBytes(106, 30, 5, 4, 0, 0, 1)});
    return BuildStashFile(pages, Items({ItemBytes(107, 0, 7, 0, 9, 3), ItemBytes(108, 5, 2, 0xFF, 2, 0)}),
                          Items({ItemBytes(109, 11, 2, 0, 0, 0), ItemBytes(110, 11, 3, 0, 1, 0, 1)}),
                          Items({ItemBytes(111, 5, 0, 0, 0, 0, 0, true)}), shared);
}

Bytes SharedStashBytes(std::uint8_t kind, std::uint32_t changes, const std::vector<StashPage>& pages)
{
    // The count goes low byte first and its top 8 bits are dropped: 0x010203 becomes 03 02 01.
    Bytes b = {'C', 'S', 'T', 'S', '0', '1', kind, static_cast<std::uint8_t>(changes), static_cast<std::uint8_t>(changes >> 8),
               static_cast<std::uint8_t>(changes >> 16)};
    auto put32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k))); };
    put32(static_cast<std::uint32_t>(pages.size()));
    for (const StashPage& p : pages) {
        b.insert(b.end(), {'S', 'T'});
        put32(p.flags);
        b.insert(b.end(), p.name.begin(), p.name.end());
        // The 0 ends the page's name; the item count after "JM" has 16 bits, low byte first.
        b.insert(b.end(), {0, 'J', 'M', static_cast<std::uint8_t>(p.list.items.size()),
                           static_cast<std::uint8_t>(p.list.items.size() >> 8)});
        b.insert(b.end(), p.list.data.begin(), p.list.data.end());
    }
    return b;
}

std::vector<std::pair<std::size_t, Bytes>> RecordsOf(const Bytes& image)
{
    const StashFile f = ReadStashFile(image);
    std::vector<std::pair<std::size_t, Bytes>> out;
    auto take = [&](const ItemList& list) {
        for (std::size_t k = 0; k < list.items.size(); ++k) out.push_back({list.items[k].offset, list.bytesOf(k)});
    };
    for (const auto* row : {&f.pages, &f.sharedPages})
        for (const StashPage& p : *row) take(p.list);
    for (const ItemList* list : {&f.inventory, &f.hireling, &f.cursor, &f.found}) take(*list);
    // The lists were gathered place by place, so sorting puts the records in order of offset.
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the gathering order and any duplicates, so an item read twice shows up twice.
std::vector<Bytes> FoundItemBytes(const StashFile& f)
{
    std::vector<Bytes> out;
    auto take = [&](const ItemList& list) {
        for (std::size_t k = 0; k < list.items.size(); ++k) out.push_back(list.bytesOf(k));
    };
    for (const auto* row : {&f.pages, &f.sharedPages})
        for (const StashPage& p : *row) take(p.list);
    for (const ItemList* list : {&f.inventory, &f.hireling, &f.cursor, &f.found}) take(*list);
    return out;
}
