#include "stash_images.h"

#include <algorithm>

using namespace stash_tool;

Bytes ItemBytes(std::uint32_t serial, std::uint32_t itemClass, std::uint8_t quality, std::uint8_t page,
                std::uint8_t column, std::uint8_t row, int statCount, bool cursor)
{
    const bool unique = quality == 7;
    const std::size_t length = 18 + (unique ? 4 : 0) + 1 + 8 * statCount;
    Bytes b = {0x49, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
    for (std::uint32_t v : {serial, itemClass})
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    b.insert(b.end(), {quality, page, 1, column, row, static_cast<std::uint8_t>((unique ? 1 : 0) | (cursor ? 2 : 0)), 0});
    if (unique) b.insert(b.end(), {9, 0, 0, 0});
    b.push_back(static_cast<std::uint8_t>(statCount));
    for (int s = 0; s < statCount; ++s) b.insert(b.end(), {static_cast<std::uint8_t>(s), 0, 0, 0, 5, 0, 0, 0});
    return b;
}

ItemList Items(const std::vector<Bytes>& records)
{
    ItemList list;
    for (const Bytes& r : records) {
        ItemRecord item;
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
    std::sort(out.begin(), out.end());
    return out;
}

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
