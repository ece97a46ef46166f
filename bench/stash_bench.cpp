// velmora-stash-bench: the multi-page stash's costs, measured in one run in the stand-in game's own
// inventories, item records and item coder (tests/stash_world), its records off.
//
//  - Encoding and decoding of a character with a personal row of 100 pages x 40 items, in MB/s of the
//    image, next to a memcpy of the same bytes; the game's item coder (D2SaveItem, D2LoadInventory) is
//    timed apart on the same items, so the plug-in's own share shows.
//  - The save's three goals on the same row, each printed with its figures and whether it is met: a
//    bracketed save against one image build and one durable write of the same file, the load of the file
//    written against the game's item loader alone (its page switches counted), decode against encode speed.
//  - A page switch (SelectStash there and back) against the number of items on the two pages.
//
// Run from the game folder: wine velmora-stash-bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "stash_world.h"
#include "standin.h"
#include "host/modules.h"
#include "stash/character_save.h"
#include "stash/page_encoding.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/save_generations.h"
#include "stash/save_pair.h"
#include "stash/save_transfer.h"

namespace {

// The middle of the times measured (the median of an odd count).
double MiddleOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class Work>
double Median(int repetitions, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double start = Now();
        work();
        times.push_back(Now() - start);
    }
    return MiddleOf(times);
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

// The game calls and writes a save or a load makes, counted through the plug-in's own bindings.
struct Counts {
    long itemsEncoded = 0;    // D2SaveItem
    long itemsRemoved = 0;    // D2InvRemoveItem: items taken out of the grid
    long pageSwitches = 0;    // removals made with another page current than the last removal's
    long writes = 0;          // WriteFile calls of the extended file's writer
    unsigned long long bytesWritten = 0;
    double loaderSeconds = 0;  // inside D2LoadInventory
    double removeSeconds = 0;  // inside D2InvRemoveItem
};
Counts Counted;
UnitAny* Watched = nullptr;  // the character whose current page tells one switch from another
const Stash* LastRemovalPage = nullptr;
decltype(D2Common::D2SaveItem) RealSaveItem = nullptr;
decltype(D2Common::D2InvRemoveItem) RealRemoveItem = nullptr;
decltype(SaveFileWrite) RealWrite = nullptr;
decltype(D2Game::D2LoadInventory) RealLoadInventory = nullptr;

DWORD __fastcall TimedLoadInventory(GameStruct* game, UnitAny* unit, const BYTE* data, DWORD target, DWORD size,
                                    DWORD flags, DWORD* bytesRead)
{
    const double start = Now();
    const DWORD result = RealLoadInventory(game, unit, data, target, size, flags, bytesRead);
    Counted.loaderSeconds += Now() - start;
    return result;
}

int __stdcall CountingSaveItem(UnitAny* item, BYTE* buffer, DWORD size, DWORD a, DWORD b, DWORD c)
{
    ++Counted.itemsEncoded;
    return RealSaveItem(item, buffer, size, a, b, c);
}

UnitAny* __stdcall CountingRemoveItem(Inventory* inventory, UnitAny* item)
{
    ++Counted.itemsRemoved;
    const StashPlayerData* data = Watched ? GetStashData(Watched) : nullptr;
    const Stash* current = data ? data->currentStash : nullptr;
    if (current != LastRemovalPage)
        ++Counted.pageSwitches;
    LastRemovalPage = current;
    const double start = Now();
    UnitAny* removed = RealRemoveItem(inventory, item);
    Counted.removeSeconds += Now() - start;
    return removed;
}

BOOL WINAPI CountingWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    ++Counted.writes;
    Counted.bytesWritten += size;
    return RealWrite(file, data, size, written, overlapped);
}

void StartCounting(UnitAny* watched)
{
    Counted = {};
    Watched = watched;
    LastRemovalPage = nullptr;
    RealSaveItem = D2Common::D2SaveItem;
    RealRemoveItem = D2Common::D2InvRemoveItem;
    RealWrite = SaveFileWrite;
    RealLoadInventory = D2Game::D2LoadInventory;
    D2Game::D2LoadInventory = TimedLoadInventory;
    D2Common::D2SaveItem = CountingSaveItem;
    D2Common::D2InvRemoveItem = CountingRemoveItem;
    SaveFileWrite = CountingWrite;
}

Counts StopCounting()
{
    D2Common::D2SaveItem = RealSaveItem;
    D2Common::D2InvRemoveItem = RealRemoveItem;
    SaveFileWrite = RealWrite;
    D2Game::D2LoadInventory = RealLoadInventory;
    Watched = nullptr;
    return Counted;
}

// One save of the character as the game's save routine brackets it: the start, the site before the game
// writes its own file, the sending of the image to the client (taken and given back here: no client), the
// end. The game's own file write is the game's and not part of either side of the ratio.
void BracketedSave(UnitAny* hero)
{
    BeginCharacterSave(hero);
    CharacterSaveMayWriteGameFile(hero);
    BYTE* image = nullptr;
    DWORD size = 0;
    CharacterSaveMaySendImage(hero, &image, &size);
    ReleaseSaveImage(image, size);
    EndCharacterSave(hero);
}

// Something saved since the last save, as play leaves it: the first page's name, changed untimed.
void ChangeSomething(UnitAny* hero, int round)
{
    Stash* page = GetStashData(hero)->selfStash;
    std::free(page->name);
    page->name = static_cast<char*>(std::malloc(8));
    std::snprintf(page->name, 8, "p%d", round);
}

// The generation step of a save's start, as the save takes it: the game file read once beside it.
void KeepGeneration(UnitAny* hero)
{
    std::vector<BYTE> gameFile;
    const bool read = ReadGameFile("Bench", gameFile);
    KeepSaveGeneration(hero, read ? &gameFile : nullptr);
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main()
{
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    // A folder of the benchmark's own, emptied: a save keeps generations of what it finds there.
    CreateDirectoryA("bench-save", nullptr);
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(".\\bench-save\\*", &found);
        for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found))
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((std::string(".\\bench-save\\") + found.cFileName).c_str());
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
    }
    world::SetSaveFolder(".\\bench-save\\");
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
        decode = MiddleOf(times);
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
    // Each list into an empty grid, as each page is: its items are taken out again, untimed, and stay
    // alive until the repetition ends, as the 4,000 items of a load do (the game's item creation costs more
    // the more items live).
    const auto itemLoaderAlone = [&] {
        UnitAny* fresh = world::NewCharacter("Loader");
        std::vector<UnitAny*> made;
        double sum = 0;
        for (const auto& list : lists) {
            DWORD read = 0;
            const double start = Now();
            D2Game::D2LoadInventory(world::Game(), fresh, list.data(), ItemListTarget, static_cast<DWORD>(list.size()), 0, &read);
            sum += Now() - start;
            for (UnitAny* taken = TakeStashItems(fresh); taken; taken = NextLinked(taken))
                made.push_back(taken);
        }
        for (UnitAny* item : made)
            world::FreeItem(item);
        world::FreeCharacter(fresh);
        return sum;
    };
    double coderIn = 0;
    {
        std::vector<double> sums;
        for (int i = 0; i < repetitions; ++i)
            sums.push_back(itemLoaderAlone());
        coderIn = MiddleOf(sums);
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

    // ---- The save's three goals, measured on this row in this run ----
    // The character's game file beside its extended file, as a save finds it (its digest is read).
    {
        const std::vector<BYTE> gameFile(1200, 0x5A);
        HANDLE file = CreateFileA(".\\bench-save\\Bench.d2s", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, gameFile.data(), static_cast<DWORD>(gameFile.size()), &written, nullptr);
        CloseHandle(file);
    }
    // One build and one durable write of the same file: the least a save can cost.
    std::vector<double> buildTimes, writeTimes;
    for (int i = 0; i < repetitions; ++i) {
        DWORD length = 0;
        double start = Now();
        BYTE* built = BuildSaveImage(hero, length);
        buildTimes.push_back(Now() - start);
        start = Now();
        WriteExtendedSaveFile("Bench", built, length);
        writeTimes.push_back(Now() - start);
        ReleaseSaveImage(built, length);
    }
    const double oneBuild = MiddleOf(buildTimes);
    const double oneWrite = MiddleOf(writeTimes);
    const double floorSave = Median(repetitions, [&] {
        DWORD length = 0;
        BYTE* built = BuildSaveImage(hero, length);
        WriteExtendedSaveFile("Bench", built, length);
        ReleaseSaveImage(built, length);
    });
    // The bracketed save, unchanged since the last one and changed since it (a generation kept).
    BracketedSave(hero);
    StartCounting(hero);
    BracketedSave(hero);
    const Counts saveCounts = StopCounting();
    const double saveSame = Median(repetitions, [&] { BracketedSave(hero); });
    // Each repetition times the floor (one build and one durable write of the changed row) just before the
    // changed save, so that both sides of the ratio see the machine alike.
    double saveChanged = 0, floorBeside = 0;
    {
        std::vector<double> times, floors;
        for (int i = 0; i < repetitions; ++i) {
            ChangeSomething(hero, i);
            double start = Now();
            DWORD length = 0;
            BYTE* built = BuildSaveImage(hero, length);
            WriteExtendedSaveFile("Bench", built, length);
            ReleaseSaveImage(built, length);
            floors.push_back(Now() - start);
            start = Now();
            BracketedSave(hero);  // the pair on disk differs from generation 1: a generation is kept
            times.push_back(Now() - start);
        }
        saveChanged = MiddleOf(times);
        floorBeside = MiddleOf(floors);
    }
    // Its two halves, changed since the last save: the start (generation kept, build, the temporary file
    // written and flushed) and the rest (the extended file named after the game's and put in place).
    double beginChanged = 0, endChanged = 0, keepChanged = 0;
    {
        std::vector<double> begins, ends, keeps;
        for (int i = 0; i < repetitions; ++i) {
            ChangeSomething(hero, 100 + i);
            double start = Now();
            BeginCharacterSave(hero);
            begins.push_back(Now() - start);
            CharacterSaveMayWriteGameFile(hero);
            BYTE* built = nullptr;
            DWORD length = 0;
            CharacterSaveMaySendImage(hero, &built, &length);
            ReleaseSaveImage(built, length);
            start = Now();
            EndCharacterSave(hero);
            ends.push_back(Now() - start);
            // the pair on disk now differs from generation 1: keeping it is a new generation 1
            start = Now();
            KeepGeneration(hero);
            keeps.push_back(Now() - start);
        }
        beginChanged = MiddleOf(begins);
        endChanged = MiddleOf(ends);
        keepChanged = MiddleOf(keeps);
    }
    // Its parts, each alone.
    const double keepSame = Median(repetitions, [&] { KeepGeneration(hero); });
    const double digest = Median(repetitions, [&] { DigestGameFile("Bench"); });
    DWORD savedSize = 0;
    {
        BYTE* built = BuildSaveImage(hero, savedSize);
        ReleaseSaveImage(built, savedSize);
    }

    // The load of the file the saves wrote, into a fresh character, against the item loader alone.
    // Each repetition times the item loader alone too, so that both sides see the machine alike.
    double readTime = 0, loadTime = 0, loaderBeside = 0;
    {
        std::vector<double> reads, loads, loaders;
        for (int i = 0; i < repetitions; ++i) {
            loaders.push_back(itemLoaderAlone());
            UnitAny* fresh = world::NewCharacter("Fresh");
            const double start = Now();
            DWORD size = 0;
            BYTE* file = ReadExtendedSaveFile("Bench", &size);
            const double read = Now();
            LoadExtendedSaveFile(fresh, file, size);
            const double end = Now();
            Fog::D2FogMemDeAlloc(file, __FILE__, __LINE__, 0);
            reads.push_back(read - start);
            loads.push_back(end - start);
            world::FreeCharacter(fresh);
        }
        loaderBeside = MiddleOf(loaders);
        readTime = MiddleOf(reads);
        loadTime = MiddleOf(loads);
    }
    Counts loadCounts;
    DWORD loadedPages = 0;
    double loadCounted = 0;
    {
        UnitAny* fresh = world::NewCharacter("Fresh");
        DWORD size = 0;
        BYTE* file = ReadExtendedSaveFile("Bench", &size);
        StartCounting(fresh);
        const double start = Now();
        LoadExtendedSaveFile(fresh, file, size);
        loadCounted = Now() - start;
        loadCounts = StopCounting();
        Fog::D2FogMemDeAlloc(file, __FILE__, __LINE__, 0);
        for (Stash* page = GetStashData(fresh)->selfStash; page; page = page->nextStash)
            ++loadedPages;
        world::FreeCharacter(fresh);
    }

    const double saveRatio = saveChanged / floorBeside;
    const double loadRatio = loadTime / loaderBeside;
    const double speedRatio = encode / decode;  // decode MB/s over encode MB/s, same bytes
    std::printf("the save's goals (100 pages x 40 items, %lu-byte file, median of %d):\n",
                static_cast<unsigned long>(savedSize), repetitions);
    std::printf("  (1) save / (one build + one durable write) = %.2f  goal <= 1.3: %s\n", saveRatio,
                Verdict(saveRatio <= 1.3));
    std::printf("      save %.3f ms (a generation kept; %.3f ms with nothing changed, ratio %.2f); build %.3f ms "
                "(%.1f MB/s) + write %.3f ms (%.1f MB/s) = %.3f ms; both in one go %.3f ms\n",
                saveChanged * 1e3, saveSame * 1e3, saveSame / (oneBuild + oneWrite), oneBuild * 1e3,
                MegabytesPerSecond(savedSize, oneBuild), oneWrite * 1e3, MegabytesPerSecond(savedSize, oneWrite),
                (oneBuild + oneWrite) * 1e3, floorSave * 1e3);
    std::printf("      the ratio's floor, timed beside each changed save: %.3f ms (against the parts' sum: %.2f)\n",
                floorBeside * 1e3, saveChanged / (oneBuild + oneWrite));
    std::printf("      one save: %ld items encoded (%.2f image builds), %ld writes of %llu bytes (%.2f files); "
                "generation check alone %.3f ms, a game file digest %.3f ms; a kept generation: the .d2x linked, "
                "the game file written from the bytes read, the names moved up (not counted)\n",
                saveCounts.itemsEncoded, static_cast<double>(saveCounts.itemsEncoded) / 4000.0, saveCounts.writes,
                saveCounts.bytesWritten, static_cast<double>(saveCounts.bytesWritten) / savedSize, keepSame * 1e3,
                digest * 1e3);
    std::printf("      a changed save's start %.3f ms (of it keeping the last pair as generation 1 %.3f ms), its end "
                "%.3f ms\n",
                beginChanged * 1e3, keepChanged * 1e3, endChanged * 1e3);
    std::printf("  (2) load / (decode + item creation) = %.2f  goal <= 1.5: %s\n", loadRatio,
                Verdict(loadRatio <= 1.5));
    std::printf("      load %.3f ms (%.1f MB/s; the file's read %.3f ms); item loader alone %.3f ms (%.1f MB/s); "
                "without the read %.2f\n",
                loadTime * 1e3, MegabytesPerSecond(savedSize, loadTime), readTime * 1e3, loaderBeside * 1e3,
                MegabytesPerSecond(savedSize, loaderBeside), (loadTime - readTime) / loaderBeside);
    std::printf("      page switches during the load: %ld for %lu loaded pages (%s); %ld items taken out of the "
                "grid again\n",
                loadCounts.pageSwitches, static_cast<unsigned long>(loadedPages),
                loadCounts.pageSwitches <= 1 ? "none per loaded page: goal met" : "one per loaded page: goal NOT met",
                loadCounts.itemsRemoved);
    std::printf("      one load timed in parts: %.3f ms, of it %.3f ms in the item loader, %.3f ms taking items out "
                "of the grid, %.3f ms the plug-in's own\n",
                loadCounted * 1e3, loadCounts.loaderSeconds * 1e3, loadCounts.removeSeconds * 1e3,
                (loadCounted - loadCounts.loaderSeconds - loadCounts.removeSeconds) * 1e3);
    std::printf("  (3) decode speed / encode speed = %.2f  goal >= 0.5: %s  (decode %.1f MB/s, encode %.1f MB/s)\n",
                speedRatio, Verdict(speedRatio >= 0.5), MegabytesPerSecond(image.size(), decode),
                MegabytesPerSecond(image.size(), encode));
    std::printf("      the game's item coder alone: loader %.3f ms against saver %.3f ms for the same items, a ratio of "
                "%.2f, a bound the plug-in's decode cannot pass\n",
                coderIn * 1e3, coderOut * 1e3, coderOut / coderIn);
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
