/*
 * Imitates the game's units, inventories, item coder and memory pools on the heap, in raw records
 * that At reads and writes by byte offset. Bind points the plug-in's function pointers at the
 * routines here and ends in Reset, which makes the one game record new units refer to, so it has
 * to run before units are made. Items hang in a linked chain on their inventory, apart from the
 * cursor's slot, and get cells only after Fits has agreed. Memory goes through Allocate and
 * Release, whose Blocks map feeds the leak and misuse counters. All of this is file-wide state, so
 * there is one world at a time.
 */
#include "game_model.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <unordered_map>

#include "features/custom_packets.h"
#include "host/modules.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/stash_types.h"

namespace model {
namespace {

constexpr DWORD UnitBytes = 0x100;
constexpr DWORD ItemDataBytes = 0x100;
constexpr DWORD PathBytes = 0x20;
constexpr DWORD InventoryBytes = 0x40;
// Leaves room for a StashPlayerData behind the first 0x16C bytes, so the player record is one
// zeroed block.
constexpr DWORD PlayerDataBytes = 0x16C + sizeof(StashPlayerData);
constexpr DWORD GameBytes = 0x100;
constexpr std::size_t ItemPlaced = 0x80;   // model's own: the item occupies its cells
constexpr std::size_t ItemQuality = 0x84;
// The cursor has a slot of its own outside the chain from first to last, so walking the chain
// never meets the cursor's item. The pointer slots lie four bytes apart, which holds only where
// pointers are four bytes wide.
constexpr std::size_t InvOwner = 0x08, InvFirst = 0x0C, InvLast = 0x10, InvCursor = 0x20;
constexpr std::size_t ItemPageByte = 0x45;

char GamePoolTag;  // the game's memory pool is this address
std::unordered_map<void*, void*> Blocks;  // live block -> pool (null: Fog's own memory)
long BadFreeCount = 0;
// Negative means no failure. Otherwise it is the number of game pool allocations that still
// succeed; once at 0 it stays there, and each further one gives null until the value is set anew.
long FailAfter = -1;
GameStruct* TheGame = nullptr;
std::vector<UnitAny*> Characters;
std::map<UnitAny*, UnitAny*> Hirelings;
std::set<UnitAny*> LiveItems;  // the game's lookup of an item by its id finds these
std::vector<Sent> Messages;
std::string Folder = ".\\";
BYTE NetClientRecord[0x500];

// Records the block under its pool, so that Release can tell a free to the wrong pool from a good
// one. After FailPoolAfter(2), two game pool allocations succeed and the third and later ones give
// null; Fog's own memory is not counted down.
void* Allocate(void* pool, DWORD size)
{
    if (pool == &GamePoolTag && FailAfter >= 0) {
        if (FailAfter == 0)
            return nullptr;
        --FailAfter;
    }
    // Zeroed memory is relied on: a new item starts unplaced and without a next item, a new
    // inventory with an empty chain and cursor. A size of 0 becomes 1, since calloc may answer
    // null for nothing.
    void* block = std::calloc(1, size ? size : 1);
    if (block)
        Blocks[block] = pool;
    return block;
}

// Frees a block only when it is live and came from the same pool. A mismatch is counted and the
// memory left alone, so a double free shows up in BadFrees instead of damaging the heap.
void Release(void* pool, void* block)
{
    // Freeing null does nothing and is not counted as misuse.
    if (!block)
        return;
    auto found = Blocks.find(block);
    if (found == Blocks.end() || found->second != pool) {
        ++BadFreeCount;
        return;
    }
    Blocks.erase(found);
    std::free(block);
}

// Gives a reference into the raw record, for reading and for writing. Nothing checks the offset
// against the block's size, so a new offset has to fit the byte constants above.
template <class T>
T& At(void* record, std::size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<BYTE*>(record) + offset);
}

// The same slot holds an item's data and a character's player data. Hirelings get no such block
// here, so it stays null for them.
BYTE* DataOf(UnitAny* unit) { return At<BYTE*>(unit, 0x14); }
BYTE* PathOf(UnitAny* unit) { return At<BYTE*>(unit, 0x2C); }
Inventory* InvOf(UnitAny* unit) { return unit ? At<Inventory*>(unit, 0x60) : nullptr; }

UnitAny* NewUnit(DWORD type)
{
    UnitAny* unit = static_cast<UnitAny*>(Allocate(&GamePoolTag, UnitBytes));
    At<DWORD>(unit, 0x00) = type;
    // The pointer is taken when the unit is made, so a unit must not outlive the Reset that
    // replaces the game record.
    At<GameStruct*>(unit, 0x80) = TheGame;
    return unit;
}

Inventory* NewInventory(UnitAny* owner)
{
    Inventory* inventory = static_cast<Inventory*>(Allocate(&GamePoolTag, InventoryBytes));
    At<UnitAny*>(inventory, InvOwner) = owner;
    At<Inventory*>(owner, 0x60) = inventory;
    return inventory;
}

// Appends at the tail, which keeps the items in the order they were added. The item must not be in
// a chain already, because its next link is cleared first. ItemPlaced is left alone: InvAddItem
// sets it beforehand, while LoadInventory chains items that own no cells.
void Chain(Inventory* inventory, UnitAny* item)
{
    At<UnitAny*>(DataOf(item), 0x64) = nullptr;
    At<Inventory*>(DataOf(item), 0x5C) = inventory;
    UnitAny* last = At<UnitAny*>(inventory, InvLast);
    if (last)
        At<UnitAny*>(DataOf(last), 0x64) = item;
    else
        At<UnitAny*>(inventory, InvFirst) = item;
    At<UnitAny*>(inventory, InvLast) = item;
}

// Tests the page's edges first, then every placed item on that page. In the 10 x 4 inventory a
// class 10 item (2 x 3) fits at y = 1, as 1 + 3 = 4, but not at y = 2, as 2 + 3 = 5. A page
// without a grid refuses everything.
bool Fits(Inventory* inventory, UnitAny* item, DWORD x, DWORD y, BYTE page)
{
    const auto grid = Grid(page);
    const auto size = Size(static_cast<WORD>(At<DWORD>(item, 0x04)));
    if (grid.first == 0 || x + size.first > static_cast<DWORD>(grid.first) ||
        y + size.second > static_cast<DWORD>(grid.second))
        return false;
    for (UnitAny* other = At<UnitAny*>(inventory, InvFirst); other; other = At<UnitAny*>(DataOf(other), 0x64)) {
        // Items held without a place and items on other pages block no cells, and the item never
        // collides with itself.
        if (other == item || !DataOf(other)[ItemPlaced] || DataOf(other)[ItemPageByte] != page)
            continue;
        const auto otherSize = Size(static_cast<WORD>(At<DWORD>(other, 0x04)));
        const DWORD ox = At<DWORD>(PathOf(other), 0x0C), oy = At<DWORD>(PathOf(other), 0x10);
        // Two rectangles overlap when each starts before the other ends, on both axes. Touching is
        // allowed: an item at x = 0 of width 2 leaves x = 2 free, since 2 < 0 + 2 is false.
        if (x < ox + otherSize.first && ox < x + size.first && y < oy + otherSize.second && oy < y + size.second)
            return false;
    }
    return true;
}

// Writes the position only; it neither tests the cells nor marks them as taken.
void SetPlace(UnitAny* item, BYTE page, DWORD x, DWORD y)
{
    DataOf(item)[ItemPageByte] = page;
    At<DWORD>(PathOf(item), 0x0C) = x;
    At<DWORD>(PathOf(item), 0x10) = y;
}

// ---- the routines bound into the plug-in ---------------------------------------------------------------
UnitAny* __stdcall FirstItem(Inventory* inventory) { return inventory ? At<UnitAny*>(inventory, InvFirst) : nullptr; }
UnitAny* __stdcall NextItem(UnitAny* item) { return item ? At<UnitAny*>(DataOf(item), 0x64) : nullptr; }
UnitAny* __stdcall UnitIsItem(UnitAny* unit) { return unit && At<DWORD>(unit, 0) == 4 ? unit : nullptr; }
BYTE __stdcall GetItemPage(UnitAny* item) { return DataOf(item)[ItemPageByte]; }
void __stdcall SetItemPage(UnitAny* item, BYTE page) { DataOf(item)[ItemPageByte] = page; }
UnitAny* __stdcall CursorItem(Inventory* inventory) { return inventory ? At<UnitAny*>(inventory, InvCursor) : nullptr; }
void* __stdcall PlayerData(UnitAny* unit) { return DataOf(unit); }

// Fits comes before any write, so a refused item keeps its old page, position and links, and still
// belongs to the caller.
DWORD __stdcall InvAddItem(Inventory* inventory, UnitAny* item, DWORD x, DWORD y, DWORD, DWORD, BYTE page)
{
    if (!inventory || !item || !Fits(inventory, item, x, y, page))
        return 0;
    SetPlace(item, page, x, y);
    DataOf(item)[ItemPlaced] = 1;
    Chain(inventory, item);
    return 1;
}

// Walks the chain to find the item's predecessor, as the links run one way. An item that is not in
// this chain, the cursor's among them, gives null and changes nothing. A removed item keeps its
// page and position, but loses its cells and its inventory.
UnitAny* __stdcall InvRemoveItem(Inventory* inventory, UnitAny* item)
{
    UnitAny* previous = nullptr;
    for (UnitAny* at = At<UnitAny*>(inventory, InvFirst); at; previous = at, at = At<UnitAny*>(DataOf(at), 0x64)) {
        if (at != item)
            continue;
        UnitAny* next = At<UnitAny*>(DataOf(at), 0x64);
        if (previous)
            At<UnitAny*>(DataOf(previous), 0x64) = next;
        else
            At<UnitAny*>(inventory, InvFirst) = next;
        // Taking out the tail moves the end back by one; for a sole item that is null, and the
        // next Chain call then starts a new list.
        if (At<UnitAny*>(inventory, InvLast) == item)
            At<UnitAny*>(inventory, InvLast) = previous;
        At<UnitAny*>(DataOf(item), 0x64) = nullptr;
        At<Inventory*>(DataOf(item), 0x5C) = nullptr;
        DataOf(item)[ItemPlaced] = 0;
        DataOf(item)[0x69] = 0;  // the game resets the node page; the stash writes it back
        return item;
    }
    return nullptr;
}

// Goes row by row from the top left, so the lowest y wins and then the lowest x. InvAddItem does
// the testing and the placing in one call. A page without a grid has no cells to try, and the
// answer is false.
bool PlaceFirstFree(Inventory* inventory, UnitAny* item, BYTE page)
{
    const auto grid = Grid(page);
    for (int y = 0; y < grid.second; ++y)
        for (int x = 0; x < grid.first; ++x)
            if (InvAddItem(inventory, item, static_cast<DWORD>(x), static_cast<DWORD>(y), 0x0C, 0, page))
                return true;
    return false;
}

int __stdcall SaveItem(UnitAny* item, BYTE* buffer, DWORD size, DWORD, DWORD, DWORD)
{
    return EncodeItem(item, buffer, size);
}

// Answers 0 when all records were read, 1 for a missing inventory or bad header, 2 for a record
// that is cut off or too short, 3 for a wrong check byte. On a failure bytesRead stays 0, while
// the items of earlier records stay in the inventory.
DWORD __fastcall LoadInventory(GameStruct*, UnitAny* unit, const BYTE* data, DWORD, DWORD size, DWORD,
                               DWORD* bytesRead)
{
    *bytesRead = 0;
    Inventory* inventory = InvOf(unit);
    if (!inventory || size < 4 || data[0] != 'J' || data[1] != 'M')
        return 1;
    const DWORD count = data[2] | data[3] << 8;
    DWORD at = 4;
    for (DWORD i = 0; i < count; ++i) {
        if (at >= size)
            return 2;
        const DWORD length = data[at];
        // At least 12 bytes means the fixed fields up to offset 10 and the check byte are there.
        // The subtraction cannot wrap, because at < size was tested just before.
        if (length < 12 || length > size - at)
            return 2;
        BYTE check = 0;
        for (DWORD k = 0; k < length - 1; ++k)
            check ^= data[at + k];
        if (check != data[at + length - 1])
            return 3;
        std::uint32_t serial;
        std::memcpy(&serial, data + at + 1, 4);
        const WORD classId = static_cast<WORD>(data[at + 5] | data[at + 6] << 8);
        UnitAny* item = NewItem(serial, classId);
        DataOf(item)[ItemQuality] = data[at + 7];
        const BYTE page = data[at + 8];
        SetPlace(item, page, data[at + 9], data[at + 10]);
        // The first record on page 0xFE takes the cursor slot. A second one finds it taken and, as
        // that page has no grid, ends up in the chain without a place.
        if (page == CursorPage && !At<UnitAny*>(inventory, InvCursor)) {
            At<UnitAny*>(inventory, InvCursor) = item;
            At<Inventory*>(DataOf(item), 0x5C) = inventory;
        } else if (!InvAddItem(inventory, item, data[at + 9], data[at + 10], 0x0C, 0, page) &&
                   !PlaceFirstFree(inventory, item, page)) {
            Chain(inventory, item);  // its place is taken and its page full: held on its page, unplaced
        }
        // The length also skips the filler. Bytes behind the last record are not looked at;
        // bytesRead tells the caller where they begin.
        at += length;
    }
    *bytesRead = at;
    return 0;
}

UnitAny* __fastcall PlayerPet(UnitAny* unit, DWORD, DWORD, GameStruct*)
{
    auto found = Hirelings.find(unit);
    return found == Hirelings.end() ? nullptr : found->second;
}

// Records the packet in place of sending it; the client is ignored, so the messages of all
// characters share one list in the order sent. Data of another size than CustomPacket is dropped,
// and the text is kept for subtype 26 alone.
void __fastcall SendToClient(NetClient*, const void* data, DWORD size)
{
    if (size != sizeof(CustomPacket))
        return;
    CustomPacket packet;
    std::memcpy(&packet, data, sizeof packet);
    char name[PageNameBytes + 1];
    CustomPacketPageName(reinterpret_cast<const BYTE*>(&packet), name);
    Messages.push_back({packet.subtype, packet.param1, packet.param2, packet.param3,
                        packet.subtype == 26 ? std::string(name) : std::string()});
}

void* __fastcall AllocMem(void* pool, DWORD size, const char*, DWORD, DWORD) { return Allocate(pool, size); }
void __fastcall FreeMem(void* pool, void* memory, const char*, DWORD, DWORD) { Release(pool, memory); }
// The null pool marks Fog's own memory in Blocks, which keeps it out of LiveBlocks and out of
// reach of FailPoolAfter.
void* __fastcall FogAlloc(DWORD size, const char*, DWORD, DWORD) { return Allocate(nullptr, size); }
void* __fastcall FogFree(void* memory, const char*, DWORD, DWORD)
{
    Release(nullptr, memory);
    return nullptr;
}
// A folder longer than the buffer is cut to size - 1 characters, and the answer is 1 all the same.
DWORD __fastcall SavePath(char* buffer, DWORD size)
{
    std::snprintf(buffer, size, "%s", Folder.c_str());
    return 1;
}

void FreeList(UnitAny* item)
{
    while (item) {
        // The link lies in the item's data block, which FreeItem releases, so it has to be read
        // first.
        UnitAny* next = At<UnitAny*>(DataOf(item), 0x64);
        FreeItem(item);
        item = next;
    }
}

// Compares the serial that NewItem stores at 0x0C. The set is ordered by address, so of two live
// items with one serial, which is found depends on where they were allocated.
UnitAny* __fastcall GameGetObject(GameStruct*, DWORD type, DWORD id)
{
    if (type != 4)
        return nullptr;
    for (UnitAny* item : LiveItems)
        if (At<DWORD>(item, 0x0C) == id)
            return item;
    return nullptr;
}

// Frees the chain, then the cursor's item, which the chain does not hold, then the inventory
// itself. The unit's pointer to it is not cleared; both callers release the unit right afterwards.
void FreeInventory(UnitAny* unit)
{
    Inventory* inventory = InvOf(unit);
    if (!inventory)
        return;
    FreeList(At<UnitAny*>(inventory, InvFirst));
    if (UnitAny* cursor = At<UnitAny*>(inventory, InvCursor))
        FreeItem(cursor);
    Release(&GamePoolTag, inventory);
}

}  // namespace

void Bind()
{
    D2Common::D2GetFirstInventoryItem = FirstItem;
    D2Common::D2GetNextInventoryItem = NextItem;
    D2Common::D2UnitIsItem = UnitIsItem;
    D2Common::D2GetItemPage = GetItemPage;
    D2Common::D2SetItemPage = SetItemPage;
    D2Common::D2GetCursorItem = CursorItem;
    D2Common::D2GetPlayerData = PlayerData;
    D2Common::D2InvAddItem = InvAddItem;
    D2Common::D2InvRemoveItem = InvRemoveItem;
    D2Common::D2SaveItem = SaveItem;
    D2Game::D2LoadInventory = LoadInventory;
    D2Game::D2GetPlayerPet = PlayerPet;
    D2Game::D2GameGetObject = GameGetObject;
    D2Game::D2SendPacketToClient = SendToClient;
    Fog::D2AllocMem = AllocMem;
    Fog::D2FreeMem = FreeMem;
    Fog::D2FogMemAlloc = FogAlloc;
    Fog::D2FogMemDeAlloc = FogFree;
    Fog::D2FogGetSavePath = SavePath;
    Reset();
}

void FreeCharacters()
{
    // FreeCharacter takes the character out of the vector, which is what ends this loop.
    while (!Characters.empty())
        FreeCharacter(Characters.back());
}

// Characters go before the game record, since their units point at it. The bad free count and the
// save folder carry over from one world to the next.
void Reset()
{
    FreeCharacters();
    if (TheGame)
        Release(&GamePoolTag, TheGame);
    TheGame = static_cast<GameStruct*>(Allocate(&GamePoolTag, GameBytes));
    // Code that takes the pool's address from the game record thereby allocates from the pool that
    // LiveBlocks counts.
    At<void*>(TheGame, 0x1C) = &GamePoolTag;
    At<DWORD>(TheGame, 0x70) = 1;
    Messages.clear();
    FailAfter = -1;
}

GameStruct* Game() { return TheGame; }

UnitAny* NewCharacter(const char* name)
{
    UnitAny* unit = NewUnit(0);
    BYTE* data = static_cast<BYTE*>(Allocate(&GamePoolTag, PlayerDataBytes));
    // At most 15 characters of the name are kept, followed by the terminator.
    std::snprintf(reinterpret_cast<char*>(data), 16, "%s", name);
    At<NetClient*>(data, 0x9C) = reinterpret_cast<NetClient*>(NetClientRecord);
    At<BYTE*>(unit, 0x14) = data;
    At<DWORD>(unit, 0x08) = 0x1234;
    NewInventory(unit);
    Characters.push_back(unit);
    return unit;
}

UnitAny* NewHireling(UnitAny* character)
{
    // The map has one entry for a character, so an earlier hireling is freed before the new one
    // replaces it.
    KillHireling(character);
    UnitAny* hireling = NewUnit(1);
    NewInventory(hireling);
    Hirelings[character] = hireling;
    return hireling;
}

void KillHireling(UnitAny* character)
{
    auto found = Hirelings.find(character);
    if (found == Hirelings.end())
        return;
    FreeInventory(found->second);
    Release(&GamePoolTag, found->second);
    Hirelings.erase(found);
}

// Makes an item that no inventory holds: the caller frees it with FreeItem unless it goes to a
// character, whose end frees it too. Serials are not checked for duplicates.
UnitAny* NewItem(std::uint32_t serial, WORD classId)
{
    UnitAny* item = NewUnit(4);
    At<DWORD>(item, 0x04) = classId;
    At<DWORD>(item, 0x0C) = serial;
    At<BYTE*>(item, 0x14) = static_cast<BYTE*>(Allocate(&GamePoolTag, ItemDataBytes));
    At<BYTE*>(item, 0x2C) = static_cast<BYTE*>(Allocate(&GamePoolTag, PathBytes));
    LiveItems.insert(item);
    return item;
}

bool Put(UnitAny* unit, UnitAny* item, Place place)
{
    return InvAddItem(InvOf(unit), item, place.x, place.y, 0x0C, 0, place.page) != 0;
}

// Fills the slot without touching the chain, so the item must have left any chain and the slot
// must be empty beforehand.
void PutOnCursor(UnitAny* unit, UnitAny* item)
{
    SetPlace(item, CursorPage, 0, 0);
    At<UnitAny*>(InvOf(unit), InvCursor) = item;
    At<Inventory*>(DataOf(item), 0x5C) = InvOf(unit);
}

// Does not unlink the item. Call InvRemoveItem first, unless the whole chain is being dropped. The
// unit goes last, because it holds the pointers to the other two blocks.
void FreeItem(UnitAny* item)
{
    LiveItems.erase(item);
    Release(&GamePoolTag, DataOf(item));
    Release(&GamePoolTag, PathOf(item));
    Release(&GamePoolTag, item);
}

// Empties the stash pages of both rows while the player record still exists, then drops the rows,
// the hireling, the inventory and at last the record and the unit.
void FreeCharacter(UnitAny* character)
{
    if (StashPlayerData* stash = GetStashData(character)) {
        for (Stash* row : {stash->selfStash, stash->sharedStash})
            for (Stash* page = row; page; page = page->nextStash) {
                FreeList(page->ptListItem);
                // Cleared so that no page still points at freed items when the rows are released.
                page->ptListItem = nullptr;
            }
        ReleaseStashRows(character);
        ForgetKeptHirelingItems(character);
    }
    KillHireling(character);
    FreeInventory(character);
    Release(&GamePoolTag, DataOf(character));
    Release(&GamePoolTag, character);
    for (auto at = Characters.begin(); at != Characters.end(); ++at)
        if (*at == character) {
            // Erasing ends the iterator's validity, so the loop must be left at once.
            Characters.erase(at);
            break;
        }
}

std::uint32_t Serial(UnitAny* item) { return At<DWORD>(item, 0x0C); }
Place PlaceOf(UnitAny* item)
{
    return {DataOf(item)[ItemPageByte], static_cast<BYTE>(At<DWORD>(PathOf(item), 0x0C)),
            static_cast<BYTE>(At<DWORD>(PathOf(item), 0x10))};
}
bool Placed(UnitAny* item) { return DataOf(item)[ItemPlaced] != 0; }
BYTE NodePage(UnitAny* item) { return DataOf(item)[0x69]; }
void SetNodePage(UnitAny* item, BYTE page) { DataOf(item)[0x69] = page; }

std::pair<int, int> Size(WORD classId)
{
    switch (classId) {
    case 10: return {2, 3};
    case 11: return {2, 2};
    case 12: return {2, 4};
    case 13: return {1, 3};
    case 14: return {1, 2};
    case 15: return {2, 1};
    default: return {1, 1};
    }
}

std::pair<int, int> Grid(BYTE page)
{
    switch (page) {
    case InventoryPage: return {10, 4};
    case 2: return {10, 4};
    case 3: return {3, 4};
    case StashPage: return {6, 8};
    default: return {0, 0};
    }
}

// Each comparison adds 0 or 1. The game record counts as one block; NewCharacter adds three (unit,
// player data, inventory), NewHireling two and NewItem three (unit, data, path).
long LiveBlocks()
{
    long live = 0;
    for (const auto& block : Blocks)
        live += block.second == &GamePoolTag;
    return live;
}
long LiveFogBlocks()
{
    long live = 0;
    for (const auto& block : Blocks)
        live += block.second == nullptr;
    return live;
}
long BadFrees() { return BadFreeCount; }
void FailPoolAfter(long n) { FailAfter = n; }
std::vector<Sent>& SentMessages() { return Messages; }
void SetSaveFolder(const std::string& folder) { Folder = folder; }
const std::string& SaveFolder() { return Folder; }

// Returns the record's length, or 0 with nothing written when the buffer is too small. Serial 102
// gives 12 + 102 % 16 = 18 bytes; the longest record has 27.
int EncodeItem(UnitAny* item, BYTE* buffer, DWORD size)
{
    const std::uint32_t serial = Serial(item);
    const DWORD length = 12 + serial % 16;
    if (size < length)
        return 0;
    buffer[0] = static_cast<BYTE>(length);
    std::memcpy(buffer + 1, &serial, 4);
    const DWORD classId = At<DWORD>(item, 0x04);
    buffer[5] = static_cast<BYTE>(classId);
    buffer[6] = static_cast<BYTE>(classId >> 8);
    buffer[7] = DataOf(item)[ItemQuality];
    const Place place = PlaceOf(item);
    buffer[8] = place.page;
    buffer[9] = place.x;
    buffer[10] = place.y;
    // The filler depends on the serial and the index alone, so an unchanged item encodes to the
    // same bytes each time. For serial 102 the first filler byte is (102 * 31 + 11) mod 256 = 101.
    // A 12-byte record has none.
    for (DWORD k = 11; k < length - 1; ++k)
        buffer[k] = static_cast<BYTE>(serial * 31 + k);
    BYTE check = 0;
    for (DWORD k = 0; k < length - 1; ++k)
        check ^= buffer[k];
    buffer[length - 1] = check;
    return static_cast<int>(length);
}

}  // namespace model
