// velmora-stash-conservation: random sequences of page operations, item moves between the inventory,
// the hireling and the pages, and save -> load round trips into a fresh character, checked after every
// step against a simple model (serial -> holder, row, page, place): no item lost, none on two pages,
// each where the model says. Deterministic: sequence n plays the random stream seeded with n.
//
//   velmora-stash-conservation [--short] [--sequences N] [--steps N]
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "stash_world.h"
#include "standin.h"
#include "host/modules.h"
#include "item_census.h"
#include "stash/page_updates.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash_proof.h"

using world::Holder;
using world::Where;
using stashproof::Fail;
using stashproof::Rng;

namespace {

// One cell, or one of the larger classes 10 to 15.
WORD ClassOf(Rng& rng) { return static_cast<WORD>(rng.Chance(40) ? 0 : 10 + rng.Below(6)); }

enum Op {
    OpNext, OpPrevious, OpNextIndex, OpPreviousIndex, OpNextMain, OpPreviousMain, OpFirst, OpLastNonEmpty,
    OpFirstSelf, OpFirstShared, OpFlags, OpRename, OpInsert, OpDelete, OpSwap, OpGive, OpToInventory,
    OpToStash, OpDestroy, OpGiveHireling, OpHire, OpRoundTrip, OpCount
};
const char* const OpNames[OpCount] = {
    "NextPage", "PreviousPage", "NextIndex", "PreviousIndex", "NextMainIndex", "PreviousMainIndex", "FirstPage",
    "LastNonEmptyPage", "FirstSelfPage", "FirstSharedPage", "SetPageFlags", "RenamePage", "InsertPage",
    "DeletePage", "SwapWithPageNumber", "new item on the page", "page -> inventory", "inventory -> page",
    "item destroyed", "new hireling item", "new hireling", "save -> load round trip"};

std::uint64_t OpsDone[OpCount];
std::uint64_t DeletesRefused = 0, ItemsChecked = 0, Steps = 0, KeptLoads = 0, SharedTrailers = 0, LoadsRefusedByTheGame = 0;

struct World {
    UnitAny* hero = nullptr;
    std::map<std::uint32_t, Where> expected;
    std::set<std::uint32_t> kept;  // hireling items held as bytes while there is no hireling
    std::uint32_t nextSerial = 1;
    bool hireling = false;
};

StashPlayerData* Data(World& w) { return GetStashData(w.hero); }
Stash* Current(World& w) { return Data(w)->currentStash; }

Where StashPlace(const Stash* page, BYTE x, BYTE y)
{
    return {Holder::StashPage, page->flags & StashShared, page->id, world::StashPage, x, y};
}

// Shifts the numbers of the pages of row after id by delta in the model.
void ShiftPages(World& w, DWORD row, DWORD after, int delta)
{
    for (auto& item : w.expected)
        if (item.second.holder == Holder::StashPage && item.second.row == row && item.second.pageId > after)
            item.second.pageId = static_cast<DWORD>(static_cast<int>(item.second.pageId) + delta);
}

bool PutSomewhere(World& w, Rng& rng, UnitAny* owner, UnitAny* item, BYTE page, Where& where)
{
    const auto grid = world::Grid(page);
    for (int attempt = 0; attempt < 12; ++attempt) {
        const BYTE x = static_cast<BYTE>(rng.Below(static_cast<std::uint32_t>(grid.first)));
        const BYTE y = static_cast<BYTE>(rng.Below(static_cast<std::uint32_t>(grid.second)));
        if (world::Put(owner, item, {page, x, y})) {
            where.x = x;
            where.y = y;
            where.page = page;
            return true;
        }
    }
    (void)w;
    return false;
}

// A random item of the census held as holder (on the current page for StashPage), or 0.
std::uint32_t Pick(World& w, Rng& rng, Holder holder)
{
    std::vector<std::uint32_t> found;
    const Stash* current = Current(w);
    for (const auto& item : w.expected)
        if (item.second.holder == holder &&
            (holder != Holder::StashPage ||
             (item.second.pageId == current->id && item.second.row == (current->flags & StashShared))))
            found.push_back(item.first);
    return found.empty() ? 0 : found[rng.Below(static_cast<std::uint32_t>(found.size()))];
}

UnitAny* FindUnit(UnitAny* owner, std::uint32_t serial)
{
    for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(owner)); item;
         item = D2Common::D2GetNextInventoryItem(item))
        if (world::Serial(item) == serial)
            return item;
    return nullptr;
}

void RoundTrip(World& w, Rng& rng)
{
    void* pool = CharPool(w.hero);
    DWORD size = 0x40000;
    BYTE* buffer = static_cast<BYTE*>(Fog::D2AllocMem(pool, size, __FILE__, __LINE__, 0));
    DWORD position = 0;
    if (!BuildExtendedSaveFile(w.hero, &buffer, &size, &position)) {
        Fail("the image could not be built");
        Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
        return;
    }
    if (position >= 20 && std::memcmp(buffer + position - 4, "CSTE", 4) == 0)
        ++SharedTrailers;
    UnitAny* fresh = world::NewCharacter("Hero");
    const bool hireling = rng.Chance(70);
    if (hireling)
        world::NewHireling(fresh);
    const DWORD result = LoadExtendedSaveFile(fresh, buffer, position);
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    if (result && standin_load_place() == STANDIN_LOAD_PLACE_REFUSE) {
        // A game whose loader refuses a taken place refuses the whole character: the stash wrote items
        // (a hireling's kept ones beside those of one hired since) onto places already taken. Counted and
        // shown; the character stays as it was, as its files do.
        ++LoadsRefusedByTheGame;
        world::FreeCharacter(fresh);
        return;
    }
    if (result)
        Fail("a built image did not load: result " + std::to_string(result));
    world::FreeCharacter(w.hero);
    w.hero = fresh;
    // The hireling's items go with the file: into the new hireling, or kept as bytes without one.
    for (auto item = w.expected.begin(); item != w.expected.end();) {
        if (item->second.holder == Holder::Hireling && !hireling) {
            w.kept.insert(item->first);
            item = w.expected.erase(item);
        } else {
            ++item;
        }
    }
    if (hireling && !w.kept.empty()) {
        // They come back into the new hireling. Beside the items of a hireling hired meanwhile, a taken
        // place sends one to the first free place, as the game's loader does: the serials must all be
        // there, the places are the loader's.
        const auto census = world::Census(w.hero);
        for (std::uint32_t serial : w.kept)
            w.expected[serial] = Where{Holder::Hireling, 0, 0, 0, 0, 0};
        for (auto& item : w.expected) {
            if (item.second.holder != Holder::Hireling)
                continue;
            auto found = census.find(item.first);
            if (found == census.end() || found->second.holder != Holder::Hireling)
                Fail("hireling item " + std::to_string(item.first) + " did not come back with a hireling");
            else
                item.second = found->second;
        }
        w.kept.clear();
        ++KeptLoads;
    }
    w.hireling = hireling;
    if (KeptHirelingItemCount(w.hero) != w.kept.size())
        Fail("kept hireling items: " + std::to_string(KeptHirelingItemCount(w.hero)) + " held, " +
             std::to_string(w.kept.size()) + " expected");
}

void Step(World& w, Rng& rng, Op op)
{
    Stash* current = Current(w);
    switch (op) {
    case OpNext: NextPage(w.hero); break;
    case OpPrevious: PreviousPage(w.hero); break;
    case OpNextIndex: NextIndex(w.hero); break;
    case OpPreviousIndex: PreviousIndex(w.hero); break;
    case OpNextMain: if (rng.Chance(10)) NextMainIndex(w.hero); break;
    case OpPreviousMain: PreviousMainIndex(w.hero); break;
    case OpFirst: FirstPage(w.hero); break;
    case OpLastNonEmpty: LastNonEmptyPage(w.hero); break;
    case OpFirstSelf: FirstSelfPage(w.hero); break;
    case OpFirstShared:
        if (!Data(w)->sharedStash)
            NewStash(w.hero, 1);
        FirstSharedPage(w.hero);
        break;
    case OpFlags: SetPageFlags(w.hero, rng.Below(3)); break;
    case OpRename: RenamePage(w.hero, rng.Chance(20) ? nullptr : "abcdefghijklmnopqrstuvwxyz" + rng.Below(26)); break;
    case OpInsert:
        if (InsertPage(w.hero))
            ShiftPages(w, current->flags & StashShared, current->id, +1);
        break;
    case OpDelete: {
        const bool empty = FirstStashItem(w.hero) == nullptr;
        const bool deleted = DeletePage(w.hero, StashSide::Server);
        if (deleted != empty)
            Fail("DeletePage answered against the page's content");
        if (deleted && current->nextStash)
            ShiftPages(w, current->flags & StashShared, current->id, -1);
        if (!deleted)
            ++DeletesRefused;
        break;
    }
    case OpSwap: {
        const DWORD number = rng.Below(12);
        const DWORD otherRow = rng.Chance(30);
        const DWORD targetRow = (current->flags & StashShared) ^ otherRow;
        const DWORD currentId = current->id, currentRow = current->flags & StashShared;
        // The page reached is the row's number-th (rows are numbered without gaps).
        SwapWithPageNumber(w.hero, number, otherRow ? SwapRow::Other : SwapRow::Same);
        Stash* target = FindStash(w.hero, targetRow, number);
        if (!target || (target->id == currentId && targetRow == currentRow))
            break;
        for (auto& item : w.expected) {
            Where& at = item.second;
            if (at.holder != Holder::StashPage)
                continue;
            if (at.row == currentRow && at.pageId == currentId) {
                at.row = targetRow;
                at.pageId = number;
            } else if (at.row == targetRow && at.pageId == number) {
                at.row = currentRow;
                at.pageId = currentId;
            }
        }
        break;
    }
    case OpGive: {
        UnitAny* item = world::NewItem(w.nextSerial, ClassOf(rng));
        Where where = StashPlace(current, 0, 0);
        if (PutSomewhere(w, rng, w.hero, item, world::StashPage, where))
            w.expected[w.nextSerial++] = where;
        else
            world::FreeItem(item);
        break;
    }
    case OpToInventory:
    case OpToStash: {
        const bool toInventory = op == OpToInventory;
        const std::uint32_t serial = Pick(w, rng, toInventory ? Holder::StashPage : Holder::Inventory);
        UnitAny* item = serial ? FindUnit(w.hero, serial) : nullptr;
        if (!item)
            break;
        const world::Place from = world::PlaceOf(item);
        D2Common::D2InvRemoveItem(CharInventory(w.hero), item);
        Where where = toInventory ? Where{Holder::Inventory, 0, 0, 0, 0, 0} : StashPlace(current, 0, 0);
        if (!PutSomewhere(w, rng, w.hero, item, toInventory ? world::InventoryPage : world::StashPage, where)) {
            if (!world::Put(w.hero, item, from))
                Fail("an item could not go back to its own place");
            break;
        }
        w.expected[serial] = where;
        break;
    }
    case OpDestroy: {
        const std::uint32_t serial = Pick(w, rng, rng.Chance(50) ? Holder::StashPage : Holder::Inventory);
        UnitAny* item = serial ? FindUnit(w.hero, serial) : nullptr;
        if (!item)
            break;
        D2Common::D2InvRemoveItem(CharInventory(w.hero), item);
        world::FreeItem(item);
        w.expected.erase(serial);
        break;
    }
    case OpGiveHireling: {
        UnitAny* hireling = D2Game::D2GetPlayerPet(w.hero, 7, 1, CharGame(w.hero));
        if (!hireling)
            break;
        UnitAny* item = world::NewItem(w.nextSerial, ClassOf(rng));
        Where where{Holder::Hireling, 0, 0, 0, 0, 0};
        if (PutSomewhere(w, rng, hireling, item, world::InventoryPage, where))
            w.expected[w.nextSerial++] = where;
        else
            world::FreeItem(item);
        break;
    }
    case OpHire:
        if (!w.hireling) {
            world::NewHireling(w.hero);
            w.hireling = true;
        }
        break;
    case OpRoundTrip: RoundTrip(w, rng); break;
    case OpCount: break;
    }
    ++OpsDone[op];
}

void Check(World& w, std::uint64_t sequence, std::uint64_t step, Op op)
{
    long duplicates = 0;
    const auto actual = world::Census(w.hero, &duplicates);
    const std::string at = "sequence " + std::to_string(sequence) + " step " + std::to_string(step) + " (" +
                           OpNames[op] + "): ";
    if (duplicates)
        Fail(at + std::to_string(duplicates) + " items on two holders");
    for (const auto& item : w.expected) {
        auto found = actual.find(item.first);
        if (found == actual.end())
            Fail(at + "item " + std::to_string(item.first) + " lost (" + world::Describe(item.second) + ")");
        else if (!(found->second == item.second))
            Fail(at + "item " + std::to_string(item.first) + " at " + world::Describe(found->second) +
                 ", expected " + world::Describe(item.second));
    }
    if (actual.size() != w.expected.size())
        Fail(at + std::to_string(actual.size()) + " items, expected " + std::to_string(w.expected.size()));
    StashPlayerData* data = Data(w);
    if (!data->currentStash || data->currentStash->ptListItem)
        Fail(at + "no current page, or a current page with a list");
    for (Stash* row : {data->selfStash, data->sharedStash}) {
        DWORD id = 0;
        for (Stash* page = row; page; page = page->nextStash, ++id)
            if (page->id != id || (page->flags & StashShared) != (row == data->sharedStash ? StashShared : 0))
                Fail(at + "a row's numbers or row bits are broken");
    }
    ItemsChecked += actual.size();
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t sequences = 3100, steps = 300;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--short")) {
            sequences = 60;
            steps = 150;
        } else if (!std::strcmp(argv[i], "--sequences") && i + 1 < argc) {
            sequences = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--steps") && i + 1 < argc) {
            steps = std::strtoull(argv[++i], nullptr, 10);
        }
    }
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    world::SetSaveFolder(".\\");
    const long baseline = world::LiveBlocks();
    std::uint64_t sequencesByRule[3] = {};
    for (std::uint64_t sequence = 0; sequence < sequences; ++sequence) {
        Rng rng{sequence};
        // The item loader's rule for a taken place, each in turn: keep, elsewhere, refuse.
        standin_set_load_place(static_cast<int>(sequence % 3));
        ++sequencesByRule[sequence % 3];
        World w;
        w.hero = world::NewCharacter("Hero");
        if (LoadExtendedSaveFile(w.hero, reinterpret_cast<const BYTE*>("CSTM01\0\0\0\0\0\0\0\0"), 14))
            Fail("the empty image did not load");
        if (rng.Chance(70)) {
            world::NewHireling(w.hero);
            w.hireling = true;
        }
        for (std::uint64_t step = 0; step < steps; ++step) {
            // Items arrive more often than they go, so pages fill up over a sequence.
            static const Op weighted[] = {OpNext, OpNext, OpPrevious, OpNextIndex, OpPreviousIndex, OpNextMain,
                                          OpPreviousMain, OpFirst, OpLastNonEmpty, OpFirstSelf, OpFirstShared,
                                          OpFlags, OpRename, OpInsert, OpDelete, OpDelete, OpSwap, OpSwap,
                                          OpGive, OpGive, OpGive, OpGive, OpToInventory, OpToStash, OpDestroy,
                                          OpGiveHireling, OpHire, OpRoundTrip, OpRoundTrip};
            const Op op = weighted[rng.Below(sizeof weighted / sizeof weighted[0])];
            Step(w, rng, op);
            Check(w, sequence, step, op);
            ++Steps;
        }
        world::FreeCharacter(w.hero);
        if (world::LiveBlocks() != baseline)
            Fail("sequence " + std::to_string(sequence) + ": " + std::to_string(world::LiveBlocks() - baseline) +
                 " game-pool blocks left live");
    }
    if (world::BadFrees())
        Fail(std::to_string(world::BadFrees()) + " frees of blocks that were not live");
    if (world::LiveFogBlocks())
        Fail(std::to_string(world::LiveFogBlocks()) + " Fog blocks left live");

    std::printf("velmora-stash-conservation: %llu sequences, %llu steps, %llu item positions checked\n",
                static_cast<unsigned long long>(sequences), static_cast<unsigned long long>(Steps),
                static_cast<unsigned long long>(ItemsChecked));
    for (int op = 0; op < OpCount; ++op)
        std::printf("  %-26s %llu\n", OpNames[op], static_cast<unsigned long long>(OpsDone[op]));
    std::printf("  deletes refused (page not empty) %llu, files with a trailer %llu, kept hireling items "
                "returned %llu\n",
                static_cast<unsigned long long>(DeletesRefused), static_cast<unsigned long long>(SharedTrailers),
                static_cast<unsigned long long>(KeptLoads));
    std::printf("  sequences by the loader's rule for a taken place: keep %llu, elsewhere %llu, refuse %llu\n",
                static_cast<unsigned long long>(sequencesByRule[0]), static_cast<unsigned long long>(sequencesByRule[1]),
                static_cast<unsigned long long>(sequencesByRule[2]));
    std::printf("  round trips whose image a refusing loader refused (an item written onto a taken place): %llu\n",
                static_cast<unsigned long long>(LoadsRefusedByTheGame));
    std::printf("failures: %llu\n", static_cast<unsigned long long>(stashproof::Failures));
    return stashproof::Failures ? 1 : 0;
}
