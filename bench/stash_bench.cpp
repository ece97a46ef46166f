// velmora-stash-bench: the multi-page stash's costs, measured in one run in the stand-in game's own
// inventories, item records and item coder (tests/stash_world), its records off.
//
//  - Encoding and decoding of a character with a personal row of 100 pages x 40 items, in MB/s of the
//    image, next to a memcpy of the same bytes; the game's item coder (D2SaveItem, D2LoadInventory) is
//    timed apart on the same items, so the plug-in's own share shows.
//  - A page switch (SelectStash there and back) against the number of items on the two pages.
//
// Run from the game folder: wine velmora-stash-bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "stash_world.h"
#include "standin.h"
#include "host/modules.h"
#include "stash/pages.h"
#include "stash/save_file.h"

namespace {

template <class Work>
double Median(int repetitions, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double start = Now();
        work();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

const BYTE EmptyImage[14] = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0};

UnitAny* FullRow(DWORD pages, DWORD itemsPerPage, std::uint32_t& serial)
{
    UnitAny* hero = world::NewCharacter("Bench");
    LoadExtendedSaveFile(hero, EmptyImage, sizeof EmptyImage);
    for (DWORD page = 0; page < pages; ++page) {
        for (DWORD n = 0; n < itemsPerPage; ++n)
            world::Put(hero, world::NewItem(serial++), {world::StashPage, static_cast<BYTE>(n % 6), static_cast<BYTE>(n / 6)});
        if (page + 1 < pages)
            NextPage(hero);
    }
    return hero;
}

std::vector<BYTE> Build(UnitAny* hero)
{
    void* pool = CharPool(hero);
    DWORD size = 0x40000, position = 0;
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, size, __FILE__, __LINE__, 0));
    BuildExtendedSaveFile(hero, &buffer, &size, &position);
    std::vector<BYTE> image(buffer, buffer + position);
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    return image;
}

double MegabytesPerSecond(std::size_t bytes, double seconds) { return static_cast<double>(bytes) / seconds / 1e6; }

}  // namespace

int main()
{
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    world::SetSaveFolder(".\\");
    std::uint32_t serial = 1;
    UnitAny* hero = FullRow(100, 40, serial);
    const std::vector<BYTE> image = Build(hero);
    const int repetitions = 15;

    // Encoding: the whole image, the item coder alone, memcpy.
    const double encode = Median(repetitions, [&] { Build(hero); });
    std::vector<UnitAny*> items;
    StashPlayerData* stash = GetStashData(hero);
    for (Stash* page = stash->selfStash; page; page = page->nextStash)
        for (UnitAny* item = page->ptListItem; item; item = NextLinked(item))
            items.push_back(item);
    for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(hero)); item;
         item = D2Common::D2GetNextInventoryItem(item))
        items.push_back(item);
    std::vector<BYTE> scratch(image.size() + 64);
    const double coderOut = Median(repetitions, [&] {
        DWORD at = 0;
        for (UnitAny* item : items)
            at += static_cast<DWORD>(D2Common::D2SaveItem(item, scratch.data() + at, static_cast<DWORD>(scratch.size() - at), 1, 1, 0));
    });
    std::vector<BYTE> copy(image.size());
    const double copying = Median(repetitions, [&] { std::memcpy(copy.data(), image.data(), image.size()); });

    // Decoding: the whole image into a fresh character (freed between runs, untimed), and the game's
    // loader alone over the same item lists.
    double decode = 0;
    {
        std::vector<double> times;
        for (int i = 0; i < repetitions; ++i) {
            UnitAny* fresh = world::NewCharacter("Fresh");
            const double start = Now();
            LoadExtendedSaveFile(fresh, image.data(), static_cast<DWORD>(image.size()));
            times.push_back(Now() - start);
            world::FreeCharacter(fresh);
        }
        std::sort(times.begin(), times.end());
        decode = times[times.size() / 2];
    }
    // The same 100 lists of 40 items, each "JM" + count + the items, through D2LoadInventory alone.
    std::vector<std::vector<BYTE>> lists;
    for (std::size_t first = 0; first + 40 <= items.size(); first += 40) {
        std::vector<BYTE> list = {'J', 'M', 40, 0};
        for (std::size_t k = first; k < first + 40; ++k) {
            BYTE record[64];
            const int length = D2Common::D2SaveItem(items[k], record, sizeof record, 1, 1, 0);
            list.insert(list.end(), record, record + length);
        }
        lists.push_back(list);
    }
    double coderIn = 0;
    {
        std::vector<double> times;
        for (int i = 0; i < repetitions; ++i) {
            UnitAny* fresh = world::NewCharacter("Loader");
            const double start = Now();
            for (const auto& list : lists) {
                DWORD read = 0;
                D2Game::D2LoadInventory(world::Game(), fresh, list.data(), 0x60, static_cast<DWORD>(list.size()), 0, &read);
                // Each list into an empty grid, as each page is: take the stash items out again, untimed.
                const double pause = Now();
                UnitAny* taken = TakeStashItems(fresh);
                while (taken) {
                    UnitAny* next = NextLinked(taken);
                    world::FreeItem(taken);
                    taken = next;
                }
                times.push_back(-(Now() - pause));
            }
            times.push_back(Now() - start);
            world::FreeCharacter(fresh);
        }
        // The pauses were pushed as negative times: sum each repetition's entries.
        std::vector<double> sums;
        double sum = 0;
        for (double t : times) {
            sum += t;
            if (t > 0) {
                sums.push_back(sum);
                sum = 0;
            }
        }
        std::sort(sums.begin(), sums.end());
        coderIn = sums[sums.size() / 2];
    }

    std::printf("velmora-stash-bench (the stand-in game's inventories, median of %d)\n", repetitions);
    std::printf("row of 100 pages x 40 items: image %zu bytes, %zu items\n", image.size(), items.size());
    std::printf("  encode  %8.1f MB/s  (%.3f ms); item coder alone %8.1f MB/s (%.3f ms); plug-in share %.3f ms\n",
                MegabytesPerSecond(image.size(), encode), encode * 1e3, MegabytesPerSecond(image.size(), coderOut),
                coderOut * 1e3, (encode - coderOut) * 1e3);
    std::printf("  decode  %8.1f MB/s  (%.3f ms); item loader alone %8.1f MB/s (%.3f ms); plug-in share %.3f ms\n",
                MegabytesPerSecond(image.size(), decode), decode * 1e3, MegabytesPerSecond(image.size(), coderIn),
                coderIn * 1e3, (decode - coderIn) * 1e3);
    std::printf("  memcpy  %8.1f MB/s  (%.4f ms)\n", MegabytesPerSecond(image.size(), copying), copying * 1e3);
    world::FreeCharacter(hero);

    // Page switch against the items on the two pages: n on the current page, n on the target.
    std::printf("page switch (SelectStash there and back, per switch):\n");
    for (DWORD n : {0u, 1u, 6u, 12u, 24u, 48u}) {
        UnitAny* two = FullRow(2, n, serial);
        Stash* first = GetStashData(two)->selfStash;
        Stash* second = first->nextStash;
        const int switches = 2000;
        const double time = Median(7, [&] {
            for (int i = 0; i < switches / 2; ++i) {
                SelectStash(two, first, PageChange::MakeCurrent, StashSide::Server);
                SelectStash(two, second, PageChange::MakeCurrent, StashSide::Server);
            }
        });
        const double each = time / switches;
        std::printf("  %2lu + %2lu items: %8.2f us  (%.3f us per item moved)\n", static_cast<unsigned long>(n),
                    static_cast<unsigned long>(n), each * 1e6, n ? each * 1e6 / (2.0 * n) : 0.0);
        world::FreeCharacter(two);
    }
    return 0;
}
