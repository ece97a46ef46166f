// velmora-stash-hostile-files: the extended save file's decoder against mutated and truncated images made
// from real ones. Every image lies at the very end of a readable page with an unreadable page after it,
// so a read past its end faults and ends the run; a report that ends the process ends it too. After each
// load the character is freed and the game pool must hold as many live blocks as before; an image that
// loads must build again and load into a fresh character with the same items.
//
//   velmora-stash-hostile-files [--short] [--images N] [--from ROUND]
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "stash_world.h"
#include "standin.h"
#include "host/modules.h"
#include "item_census.h"
#include "stash/page_cap.h"
#include "stash/page_encoding.h"
#include "stash/page_updates.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/shared_file.h"
#include "stash_proof.h"

using stashproof::Fail;
using stashproof::Rng;
using Bytes = std::vector<BYTE>;

namespace {

// One cell, or one of the larger classes 10 to 15.
WORD ClassOf(Rng& rng) { return static_cast<WORD>(rng.Chance(40) ? 0 : 10 + rng.Below(6)); }

enum Mutation { Flip, Truncate, Splice, Cut, Insert, BigCount, ZeroRun, CopyRun, MutationCount };
const char* const MutationNames[MutationCount] = {"bytes flipped", "truncated", "bytes overwritten",
                                                  "bytes cut out", "bytes inserted", "count or offset made large",
                                                  "bytes zeroed", "a run copied elsewhere"};
std::uint64_t MutationsDone[MutationCount];
std::uint64_t Loaded = 0, Refused = 0, BadHeaders = 0, Reloaded = 0, BytesDecoded = 0, PlacesMoved = 0, PagesWithoutGrid = 0;

// A region of two pages: the image ends where the second, unreadable page begins.
struct GuardedImage {
    BYTE* base = nullptr;
    DWORD room = 0;
    // Rounds the asked size up to whole pages and adds one page as the guard: with 4096-byte
    // pages, 5000 bytes give a room of 8192 in a region of 12288. Protection works by whole pages,
    // so the readable part has to end on a page boundary for its last byte to touch the guard.
    explicit GuardedImage(DWORD bytes)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        room = (bytes + info.dwPageSize - 1) / info.dwPageSize * info.dwPageSize;
        base = static_cast<BYTE*>(VirtualAlloc(nullptr, room + info.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(base + room, info.dwPageSize, PAGE_NOACCESS, &old);
    }
    // The image must be no longer than room, or the copy would start before base; main cuts longer
    // ones first. All images share the one region, so the returned pointer is good only until the
    // next call overwrites it.
    const BYTE* Place(const Bytes& image)
    {
        BYTE* at = base + room - image.size();
        std::memcpy(at, image.data(), image.size());
        return at;
    }
};

// A real image: a character with some pages, items, a shared row and a hireling, built by the plug-in.
Bytes RealImage(Rng& rng)
{
    UnitAny* hero = world::NewCharacter("Source");
    LoadExtendedSaveFile(hero, reinterpret_cast<const BYTE*>("CSTM01\0\0\0\0\0\0\0\0"), 14);
    UnitAny* hireling = rng.Chance(60) ? world::NewHireling(hero) : nullptr;
    std::uint32_t serial = 1;
    const DWORD pages = 1 + rng.Below(6);
    for (DWORD page = 0; page < pages; ++page) {
        for (DWORD n = rng.Below(8); n > 0; --n)
            world::Put(hero, world::NewItem(serial++, ClassOf(rng)),
                       {world::StashPage, static_cast<BYTE>(rng.Below(6)), static_cast<BYTE>(rng.Below(8))});
        if (rng.Chance(30))
            RenamePage(hero, "Pagina");
        if (rng.Chance(30))
            SetPageFlags(hero, 1 + rng.Below(2));
        NextPage(hero);
    }
    if (rng.Chance(50)) {
        NewStash(hero, 1);
        FirstSharedPage(hero);
        for (DWORD n = 1 + rng.Below(4); n > 0; --n)
            world::Put(hero, world::NewItem(serial++), {world::StashPage, static_cast<BYTE>(rng.Below(6)), 0});
        FirstSelfPage(hero);
    }
    for (DWORD n = rng.Below(5); n > 0; --n)
        world::Put(hero, world::NewItem(serial++), {world::InventoryPage, static_cast<BYTE>(rng.Below(10)), 0});
    for (DWORD n = hireling ? rng.Below(4) : 0; n > 0; --n)
        world::Put(hireling, world::NewItem(serial++), {world::InventoryPage, static_cast<BYTE>(rng.Below(10)), 1});
    if (rng.Chance(20))
        world::PutOnCursor(hero, world::NewItem(serial++));
    void* pool = CharPool(hero);
    DWORD size = 0x40000, position = 0;
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, size, __FILE__, __LINE__, 0));
    if (!BuildExtendedSaveFile(hero, &buffer, &size, &position))
        Fail("a real image could not be built");
    Bytes image(buffer, buffer + position);
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    world::FreeCharacter(hero);
    return image;
}

// Changes the image in place by one mutation of a drawn kind. Truncate can leave nothing, and a
// later call in the same round may then be given that empty image, so each case has to cope with
// size zero.
void Mutate(Bytes& image, Rng& rng)
{
    const Mutation kind = static_cast<Mutation>(rng.Below(MutationCount));
    ++MutationsDone[kind];
    const auto at = [&] { return image.empty() ? 0u : rng.Below(static_cast<std::uint32_t>(image.size())); };
    switch (kind) {
    case Flip:
        for (DWORD n = 1 + rng.Below(4); n > 0 && !image.empty(); --n)
            image[at()] ^= static_cast<BYTE>(1u << rng.Below(8));
        break;
    case Truncate: image.resize(at()); break;
    case Splice:
        for (DWORD n = 1 + rng.Below(8); n > 0 && !image.empty(); --n)
            image[at()] = static_cast<BYTE>(rng.Next());
        break;
    case Cut: {
        const std::uint32_t from = at();
        // The count is held to what follows from: in 100 bytes with from at 95, at most 5 are cut.
        // An empty image gives a count of 0 and the erase does nothing.
        const std::uint32_t count = std::min<std::uint32_t>(1 + rng.Below(16), static_cast<std::uint32_t>(image.size()) - from);
        image.erase(image.begin() + from, image.begin() + from + count);
        break;
    }
    case Insert: {
        const std::uint32_t from = at();
        for (DWORD n = 1 + rng.Below(16); n > 0; --n)
            image.insert(image.begin() + from, static_cast<BYTE>(rng.Next()));
        break;
    }
    case BigCount:
        // A 16- or 32-bit field made huge: counts, trailer offsets, the page count.
        if (image.size() >= 4) {
            // The place is offset 10, one of the last five 4-byte fields counted back from the
            // end, or anywhere. In 100 bytes the second choice gives 96, 92, 88, 84 or 80. In an
            // image under 20 bytes that subtraction can wrap to a huge offset; the loop's size
            // test then fails at once and nothing is written.
            const std::uint32_t from = rng.Chance(30) ? 10 : rng.Chance(30) ? static_cast<std::uint32_t>(image.size()) - 4 - 4 * rng.Below(5) : at();
            const std::uint32_t value = rng.Chance(50) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rng.Next());
            for (int k = 0; k < 4 && from + k < image.size(); ++k)
                image[from + k] = static_cast<BYTE>(value >> (8 * k));
        }
        break;
    case ZeroRun: {
        const std::uint32_t from = at();
        for (DWORD n = 1 + rng.Below(24); n > 0 && from + n - 1 < image.size(); --n)
            image[from + n - 1] = 0;
        break;
    }
    case CopyRun:
        if (image.size() > 8) {
            const std::uint32_t from = at(), to = at();
            // The run has to fit from both starts, so the later one limits it: 100 bytes with from
            // at 20 and to at 90 copy at most 10. The ranges may overlap, which memmove allows and
            // memcpy does not.
            const std::uint32_t count = std::min<std::uint32_t>(1 + rng.Below(32), static_cast<std::uint32_t>(image.size()) - std::max(from, to));
            std::memmove(image.data() + to, image.data() + from, count);
        }
        break;
    case MutationCount: break;
    }
}

// An empty image is passed as the address of the guard page itself, so even a one-byte read
// faults, and Place never copies from an empty vector, whose data() may be null. The result is the
// loader's own, 0 for success.
DWORD LoadInto(UnitAny* hero, GuardedImage& guard, const Bytes& image)
{
    const BYTE* placed = image.empty() ? guard.base + guard.room : guard.Place(image);
    return LoadExtendedSaveFile(hero, placed, static_cast<DWORD>(image.size()));
}

const std::uint64_t OnceFailedRounds[] = {352648, 510430};

using Items = std::vector<std::pair<std::uint32_t, world::Where>>;

// What differs between the items a character loaded and those its rebuilt image gave a fresh one; empty when
// nothing does. Item page 2 is the game's own: left out. Each item must be on the same holder and page; its
// place too, unless the hostile image put two items on one cell, where the game's loader chooses a free
// place for one of them. A serial the hostile image doubled is compared item by item, whatever order its
// items come back in: one of them may have moved from one block to another at the first load (an item of
// the inventory block with a stash page is the current page's), so it is saved and read back in that one.
std::string FirstDifference(Items before, Items after)
{
    before.erase(std::remove_if(before.begin(), before.end(),
                                [](const auto& item) {
                                    return item.second.holder == world::Holder::Inventory && item.second.page == 2;
                                }),
                 before.end());
    if (before.size() != after.size())
        return std::to_string(before.size()) + " items against " + std::to_string(after.size());
    const auto placeless = [](world::Where where) {
        where.x = where.y = 0;
        return where;
    };
    // An item the image put on a page without a grid (nor the body's) has no place the game could give it:
    // the stash keeps it, where it puts such an item.
    const auto gridless = [](const world::Where& where) {
        return where.page != 0xFF && world::Grid(where.page).first == 0 && where.holder != world::Holder::Hireling;
    };
    const auto bySerial = [](const auto& one, const auto& other) { return one.first < other.first; };
    std::stable_sort(before.begin(), before.end(), bySerial);
    std::stable_sort(after.begin(), after.end(), bySerial);
    std::vector<bool> matched(after.size());
    std::vector<bool> done(before.size());
    // One serial's items against the same serial's, in passes from the closest match to the loosest.
    const auto pair = [&](std::size_t from, std::size_t to, std::size_t afterFrom, std::size_t afterTo, auto same) {
        for (std::size_t b = from; b < to; ++b)
            for (std::size_t a = afterFrom; a < afterTo && !done[b]; ++a)
                if (!matched[a] && same(before[b].second, after[a].second))
                    matched[a] = done[b] = true;
    };
    for (std::size_t b = 0, a = 0; b < before.size();) {
        const std::uint32_t serial = before[b].first;
        std::size_t bEnd = b, aEnd = a;
        while (a < after.size() && after[a].first < serial)
            aEnd = ++a;
        while (bEnd < before.size() && before[bEnd].first == serial)
            ++bEnd;
        while (aEnd < after.size() && after[aEnd].first == serial)
            ++aEnd;
        pair(b, bEnd, a, aEnd, [](const world::Where& one, const world::Where& other) { return one == other; });
        pair(b, bEnd, a, aEnd, [&](const world::Where& one, const world::Where& other) {
            if (!(placeless(one) == placeless(other)))
                return false;
            ++PlacesMoved;
            return true;
        });
        pair(b, bEnd, a, aEnd, [&](const world::Where& one, const world::Where&) { return gridless(one); });
        for (std::size_t k = b; k < bEnd; ++k) {
            if (!done[k])
                return "item " + std::to_string(serial) + " " + world::Describe(before[k].second) + " -> " +
                       (a < aEnd ? world::Describe(after[a].second) : std::string("none"));
            if (gridless(before[k].second))
                ++PagesWithoutGrid;
        }
        b = bEnd;
        a = aEnd;
    }
    return {};
}

// A file of `pages` empty page blocks (the smallest a page takes, 7 bytes): the character's file (its
// personal row, then the three empty item blocks) or the folder's shared file (a softcore expansion row);
// `announced` the page count its header gives.
Bytes ManyPages(DWORD pages, DWORD announced, DWORD isShared = 0)
{
    Bytes image = {'C', 'S', 'T', static_cast<BYTE>(isShared ? 'S' : 'M'), '0', '1', static_cast<BYTE>(isShared ? 0x20 : 0), 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        image.push_back(static_cast<BYTE>(announced >> (8 * k)));
    static const BYTE page[7] = {'S', 'T', 0, 'J', 'M', 0, 0};
    image.reserve(image.size() + 7ull * pages + 30);
    for (DWORD k = 0; k < pages; ++k)
        image.insert(image.end(), page, page + 7);
    for (char tag : {'N', 'M', 'J'}) {
        if (isShared)
            break;
        const BYTE block[10] = {static_cast<BYTE>(tag), static_cast<BYTE>(tag), 0, 0, 0, 0, 'J', 'M', 0, 0};
        image.insert(image.end(), block, block + 10);
    }
    return image;
}

double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Files of many pages load in time proportional to their size, a count past what the file can hold is
// refused before any page is made, and so is a row past what a load makes (RowLoadBound).
// A fresh character loads the image: its result, the time it took and the pages it made in the row. The
// shared file's row is read as its load reads it, from the count on.
struct TimedLoad {
    DWORD result;
    double seconds;
    DWORD pages;
};
TimedLoad LoadTimed(const Bytes& image, DWORD isShared = 0)
{
    UnitAny* hero = world::NewCharacter("Hero");
    const double start = Seconds();
    DWORD result = 0;
    if (isShared) {
        DWORD position = SharedFileCountAt;
        result = loadStashList(hero, image.data(), static_cast<DWORD>(image.size()), position, 1);
    } else {
        result = LoadExtendedSaveFile(hero, image.data(), static_cast<DWORD>(image.size()));
    }
    const double seconds = Seconds() - start;
    const DWORD pages = RowPageCount(isShared ? GetStashData(hero)->sharedStash : GetStashData(hero)->selfStash);
    world::FreeCharacter(hero);
    return {result, seconds, pages};
}

// A load in linear time takes as long a page whatever the file's size; one that grows with the file (a walk of
// the row, a check of the whole rest of the file at every page) shows as a ratio far above 1. Each size's
// time is the least of a few loads, so that a pause of the machine does not pass for growth.
constexpr double MostTimeAPageGrowth = 4;
constexpr int LoadsASize = 3;

void ManyPagesTimed(bool shortRun)
{
    const DWORD most = (ExtendedFileMaxSize - 14 - 30) / 7;  // as many as 32 MiB hold
    // The longest rows a load makes are shared ones: timed up to the bound itself.
    std::vector<DWORD> sizes = {10000};
    if (!shortRun)
        sizes.push_back(100000);
    sizes.push_back(SharedRowLoadBound);
    std::printf("  shared rows of many empty pages (7 bytes each), loaded (the least of %d loads):\n", LoadsASize);
    double perPageFirst = 0, perPageLast = 0;
    for (DWORD pages : sizes) {
        const Bytes image = ManyPages(pages, pages, 1);
        double took = 0;
        for (int n = 0; n < LoadsASize; ++n) {
            const TimedLoad load = LoadTimed(image, 1);
            if (load.result || load.pages != pages)
                Fail("a shared row of " + std::to_string(pages) + " pages: result " + std::to_string(load.result) +
                     ", " + std::to_string(load.pages) + " pages");
            took = n == 0 ? load.seconds : std::min(took, load.seconds);
        }
        const double perPage = took / pages * 1e9;
        if (perPageFirst == 0)
            perPageFirst = perPage;
        perPageLast = perPage;
        std::printf("    %8lu pages (%9zu bytes): %.3f s, %.0f ns a page\n", static_cast<unsigned long>(pages),
                    image.size(), took, perPage);
    }
    const double growth = perPageLast / perPageFirst;
    std::printf("    time a page, largest against smallest file: %.2f (1 for a load in linear time, at most %.0f)\n",
                growth, MostTimeAPageGrowth);
    if (growth > MostTimeAPageGrowth)
        Fail("a page of the largest file took " + std::to_string(growth) + " times as long as one of the smallest");
    // Each row's bound: at it the row loads, one page past it (the file holding them all) is refused before
    // a page is made, and so is the largest file the size bound lets in.
    struct Edge {
        DWORD isShared, pages, announced;
        bool loads;
    } edges[] = {
        {0, PersonalRowLoadBound, PersonalRowLoadBound, true},
        {0, PersonalRowLoadBound + 1, PersonalRowLoadBound + 1, false},
        {1, SharedRowLoadBound + 1, SharedRowLoadBound + 1, false},
        {0, most, most, false},
        {1, most, most, false},
    };
    for (const Edge& e : edges) {
        if (shortRun && e.pages == most)
            continue;
        const Bytes image = ManyPages(e.pages, e.announced, e.isShared);
        const TimedLoad load = LoadTimed(image, e.isShared);
        const bool loaded = load.result == 0 && load.pages == e.pages;
        const bool refused = load.result == StashRowPastBound && load.pages <= 1;
        if (e.loads ? !loaded : !refused)
            Fail(std::string(e.isShared ? "shared" : "personal") + " row of " + std::to_string(e.pages) + " pages: result " +
                 std::to_string(load.result) + ", " + std::to_string(load.pages) + " pages made");
        std::printf("    %s row of %lu pages (bound %lu): result %lu, %lu pages made, %.6f s\n",
                    e.isShared ? "shared" : "personal", static_cast<unsigned long>(e.pages),
                    static_cast<unsigned long>(RowLoadBound(e.isShared)), static_cast<unsigned long>(load.result),
                    static_cast<unsigned long>(load.pages), load.seconds);
    }
    // counts the file cannot hold: refused at once
    for (DWORD announced : {1001u, 0x00FFFFFFu, 0xFFFFFFFFu}) {
        const Bytes image = ManyPages(1000, announced);
        const TimedLoad load = LoadTimed(image);
        const DWORD result = load.result, count = load.pages;
        const double took = load.seconds;
        if (announced > (image.size() - 14) / 7 && (result == 0 || count > 1))
            Fail("a count of " + std::to_string(announced) + " in a file of 1000 pages was not refused");
        std::printf("    1000 pages announced as %lu: result %lu, %lu pages made, %.6f s\n",
                    static_cast<unsigned long>(announced), static_cast<unsigned long>(result),
                    static_cast<unsigned long>(count), took);
    }
}


// One item record as the stand-in's saver writes it: one item built on a stash page at (0,0), taken from
// the image. Its serial is the 32 bits from bit 111 of the record (the 1.13c item id).
Bytes OneItemRecord()
{
    UnitAny* hero = world::NewCharacter("Source");
    LoadExtendedSaveFile(hero, reinterpret_cast<const BYTE*>("CSTM01\0\0\0\0\0\0\0\0"), 14);
    world::Put(hero, world::NewItem(1), {world::StashPage, 0, 0});
    void* pool = CharPool(hero);
    DWORD size = 0x10000, position = 0;
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, size, __FILE__, __LINE__, 0));
    if (!BuildExtendedSaveFile(hero, &buffer, &size, &position))
        Fail("an image of one item could not be built");
    Bytes image(buffer, buffer + position);
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    world::FreeCharacter(hero);
    static const BYTE list[4] = {'J', 'M', 1, 0};
    const auto at = std::search(image.begin(), image.end(), list, list + 4);
    const DWORD left = static_cast<DWORD>(image.end() - at);
    const DWORD listSize = at == image.end() ? 0 : standin_item_list_size(&*at, left);
    if (listSize <= 4)
        Fail("no item record in the image of one item");
    return Bytes(at + 4, at + std::max<DWORD>(listSize, 4));
}

void SetSerial(Bytes& record, std::uint32_t serial)
{
    for (int bit = 0; bit < 32; ++bit) {
        const int at = 111 + bit;
        const BYTE mask = static_cast<BYTE>(1u << (at % 8));
        record[at / 8] = static_cast<BYTE>((serial >> bit) & 1 ? record[at / 8] | mask : record[at / 8] & ~mask);
    }
}

// A personal row of pages each holding `perPage` copies of one record: all of one serial, or each its own.
Bytes ManyItems(DWORD pages, DWORD perPage, bool sameSerial)
{
    Bytes record = OneItemRecord();
    Bytes image = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        image.push_back(static_cast<BYTE>(pages >> (8 * k)));
    image.reserve(image.size() + (7ull + perPage * record.size()) * pages + 30);
    std::uint32_t serial = 1;
    for (DWORD page = 0; page < pages; ++page) {
        const BYTE head[7] = {'S', 'T', 0, 'J', 'M', static_cast<BYTE>(perPage), static_cast<BYTE>(perPage >> 8)};
        image.insert(image.end(), head, head + 7);
        for (DWORD n = 0; n < perPage; ++n) {
            if (!sameSerial)
                SetSerial(record, ++serial);
            image.insert(image.end(), record.begin(), record.end());
        }
    }
    for (char tag : {'N', 'M', 'J'}) {
        const BYTE block[10] = {static_cast<BYTE>(tag), static_cast<BYTE>(tag), 0, 0, 0, 0, 'J', 'M', 0, 0};
        image.insert(image.end(), block, block + 10);
    }
    return image;
}

// Pages full of items load in time proportional to the items, whether the items share one serial (one
// record copied) or each has its own: the least of a few loads a size, the time an item compared.
void ManyItemsTimed(bool shortRun)
{
    constexpr DWORD PerPage = 1000;
    const std::vector<DWORD> sizes = shortRun ? std::vector<DWORD>{2, 40} : std::vector<DWORD>{5, 50, 300};
    for (bool sameSerial : {true, false}) {
        std::printf("  personal rows of %lu items a page, %s, loaded and released (the least of %d):\n",
                    static_cast<unsigned long>(PerPage), sameSerial ? "all of one serial" : "each its own serial",
                    LoadsASize);
        double perItemFirst = 0, perItemLast = 0;
        for (DWORD pages : sizes) {
            const Bytes image = ManyItems(pages, PerPage, sameSerial);
            double took = 0;
            for (int n = 0; n < LoadsASize; ++n) {
                // The character's release is timed with its load: a walk per freed item shows there.
                UnitAny* hero = world::NewCharacter("Hero");
                const double start = Seconds();
                const DWORD result = LoadExtendedSaveFile(hero, image.data(), static_cast<DWORD>(image.size()));
                const DWORD made = RowPageCount(GetStashData(hero)->selfStash);
                world::FreeCharacter(hero);
                const double seconds = Seconds() - start;
                if (result || made != pages)
                    Fail("a row of " + std::to_string(pages) + " pages of items: result " + std::to_string(result) +
                         ", " + std::to_string(made) + " pages");
                took = n == 0 ? seconds : std::min(took, seconds);
            }
            const double perItem = took / (pages * PerPage) * 1e9;
            if (perItemFirst == 0)
                perItemFirst = perItem;
            perItemLast = perItem;
            std::printf("    %8lu items (%9zu bytes): %.3f s, %.0f ns an item\n",
                        static_cast<unsigned long>(pages * PerPage), image.size(), took, perItem);
        }
        const double growth = perItemLast / perItemFirst;
        std::printf("    time an item, largest against smallest file: %.2f (1 for a load in linear time, at most %.0f)\n",
                    growth, MostTimeAPageGrowth);
        if (growth > MostTimeAPageGrowth)
            Fail("an item of the largest file took " + std::to_string(growth) + " times as long as one of the smallest");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t images = 1000000, first = 0;
    bool shortRun = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--short"))
            images = 20000, shortRun = true;
        else if (!std::strcmp(argv[i], "--images") && i + 1 < argc)
            images = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--from") && i + 1 < argc)
            first = std::strtoull(argv[++i], nullptr, 10);
    }
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    GuardedImage guard(0x40000);
    Rng sources{1};
    std::vector<Bytes> real;
    for (int n = 0; n < 64; ++n)
        real.push_back(RealImage(sources));
    const long baseline = world::LiveBlocks();
    const long fogBaseline = world::LiveFogBlocks();

    std::uint64_t loadedByRule[3] = {}, refusedByRule[3] = {};
    std::uint64_t rounds = 0;
    // One round: false when the pools grew, which ends the run.
    const auto run = [&](std::uint64_t round) {
        ++rounds;
        Rng rng{round * 7919 + 3};
        // The item loader's rule for a taken place, each in turn: keep, elsewhere, refuse.
        const int rule = static_cast<int>(round % 3);
        standin_set_load_place(rule);
        Bytes image = real[rng.Below(static_cast<std::uint32_t>(real.size()))];
        for (DWORD n = 1 + (rng.Chance(20) ? rng.Below(4) : 0); n > 0; --n)
            Mutate(image, rng);
        if (image.size() > guard.room)
            image.resize(guard.room);
        UnitAny* hero = world::NewCharacter("Hostile");
        if (rng.Chance(50))
            world::NewHireling(hero);
        if (rng.Chance(30))
            world::PutOnCursor(hero, world::NewItem(900000));
        const DWORD result = LoadInto(hero, guard, image);
        BytesDecoded += image.size();
        if (result == ExtendedFileBadHeader)
            ++BadHeaders;
        ++(result ? refusedByRule : loadedByRule)[rule];
        if (result) {
            ++Refused;
            if (GetStashData(hero)->extFlags & ExtLoaded)
                Fail("round " + std::to_string(round) + ": a failed load marked the data loaded");
        } else {
            ++Loaded;
            // What loaded is saved whole and reads back the same.
            void* pool = CharPool(hero);
            DWORD size = 0x1000, position = 0;
            BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, size, __FILE__, __LINE__, 0));
            if (!BuildExtendedSaveFile(hero, &buffer, &size, &position)) {
                Fail("round " + std::to_string(round) + ": a loaded image could not be built again");
            } else {
                const Bytes again(buffer, buffer + position);
                UnitAny* copy = world::NewCharacter("Copy");
                if (D2Game::D2GetPlayerPet(hero, 7, 1, CharGame(hero)))
                    world::NewHireling(copy);
                if (LoadInto(copy, guard, again) != 0) {
                    Fail("round " + std::to_string(round) + ": a rebuilt image did not load");
                } else {
                    const std::string difference = FirstDifference(world::EveryItem(hero), world::EveryItem(copy));
                    if (!difference.empty() || KeptHirelingItemCount(hero) != KeptHirelingItemCount(copy))
                        Fail("round " + std::to_string(round) + ": the rebuilt image holds other items (" +
                             (difference.empty() ? "the kept hireling items" : difference) + ")");
                    ++Reloaded;
                }
                world::FreeCharacter(copy);
            }
            Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
        }
        world::FreeCharacter(hero);
        if (world::LiveBlocks() != baseline || world::LiveFogBlocks() != fogBaseline) {
            Fail("round " + std::to_string(round) + ": live pool blocks grew by " +
                 std::to_string(world::LiveBlocks() - baseline + world::LiveFogBlocks() - fogBaseline));
            return false;
        }
        return true;
    };
    bool going = true;
    for (std::uint64_t round = first; round < first + images && going; ++round)
        going = run(round);
    // Rounds a long run once failed in, run by the short form too: a serial doubled by a flipped bit, one
    // of its items in the inventory block with a stash page, moved by `elsewhere` onto the current page.
    for (std::uint64_t round : OnceFailedRounds)
        if (shortRun && going && (round < first || round >= first + images))
            going = run(round);
    if (world::BadFrees())
        Fail(std::to_string(world::BadFrees()) + " frees of blocks that were not live");

    std::printf("velmora-stash-hostile-files: %llu images from %zu real ones, %llu bytes decoded\n",
                static_cast<unsigned long long>(rounds), real.size(), static_cast<unsigned long long>(BytesDecoded));
    for (int kind = 0; kind < MutationCount; ++kind)
        std::printf("  %-28s %llu\n", MutationNames[kind], static_cast<unsigned long long>(MutationsDone[kind]));
    std::printf("  loaded %llu (built and read back %llu), refused %llu (bad header %llu)\n",
                static_cast<unsigned long long>(Loaded), static_cast<unsigned long long>(Reloaded),
                static_cast<unsigned long long>(Refused), static_cast<unsigned long long>(BadHeaders));
    std::printf("  items on another place at the read back (two on one cell): %llu\n",
                static_cast<unsigned long long>(PlacesMoved));
    std::printf("  by the loader's rule for a taken place: keep %llu loaded / %llu refused, elsewhere %llu / %llu, "
                "refuse %llu / %llu\n",
                static_cast<unsigned long long>(loadedByRule[0]), static_cast<unsigned long long>(refusedByRule[0]),
                static_cast<unsigned long long>(loadedByRule[1]), static_cast<unsigned long long>(refusedByRule[1]),
                static_cast<unsigned long long>(loadedByRule[2]), static_cast<unsigned long long>(refusedByRule[2]));
    std::printf("  items on a page without a grid, kept and placed again by the stash: %llu\n",
                static_cast<unsigned long long>(PagesWithoutGrid));
    std::printf("  live game-pool blocks after the last load: %ld (as before the first)\n", world::LiveBlocks() - baseline);
    ManyPagesTimed(shortRun);
    ManyItemsTimed(shortRun);
    std::printf("failures: %llu\n", static_cast<unsigned long long>(stashproof::Failures));
    return stashproof::Failures ? 1 : 0;
}
