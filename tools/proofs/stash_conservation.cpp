// velmora-stash-conservation: random sessions of page operations, item moves between the pages, the
// inventory, the cursor and the hireling (the stand-in game's own move_item), sales to a vendor (its sell),
// the hireling's death and revival (hireling_dies, hireling_revives), and save -> load round trips into a
// fresh character, under each of the item loader's rules for a taken place; checked after every step
// against a simple model (serial -> holder, row, page, place; the player's gold): no item lost, none on two
// holders, each where the model says, a sold item never back, and value kept: gold plus the price of every
// item held is what came in. Deterministic: session n plays the random stream seeded with n.
//
//   velmora-stash-conservation [--short] [--sequences N] [--steps N] [--session N]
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
    OpToStash, OpDestroy, OpGiveHireling, OpHire, OpRoundTrip, OpSell, OpMove, OpHirelingDies,
    OpHirelingRevives, OpCount
};
const char* const OpNames[OpCount] = {
    "NextPage", "PreviousPage", "NextIndex", "PreviousIndex", "NextMainIndex", "PreviousMainIndex", "FirstPage",
    "LastNonEmptyPage", "FirstSelfPage", "FirstSharedPage", "SetPageFlags", "RenamePage", "InsertPage",
    "DeletePage", "SwapWithPageNumber", "new item on the page", "page -> inventory", "inventory -> page",
    "item destroyed", "new hireling item", "new hireling", "save -> load round trip", "sold to a vendor",
    "moved by the game", "hireling dies", "hireling revives"};

std::uint64_t OpsDone[OpCount];
std::uint64_t FailedSessions = 0, GoldChecked = 0, Lost = 0, Duplicated = 0, Sold = 0, GoldFromSales = 0, MovesPlaced = 0,
              MovesRefused = 0, DeadHirelingLoads = 0;
std::uint64_t DeletesRefused = 0, ItemsChecked = 0, Steps = 0, KeptLoads = 0, SharedTrailers = 0, LoadsRefusedByTheGame = 0,
              OwnInGameFileLoads = 0;

struct World {
    UnitAny* hero = nullptr;
    std::map<std::uint32_t, Where> expected;
    std::set<std::uint32_t> kept;  // hireling items held as bytes while there is no hireling
    std::uint32_t nextSerial = 1;
    bool hireling = false;
    bool hirelingDead = false;             // dead, its items still on its unit (the game keeps them)
    std::map<std::uint32_t, WORD> classes;  // every item's class: its price is 100 + class
    std::set<std::uint32_t> sold;           // serials a vendor holds: never again the character's
    std::vector<UnitAny*> vendor;           // the units sold, freed at the session's end
    std::int64_t valueIn = 0;               // gold at the start, plus the price of every item given, less destroyed
};

constexpr DWORD GoldStat = 14;
constexpr std::int64_t PriceBase = 100;  // what the stand-in's vendor pays beyond the item's class

std::int64_t Price(const World& w, std::uint32_t serial)
{
    auto found = w.classes.find(serial);
    return found == w.classes.end() ? 0 : PriceBase + found->second;
}
std::int64_t Gold(UnitAny* hero) { return standin_stat(hero, GoldStat, 0); }


StashPlayerData* Data(World& w) { return GetStashData(w.hero); }
Stash* Current(World& w) { return Data(w)->currentStash; }

Where StashPlace(const Stash* page, BYTE x, BYTE y)
{
    return {Holder::StashPage, page->flags & StashShared, page->id, world::StashPage, x, y};
}

// Shifts the numbers of the pages of row after id by delta in the model.
void ShiftPages(World& w, DWORD row, DWORD after, int delta)
{
    // The page numbered after keeps its number. With after 2 and delta +1, items on pages 3 and 4
    // move to 4 and 5 while those on page 2 stay; a delta of -1 closes the gap a removed page
    // leaves.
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
    // Filled in serial order, since expected is a sorted map, so the choice depends only on the
    // model and the random stream and repeats on a replay.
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

Holder HeldBy(Rng& rng, bool hirelingToo)
{
    static const Holder holders[] = {Holder::Inventory, Holder::StashPage, Holder::Cursor, Holder::Hireling};
    return holders[rng.Below(hirelingToo ? 4 : 3)];
}

// The player sells an item of its inventory, its current page or its cursor (the stand-in's sell): gone
// from the character for its price in gold.
void Sell(World& w, Rng& rng)
{
    const std::uint32_t serial = Pick(w, rng, HeldBy(rng, false));
    if (!serial)
        return;
    UnitAny* item = static_cast<UnitAny*>(standin_find_item_by_serial(serial));
    if (!item) {
        Fail("item " + std::to_string(serial) + " held but not found by its serial");
        return;
    }
    const std::int64_t before = Gold(w.hero);
    if (standin_run("sell", reinterpret_cast<uintptr_t>(item)) != 0) {
        Fail("the vendor refused item " + std::to_string(serial) + " of the player");
        return;
    }
    w.expected.erase(serial);
    w.sold.insert(serial);
    ++Sold;
    GoldFromSales += static_cast<std::uint64_t>(Gold(w.hero) - before);
    w.vendor.push_back(item);  // the vendor's stock: no part of the character, kept to the end to show it
}

// The game moves an item (the stand-in's move_item) from wherever the player or its living hireling
// holds it to the player's inventory or current page, the hireling's inventory or the player's cursor.
void Move(World& w, Rng& rng)
{
    const std::uint32_t serial = Pick(w, rng, HeldBy(rng, true));
    if (!serial)
        return;
    standin_item_move move{};
    move.serial = serial;
    move.owner = rng.Below(3);
    move.page = move.owner == STANDIN_MOVE_TO_PLAYER && rng.Chance(50) ? world::StashPage : world::InventoryPage;
    const auto grid = world::Grid(static_cast<BYTE>(move.page));
    move.x = rng.Below(static_cast<std::uint32_t>(grid.first));
    move.y = rng.Below(static_cast<std::uint32_t>(grid.second));
    const int answer = standin_run("move_item", reinterpret_cast<uintptr_t>(&move));
    if ((answer == 0) != (move.placed != 0))
        Fail("move_item answered " + std::to_string(answer) + " beside placed " + std::to_string(move.placed));
    const bool fromDead = w.expected[serial].holder == Holder::Hireling && w.hirelingDead;
    const bool toDead = move.owner == STANDIN_MOVE_TO_HIRELING && (w.hirelingDead || !w.hireling);
    if (!move.placed) {
        ++MovesRefused;
        return;
    }
    if (fromDead || toDead)
        Fail("the game moved item " + std::to_string(serial) + " from or to a dead or absent hireling");
    ++MovesPlaced;
    const BYTE x = static_cast<BYTE>(move.x), y = static_cast<BYTE>(move.y);
    if (move.owner == STANDIN_MOVE_TO_HIRELING) {
        w.expected[serial] = Where{Holder::Hireling, 0, 0, world::InventoryPage, x, y};
    } else if (move.owner == STANDIN_MOVE_TO_PLAYER) {
        w.expected[serial] = move.page == world::StashPage ? StashPlace(Current(w), x, y)
                                                           : Where{Holder::Inventory, 0, 0, world::InventoryPage, x, y};
    } else {
        // On the cursor the item keeps the page and place bytes it had; the holder is what matters.
        const world::Place place = world::PlaceOf(static_cast<UnitAny*>(standin_find_item_by_serial(serial)));
        w.expected[serial] = Where{Holder::Cursor, 0, 0, place.page, place.x, place.y};
    }
}

// A hireling the game's own file brings back with the character: the same unit, its items on it as they
// lay (a held one too). A dead one; or a living one whose items the game's file keeps, while the stash
// keeps another hireling's.
void CarryHireling(UnitAny* from, UnitAny* to)
{
    void* dead = standin_hireling(from);
    standin_set_hireling(from, nullptr);
    standin_set_hireling(to, dead);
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
    // While items of a hireling not there at the load are kept, they are the block's only items: a living
    // hireling's own are in the game's file, which brings it back with them.
    bool carriesOwn = false;
    for (const auto& item : w.expected)
        carriesOwn = carriesOwn || item.second.holder == Holder::Hireling;
    const bool ownInGameFile = !w.kept.empty() && w.hireling && !w.hirelingDead && carriesOwn;
    if (ownInGameFile) {
        CarryHireling(w.hero, fresh);
        ++OwnInGameFileLoads;
    }
    // A dead hireling is the character's still: the game's own file brings it back, dead.
    const bool hireling = w.hirelingDead || ownInGameFile || rng.Chance(70);
    if (hireling && !w.hirelingDead && !ownInGameFile)
        world::NewHireling(fresh);
    if (w.hirelingDead)
        ++DeadHirelingLoads;
    const DWORD result = LoadExtendedSaveFile(fresh, buffer, position);
    Fog::D2FreeMem(pool, buffer, __FILE__, __LINE__, 0);
    if (result) {
        // A loader that refuses a taken place refuses the whole character: the save wrote two items onto
        // one place, and the character cannot be played until its file is mended by hand.
        if (standin_load_place() == STANDIN_LOAD_PLACE_REFUSE)
            ++LoadsRefusedByTheGame;
        Fail("a built image did not load: result " + std::to_string(result));
        if (ownInGameFile)
            CarryHireling(fresh, w.hero);
        world::FreeCharacter(fresh);
        return;
    }
    if (w.hirelingDead)
        CarryHireling(w.hero, fresh);
    // The gold, as the game's own file of the character keeps it.
    standin_set_stat(fresh, GoldStat, 0, static_cast<std::int32_t>(Gold(w.hero)));
    world::FreeCharacter(w.hero);
    w.hero = fresh;
    standin_set_player(w.hero);
    // The hireling's items go with the file: into the new hireling, or kept as bytes without one.
    for (auto item = w.expected.begin(); item != w.expected.end();) {
        if (item->second.holder == Holder::Hireling && !hireling && !w.hirelingDead) {
            w.kept.insert(item->first);
            item = w.expected.erase(item);
        } else {
            ++item;
        }
    }
    if (hireling && !w.hirelingDead && !ownInGameFile && !w.kept.empty()) {
        // They come back into the new hireling, which carries nothing else: the serials must all be there,
        // the places are the loader's.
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
        const WORD classId = ClassOf(rng);
        UnitAny* item = world::NewItem(w.nextSerial, classId);
        Where where = StashPlace(current, 0, 0);
        if (PutSomewhere(w, rng, w.hero, item, world::StashPage, where)) {
            w.classes[w.nextSerial] = classId;
            w.valueIn += PriceBase + classId;
            w.expected[w.nextSerial++] = where;
        } else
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
        w.valueIn -= Price(w, serial);
        break;
    }
    case OpGiveHireling: {
        UnitAny* hireling = D2Game::D2GetPlayerPet(w.hero, 7, 1, CharGame(w.hero));
        if (!hireling)
            break;
        const WORD classId = ClassOf(rng);
        UnitAny* item = world::NewItem(w.nextSerial, classId);
        Where where{Holder::Hireling, 0, 0, 0, 0, 0};
        if (PutSomewhere(w, rng, hireling, item, world::InventoryPage, where)) {
            w.classes[w.nextSerial] = classId;
            w.valueIn += PriceBase + classId;
            w.expected[w.nextSerial++] = where;
        } else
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
    case OpSell: Sell(w, rng); break;
    case OpMove: Move(w, rng); break;
    case OpHirelingDies:
    case OpHirelingRevives: {
        const bool dies = op == OpHirelingDies;
        const int refused = standin_run(dies ? "hireling_dies" : "hireling_revives", reinterpret_cast<uintptr_t>(w.hero));
        if (refused != (w.hireling ? 0 : 1))
            Fail(std::string(dies ? "hireling_dies" : "hireling_revives") + " answered " + std::to_string(refused));
        if (w.hireling)
            w.hirelingDead = dies;
        break;
    }
    case OpCount: break;
    }
    ++OpsDone[op];
}

void Check(World& w, std::uint64_t sequence, std::uint64_t step, Op op)
{
    long duplicates = 0;
    auto actual = world::Census(w.hero, &duplicates);
    const std::string at = "session " + std::to_string(sequence) + " step " + std::to_string(step) + " (" +
                           OpNames[op] + "): ";
    // A dead hireling answers no pet, so the census passes it by; its unit still holds its items.
    if (UnitAny* dead = w.hirelingDead ? static_cast<UnitAny*>(standin_hireling(w.hero)) : nullptr) {
        if (!standin_hireling_dead(dead))
            Fail(at + "the hireling is alive, expected dead");
        auto note = [&](UnitAny* item) {
            const world::Place place = world::PlaceOf(item);
            if (!actual.emplace(world::Serial(item), Where{Holder::Hireling, 0, 0, place.page, place.x, place.y}).second)
                ++duplicates;
        };
        for (UnitAny* item = D2Common::D2GetFirstInventoryItem(CharInventory(dead)); item;
             item = D2Common::D2GetNextInventoryItem(item))
            note(item);
        if (UnitAny* cursor = D2Common::D2GetCursorItem(CharInventory(dead)))
            note(cursor);
    } else if (w.hirelingDead) {
        Fail(at + "the dead hireling is gone");
    }
    if (duplicates) {
        Duplicated += static_cast<std::uint64_t>(duplicates);
        Fail(at + std::to_string(duplicates) + " items on two holders");
    }
    for (std::uint32_t serial : w.sold)
        if (actual.count(serial)) {
            ++Duplicated;
            Fail(at + "item " + std::to_string(serial) + " sold and still the character's");
        }
    // Value: the gold and the price of every item held are what came in, nothing more, nothing less.
    std::int64_t value = Gold(w.hero);
    for (const auto& item : actual)
        value += Price(w, item.first);
    for (std::uint32_t serial : w.kept)  // a hireling's items the file holds while no hireling is there
        value += Price(w, serial);
    if (value != w.valueIn)
        Fail(at + "value " + std::to_string(value) + " (gold " + std::to_string(Gold(w.hero)) + "), expected " +
             std::to_string(w.valueIn));
    ++GoldChecked;
    for (const auto& item : w.expected) {
        auto found = actual.find(item.first);
        if (found == actual.end()) {
            ++Lost;
            Fail(at + "item " + std::to_string(item.first) + " lost (" + world::Describe(item.second) + ")");
        } else if (!(found->second == item.second))
            Fail(at + "item " + std::to_string(item.first) + " at " + world::Describe(found->second) +
                 ", expected " + world::Describe(item.second));
    }
    for (const auto& item : actual)
        if (!w.expected.count(item.first) && !w.sold.count(item.first)) {
            ++Duplicated;  // an item the character no longer had: value out of nothing
            Fail(at + "item " + std::to_string(item.first) + " at " + world::Describe(item.second) +
                 (w.kept.count(item.first) ? ", expected kept as bytes" : ", not the character's"));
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
    std::uint64_t sequences = 10002, steps = 120;  // sessions: an equal share for each loader rule
    std::uint64_t first = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--short")) {
            sequences = 60;
            steps = 150;
        } else if (!std::strcmp(argv[i], "--sequences") && i + 1 < argc) {
            sequences = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--session") && i + 1 < argc) {  // one session alone, to see it fail
            first = std::strtoull(argv[++i], nullptr, 10);
            sequences = first + 1;
        } else if (!std::strcmp(argv[i], "--steps") && i + 1 < argc) {
            steps = std::strtoull(argv[++i], nullptr, 10);
        }
    }
    world::Bind();
    standin_set_recording(0);  // millions of routine calls: the stand-in still answers, nothing is kept
    world::SetSaveFolder(".\\");
    const long baseline = world::LiveBlocks();
    std::uint64_t sequencesByRule[3] = {};
    for (std::uint64_t sequence = first; sequence < sequences; ++sequence) {
        Rng rng{sequence};
        // The item loader's rule for a taken place, each in turn: keep, elsewhere, refuse.
        standin_set_load_place(static_cast<int>(sequence % 3));
        ++sequencesByRule[sequence % 3];
        const std::uint64_t failuresBefore = stashproof::Failures;
        World w;
        w.hero = world::NewCharacter("Hero");
        standin_set_player(w.hero);
        w.valueIn = rng.Below(5000);
        standin_set_stat(w.hero, GoldStat, 0, static_cast<std::int32_t>(w.valueIn));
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
                                          OpGiveHireling, OpHire, OpRoundTrip, OpRoundTrip, OpSell, OpSell,
                                          OpMove, OpMove, OpMove, OpMove, OpHirelingDies, OpHirelingRevives};
            const Op op = weighted[rng.Below(sizeof weighted / sizeof weighted[0])];
            Step(w, rng, op);
            Check(w, sequence, step, op);
            ++Steps;
        }
        if (stashproof::Failures != failuresBefore && ++FailedSessions <= 10)
            std::printf("session %llu failed\n", static_cast<unsigned long long>(sequence));
        for (UnitAny* item : w.vendor)
            world::FreeItem(item);
        world::FreeCharacter(w.hero);
        standin_set_player(nullptr);
        if (world::LiveBlocks() != baseline)
            Fail("sequence " + std::to_string(sequence) + ": " + std::to_string(world::LiveBlocks() - baseline) +
                 " game-pool blocks left live");
    }
    if (world::BadFrees())
        Fail(std::to_string(world::BadFrees()) + " frees of blocks that were not live");
    if (world::LiveFogBlocks())
        Fail(std::to_string(world::LiveFogBlocks()) + " Fog blocks left live");

    std::printf("velmora-stash-conservation: %llu sessions, %llu steps, %llu items checked, gold checked %llu "
                "times, lost %llu, duplicated %llu\n",
                static_cast<unsigned long long>(sequences - first), static_cast<unsigned long long>(Steps),
                static_cast<unsigned long long>(ItemsChecked), static_cast<unsigned long long>(GoldChecked),
                static_cast<unsigned long long>(Lost), static_cast<unsigned long long>(Duplicated));
    std::printf("  sold %llu items for %llu gold; game moves placed %llu, refused %llu; round trips with a dead "
                "hireling %llu\n",
                static_cast<unsigned long long>(Sold), static_cast<unsigned long long>(GoldFromSales),
                static_cast<unsigned long long>(MovesPlaced), static_cast<unsigned long long>(MovesRefused),
                static_cast<unsigned long long>(DeadHirelingLoads));
    for (int op = 0; op < OpCount; ++op)
        std::printf("  %-26s %llu\n", OpNames[op], static_cast<unsigned long long>(OpsDone[op]));
    std::printf("  deletes refused (page not empty) %llu, files with a trailer %llu, kept hireling items "
                "returned %llu\n",
                static_cast<unsigned long long>(DeletesRefused), static_cast<unsigned long long>(SharedTrailers),
                static_cast<unsigned long long>(KeptLoads));
    std::printf("  sessions by the loader's rule for a taken place: keep %llu, elsewhere %llu, refuse %llu\n",
                static_cast<unsigned long long>(sequencesByRule[0]), static_cast<unsigned long long>(sequencesByRule[1]),
                static_cast<unsigned long long>(sequencesByRule[2]));
    std::printf("  round trips whose image a refusing loader refused (an item written onto a taken place): %llu\n",
                static_cast<unsigned long long>(LoadsRefusedByTheGame));
    std::printf("  round trips with another hireling's items kept, a living hireling's own in the game's file: %llu\n",
                static_cast<unsigned long long>(OwnInGameFileLoads));
    std::printf("failures: %llu in %llu sessions\n", static_cast<unsigned long long>(stashproof::Failures),
                static_cast<unsigned long long>(FailedSessions));
    return stashproof::Failures ? 1 : 0;
}
