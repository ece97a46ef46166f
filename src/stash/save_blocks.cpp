// The extended save image: header, personal row, the three item blocks and, when the shared row holds
// something or the hireling block holds items, the shared-row block and the trailer that finds them.
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/guest_row_copy.h"
#include "stash/page_encoding.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/shared_row.h"
#include "stash/pair_identity.h"
#include "stash/pair_settle.h"
#include "stash/save_pair.h"

namespace {

constexpr WORD InventoryTag = Tag('N', 'N');
constexpr WORD HirelingTag = Tag('M', 'M');
constexpr WORD CursorTag = Tag('J', 'J');
constexpr WORD SharedRowTag = Tag('S', 'R');
constexpr WORD ItemListTag = Tag('J', 'M');
constexpr char TrailerTag[4] = {'C', 'S', 'T', 'E'};
constexpr DWORD TrailerSize = 20;
constexpr DWORD HeaderSize = 10;
constexpr DWORD HirelingType = 7;
constexpr DWORD ItemBlockHead = 10;  // tag, 32-bit 0, "JM", count
constexpr BYTE LeftOutPage = 2;
// The header, a page count of 1, one empty page block and three empty item blocks.
constexpr DWORD EmptyLayoutSize = HeaderSize + 4 + 11 + 3 * 10;
constexpr DWORD ScratchSize = 0x2000;

struct Trailer {
    DWORD inventory;
    DWORD hireling;
    DWORD cursor;
    DWORD shared;  // 0: no shared-row block
    DWORD at;      // where the trailer starts: the end of the blocks
};

// A hireling's items between saves, per player data. Those of a hireling that was not there at the load
// never became units in this game: kept as the file held them and written back at every save. The game's
// file holds one hireling's list, so while they are kept they are the block's only items: a hireling hired
// since keeps its own in the game's file (its list written whole), and takes the kept ones at a load that
// finds it carrying nothing. Two lists on one hireling would put two items on one place. Those of
// the hireling seen at the load or the last save are remembered item by item (the game's id, the bytes
// then): at a save without it (it died) each is taken from where the game holds it now, written again only
// when it is still with that hireling and dropped when it
// has left it, so an item taken from the hireling before its death is saved once, where it went.
struct SeenItem {
    DWORD id;
    Inventory* inventory;  // the hireling's that held it
    std::vector<BYTE> bytes;
};
struct KeptItems {
    DWORD count = 0;
    std::vector<BYTE> bytes;
    std::vector<SeenItem> seen;
};
std::map<const void*, KeptItems>& Kept()
{
    static std::map<const void*, KeptItems> kept;
    return kept;
}
const void* KeyOf(UnitAny* ptChar) { return GetStashData(ptChar); }

UnitAny* Hireling(UnitAny* ptChar)
{
    return D2Game::D2GetPlayerPet ? D2Game::D2GetPlayerPet(ptChar, HirelingType, 1, CharGame(ptChar)) : nullptr;
}

bool WordTagAt(const BYTE* data, DWORD size, DWORD position, WORD tag)
{
    WORD value = 0;
    return ReadWord(data, size, position, value) && value == tag;
}

// 1: a valid trailer; 0: none; -1: a trailer tag whose offsets do not lead to the blocks.
int FindTrailer(const BYTE* data, DWORD size, Trailer& trailer)
{
    if (size < EmptyExtendedFileSize + TrailerSize || std::memcmp(data + size - 4, TrailerTag, 4) != 0)
        return 0;
    trailer.at = size - TrailerSize;
    std::memcpy(&trailer.inventory, data + trailer.at, 4);
    std::memcpy(&trailer.hireling, data + trailer.at + 4, 4);
    std::memcpy(&trailer.cursor, data + trailer.at + 8, 4);
    std::memcpy(&trailer.shared, data + trailer.at + 12, 4);
    const DWORD blocksEnd = trailer.shared ? trailer.shared : trailer.at;
    const bool ordered = trailer.inventory >= EmptyExtendedFileSize && trailer.inventory < trailer.hireling &&
                         trailer.hireling < trailer.cursor && trailer.cursor < blocksEnd &&
                         blocksEnd <= trailer.at;
    if (!ordered || !WordTagAt(data, size, trailer.inventory, InventoryTag) ||
        !WordTagAt(data, size, trailer.hireling, HirelingTag) || !WordTagAt(data, size, trailer.cursor, CursorTag) ||
        (trailer.shared && !WordTagAt(data, size, trailer.shared, SharedRowTag)))
        return -1;
    return 1;
}

// A file written without a trailer: the hireling block ends where its last empty cursor block begins.
bool LegacyHirelingEnd(const BYTE* data, DWORD size, DWORD from, DWORD& end)
{
    static const BYTE emptyCursor[ItemBlockHead] = {'J', 'J', 0, 0, 0, 0, 'J', 'M', 0, 0};
    if (size < ItemBlockHead || size - ItemBlockHead < from)
        return false;
    if (std::memcmp(data + size - ItemBlockHead, emptyCursor, ItemBlockHead) != 0)
        return false;
    end = size - ItemBlockHead;
    return true;
}

// The item list's start after a block's tag: past the 32-bit 0 unless "JM" follows the text there.
bool ItemListStart(const BYTE* data, DWORD size, DWORD position, DWORD& start)
{
    DWORD length = 0;
    if (!TextLength(data, size, position, length))
        return false;
    WORD after = 0;
    start = (ReadWord(data, size, position + length + 1, after) && after == ItemListTag) ? position : position + 4;
    return start <= size;
}

DWORD LoadItemList(UnitAny* ptChar, UnitAny* target, const BYTE* data, DWORD size, DWORD start, DWORD& end)
{
    DWORD bytesRead = 0;
    const DWORD result = D2Game::D2LoadInventory(CharGame(ptChar), target, data + start, ItemListTarget,
                                                 size - start, 0, &bytesRead);
    if (result)
        return result;
    if (bytesRead > size - start)
        return StashReadPastEnd;
    end = start + bytesRead;
    return 0;
}

DWORD LoadItemBlock(UnitAny* ptChar, UnitAny* target, WORD tag, const BYTE* data, DWORD size, DWORD* position)
{
    WORD value = 0;
    if (!ReadWord(data, size, *position, value))
        return StashReadPastEnd;
    if (value != tag)
        return StashBadTag;
    DWORD start = 0;
    if (!ItemListStart(data, size, *position + 2, start))
        return StashReadPastEnd;
    DWORD end = 0;
    const DWORD result = LoadItemList(ptChar, target, data, size, start, end);
    if (result)
        return result;
    *position = end;
    return 0;
}

// Writes tag, 0, "JM", the count of what write puts after it; false when the write is abandoned.
template <class Items>
bool SaveItemBlock(UnitAny* ptChar, WORD tag, BYTE** buffer, DWORD* size, DWORD* position, Items write)
{
    BYTE head[ItemBlockHead] = {static_cast<BYTE>(tag), static_cast<BYTE>(tag >> 8), 0, 0, 0, 0, 'J', 'M', 0, 0};
    const DWORD countAt = *position + 8;
    if (!PutBytes(ptChar, *buffer, *size, *position, head, ItemBlockHead))
        return false;
    DWORD count = 0;
    auto put = [&](UnitAny* item) {
        if (count == 0xFFFF || !PutItem(ptChar, item, *buffer, *size, *position))
            return false;
        ++count;
        return true;
    };
    if (!write(put, count))
        return false;
    (*buffer)[countAt] = static_cast<BYTE>(count);
    (*buffer)[countAt + 1] = static_cast<BYTE>(count >> 8);
    return true;
}

DWORD HirelingBlockCount(const BYTE* buffer, DWORD blockAt)
{
    return static_cast<DWORD>(buffer[blockAt + 8] | buffer[blockAt + 9] << 8);
}

}  // namespace

bool ExtendedImageIsWhole(const BYTE* data, DWORD size)
{
    Trailer trailer{};
    return size >= EmptyExtendedFileSize && std::memcmp(data, "CSTM01", 6) == 0 && FindTrailer(data, size, trailer) > 0;
}

void ForgetKeptHirelingItems(UnitAny* ptChar)
{
    ForgetKeptHirelingItemsOf(GetStashData(ptChar));
}

void ForgetKeptHirelingItemsOf(const StashPlayerData* data)
{
    Kept().erase(data);
}

bool KeepsItemsOfAnAbsentHireling(UnitAny* ptChar)
{
    auto found = Kept().find(KeyOf(ptChar));
    return found != Kept().end() && found->second.count != 0;
}

bool KeptItemsWaitForTheHireling(UnitAny* ptChar)
{
    return KeepsItemsOfAnAbsentHireling(ptChar) && Hireling(ptChar);
}

DWORD KeptHirelingItemCount(UnitAny* ptChar)
{
    auto found = Kept().find(KeyOf(ptChar));
    if (found == Kept().end())
        return 0;
    // with a hireling there, what it was seen carrying is its own
    return found->second.count + (Hireling(ptChar) ? 0 : static_cast<DWORD>(found->second.seen.size()));
}

bool SaveInventoryBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position)
{
    return SaveItemBlock(ptChar, InventoryTag, buffer, bufferSize, position, [&](auto& put, DWORD&) {
        Inventory* inventory = CharInventory(ptChar);
        for (UnitAny* item = inventory ? D2Common::D2GetFirstInventoryItem(inventory) : nullptr; item;
             item = D2Common::D2GetNextInventoryItem(item)) {
            UnitAny* unit = D2Common::D2UnitIsItem(item);
            if (!unit)
                continue;
            const BYTE page = D2Common::D2GetItemPage(unit);
            if (page != StashItemPage && page != LeftOutPage && !put(unit))
                return false;
        }
        return true;
    });
}

namespace {

// Every item the hireling carries, its cursor's included (a hireling has no save of its own).
template <class Visit>
bool EachHirelingItem(UnitAny* hireling, Visit visit)
{
    Inventory* inventory = CharInventory(hireling);
    for (UnitAny* item = inventory ? D2Common::D2GetFirstInventoryItem(inventory) : nullptr; item;
         item = D2Common::D2GetNextInventoryItem(item)) {
        UnitAny* unit = D2Common::D2UnitIsItem(item);
        if (unit && !visit(unit))
            return false;
    }
    UnitAny* cursor = inventory ? D2Common::D2GetCursorItem(inventory) : nullptr;
    return !cursor || visit(cursor);
}

DWORD EncodeScratch(UnitAny* item, std::vector<BYTE>& bytes)
{
    static BYTE scratch[ScratchSize];
    const int n = D2Common::D2SaveItem(item, scratch, ScratchSize, 1, 1, 0);
    bytes.assign(scratch, scratch + (n > 0 ? n : 0));
    return n > 0 ? static_cast<DWORD>(n) : 0;
}

bool CarriesItems(UnitAny* hireling)
{
    return !EachHirelingItem(hireling, [](UnitAny*) { return false; });
}

// The living hireling that takes the file's hireling block at a load: one the game's own file gave no items.
UnitAny* HirelingTakingTheBlock(UnitAny* ptChar)
{
    UnitAny* hireling = Hireling(ptChar);
    return hireling && !CarriesItems(hireling) ? hireling : nullptr;
}

// What the hireling carries now, item by item, for a save after its death.
void RememberHirelingItems(UnitAny* ptChar, UnitAny* hireling)
{
    KeptItems& kept = Kept()[KeyOf(ptChar)];
    kept.seen.clear();
    Inventory* inventory = CharInventory(hireling);
    EachHirelingItem(hireling, [&](UnitAny* item) {
        SeenItem seen{RecordField<DWORD>(item, unit_record::Id), inventory, {}};
        if (EncodeScratch(item, seen.bytes))
            kept.seen.push_back(std::move(seen));
        return true;
    });
}

}  // namespace

bool SaveHirelingBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position)
{
    return SaveItemBlock(ptChar, HirelingTag, buffer, bufferSize, position, [&](auto& put, DWORD& count) {
        KeptItems& kept = Kept()[KeyOf(ptChar)];
        // Items of a hireling that was not there at the load come first, as they were read.
        if (kept.count) {
            const DWORD bytes = static_cast<DWORD>(kept.bytes.size());
            if (!PutBytes(ptChar, *buffer, *bufferSize, *position, kept.bytes.data(), bytes))
                return false;
            count += kept.count;
        }
        UnitAny* hireling = Hireling(ptChar);
        // With items kept, a living hireling's own are in the game's file (its list written whole).
        const bool ownInGameFile = kept.count != 0;
        // What a hireling carried when last seen, each item from where the game has it now: with the hireling
        // there now, its walk below writes it; still with a hireling that died, the game's own file keeps it
        // with that hireling; left (taken, sold, dropped, destroyed): saved where it went or nowhere. Nothing
        // is written from the bytes last seen: an item the game holds no more is gone, and writing it back
        // would bring a destroyed or sold item back.
        if (hireling) {
            if (!ownInGameFile && !EachHirelingItem(hireling, put))
                return false;
            RememberHirelingItems(ptChar, hireling);
        } else {
            kept.seen.clear();
        }
        return true;
    });
}

bool SaveCursorBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position)
{
    return SaveItemBlock(ptChar, CursorTag, buffer, bufferSize, position, [&](auto& put, DWORD&) {
        Inventory* inventory = CharInventory(ptChar);
        UnitAny* item = inventory ? D2Common::D2GetCursorItem(inventory) : nullptr;
        return !item || put(item);
    });
}

DWORD LoadInventoryBlock(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD* position)
{
    return LoadItemBlock(ptChar, ptChar, InventoryTag, data, size, position);
}

DWORD LoadCursorBlock(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD* position)
{
    return LoadItemBlock(ptChar, ptChar, CursorTag, data, size, position);
}

// size is where the block ends at the latest: with a trailer, the cursor block's start.
DWORD LoadHirelingBlock(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD* position)
{
    UnitAny* hireling = HirelingTakingTheBlock(ptChar);
    if (hireling) {
        const DWORD result = LoadItemBlock(ptChar, hireling, HirelingTag, data, size, position);
        if (!result)
            RememberHirelingItems(ptChar, hireling);
        return result;
    }
    if (UnitAny* loaded = Hireling(ptChar))
        RememberHirelingItems(ptChar, loaded);  // its items came from the game's file
    WORD value = 0;
    if (!ReadWord(data, size, *position, value))
        return StashReadPastEnd;
    if (value != HirelingTag)
        return StashBadTag;
    DWORD start = 0;
    WORD listTag = 0;
    WORD count = 0;
    if (!ItemListStart(data, size, *position + 2, start) || !ReadWord(data, size, start, listTag) ||
        !ReadWord(data, size, start + 2, count))
        return StashReadPastEnd;
    if (listTag != ItemListTag)
        return StashBadTag;
    if (count == 0) {
        *position = start + 4;
        return 0;
    }
    // No hireling to take them (a dead one, or one the game's file gave items of its own): they are kept
    // as they are and written back at the next save.
    KeptItems& kept = Kept()[KeyOf(ptChar)];
    kept.count = count;
    kept.bytes.assign(data + start + 4, data + size);
    *position = size;
    return 0;
}

bool BuildExtendedSaveFile(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position)
{
    StashPlayerData* data = GetStashData(ptChar);
    Fog::D2Assert(!data || !CharName(ptChar), "!ptChar->ptPlayerData || !ptChar->ptPlayerData->name",
                  "m_MultiPages_ExtendedSaveFile", __LINE__);
    if (!data)
        return false;
    const BYTE header[HeaderSize] = {'C', 'S', 'T', 'M', '0', '1', 0, 0, 0, 0};
    if (!PutBytes(ptChar, *buffer, *bufferSize, *position, header, HeaderSize) ||
        saveStashList(ptChar, data->selfStash, *buffer, *bufferSize, *position) == StashEncodeFailed)
        return false;
    Trailer trailer{};
    trailer.inventory = *position;
    if (!SaveInventoryBlock(ptChar, buffer, bufferSize, position))
        return false;
    trailer.hireling = *position;
    if (!SaveHirelingBlock(ptChar, buffer, bufferSize, position))
        return false;
    trailer.cursor = *position;
    if (!SaveCursorBlock(ptChar, buffer, bufferSize, position))
        return false;

    // A character with nothing saved keeps exactly the file an older reader knows: with nothing in it, it
    // merges nothing wherever it lies. Every other file names its game file in the pair record. A shared
    // row that is the folder's goes to the folder's file.
    const bool sharedContent =
        SharedRowInExtendedFile(ptChar) && data->sharedStash && !IsEmptyFrom(ptChar, data->sharedStash);
    // A guest keeping its files: the row sent to its client with this save, or the copy carried.
    const bool rowIsClients = SharedRowGoesToClient(ptChar);
    const bool guestCopy = HasGuestRowCopyBlock(ptChar, rowIsClients);
    if (!sharedContent && !guestCopy && HirelingBlockCount(*buffer, trailer.hireling) == 0 &&
        *position == EmptyLayoutSize)
        return true;
    if (sharedContent) {
        trailer.shared = *position;
        const BYTE tag[2] = {static_cast<BYTE>(SharedRowTag), static_cast<BYTE>(SharedRowTag >> 8)};
        if (!PutBytes(ptChar, *buffer, *bufferSize, *position, tag, 2) ||
            saveStashList(ptChar, data->sharedStash, *buffer, *bufferSize, *position) == StashEncodeFailed)
            return false;
    }
    if (guestCopy) {
        DWORD rowSize = 0;
        BYTE* row = rowIsClients ? BuildSharedRowImage(ptChar, rowSize) : nullptr;
        const bool put = (!rowIsClients || row) && PutGuestRowCopyBlock(ptChar, row, rowSize, *buffer, *bufferSize,
                                                                         *position);
        FreeSharedRowImageBuild(ptChar, row);
        if (!put)
            return false;
    }
    // Who the file is saved for, then the pair record, its game files unknown until the save fills them in.
    BYTE identity[PairIdentitySize];
    EncodePairIdentity(CharacterIdentityOf(ptChar), identity);
    const BYTE pair[PairRecordSize] = {'P', 'R'};
    if (!PutBytes(ptChar, *buffer, *bufferSize, *position, identity, PairIdentitySize) ||
        !PutBytes(ptChar, *buffer, *bufferSize, *position, pair, PairRecordSize))
        return false;
    (*buffer)[PairIdentityHeaderAt] |= PairIdentityFlag;
    BYTE tail[TrailerSize];
    std::memcpy(tail, &trailer.inventory, 4);
    std::memcpy(tail + 4, &trailer.hireling, 4);
    std::memcpy(tail + 8, &trailer.cursor, 4);
    std::memcpy(tail + 12, &trailer.shared, 4);
    std::memcpy(tail + 16, TrailerTag, 4);
    return PutBytes(ptChar, *buffer, *bufferSize, *position, tail, TrailerSize);
}

ExtendedImageBuild BuildExtendedImage(UnitAny* ptChar, const char* source)
{
    ExtendedImageBuild build{};
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !(data->extFlags & ExtLoaded))
        return build;  // data that was never loaded is never written over
    build.pool = CharPool(ptChar);
    build.size = ExtendedBuildBufferSize;
    build.buffer = static_cast<BYTE*>(Fog::D2AllocMem(build.pool, build.size, source, __LINE__, 0));
    if (!build.buffer) {
        D2String::LogMsg("Error : Memory allocation Extended SaveFile");
        return build;
    }
    build.built = BuildExtendedSaveFile(ptChar, &build.buffer, &build.size, &build.position);
    return build;
}

void FreeExtendedImage(ExtendedImageBuild& build, const char* source)
{
    if (build.buffer)
        Fog::D2FreeMem(build.pool, build.buffer, source, __LINE__, 0);
    build.buffer = nullptr;
}

DWORD LoadExtendedSaveFile(UnitAny* ptChar, const BYTE* data, DWORD size)
{
    StashPlayerData* stash = GetStashData(ptChar);
    const bool besidePlainGameFile = GameFileSavedWithoutStash(ptChar);
    if (!ptChar || !stash || !data)
        return 0;
    // A second decode into the same character would make every page and item of the file twice.
    if (stash->extFlags & ExtLoaded)
        return 0;
    if (size < 6 || std::memcmp(data, "CSTM", 4) != 0 || data[4] != '0' || data[5] != '1')
        return ExtendedFileBadHeader;
    if (size < EmptyExtendedFileSize)
        return StashReadPastEnd;
    Fog::D2Assert(!CharName(ptChar), "!ptChar->ptPlayerData || !ptChar->ptPlayerData->name",
                  "m_MultiPages_ExtendedSaveFile", __LINE__);
    ForgetKeptHirelingItems(ptChar);
    Trailer trailer{};
    const int found = FindTrailer(data, size, trailer);
    if (found < 0)
        return ExtendedFileBroken;
    const bool hasTrailer = found > 0;

    Inventory* inventory = CharInventory(ptChar);
    DWORD position = HeaderSize;
    DWORD result = loadStashList(ptChar, data, hasTrailer ? trailer.inventory : size, position, 0);
    if (!result && hasTrailer && position != trailer.inventory)
        result = ExtendedFileBroken;
    // Only the 14-byte image of a character without a file has no item blocks; any other image that ends
    // before them is cut short.
    const bool newCharacter = size == EmptyExtendedFileSize && position == size;
    if (!result && !newCharacter)
        result = LoadInventoryBlock(ptChar, data, size, &position);
    if (!result && !newCharacter) {
        DWORD hirelingEnd = size;
        if (hasTrailer)
            hirelingEnd = trailer.cursor;
        else if (!HirelingTakingTheBlock(ptChar) && !LegacyHirelingEnd(data, size, position, hirelingEnd))
            hirelingEnd = size;
        const DWORD at = position;
        result = LoadHirelingBlock(ptChar, data, hirelingEnd, &position);
        if (!result && !hasTrailer && position == hirelingEnd && hirelingEnd == size && KeptHirelingItemCount(ptChar)) {
            // Kept bytes that may run into the cursor block cannot be written back as hireling items.
            ForgetKeptHirelingItems(ptChar);
            position = at;
            result = ExtendedFileBroken;
        }
    }
    // The cursor block is the cursor item's one place; a game file of an older save may still hold it. One
    // saved by a game without the stash holds that game's own cursor item: this one is another, loaded too.
    if (!result && !newCharacter && inventory && (!D2Common::D2GetCursorItem(inventory) || besidePlainGameFile))
        result = LoadCursorBlock(ptChar, data, hasTrailer ? trailer.shared ? trailer.shared : trailer.at : size,
                                 &position);
    if (!result && hasTrailer && trailer.shared) {
        Stash* personal = stash->currentStash;
        DWORD sharedAt = trailer.shared + 2;
        result = loadStashList(ptChar, data, trailer.at, sharedAt, 1);
        if (personal && stash->currentStash != personal)
            SelectStash(ptChar, personal, PageChange::MakeCurrent, StashSide::Server);
    }
    if (!result && hasTrailer)
        result = ReadGuestRowCopy(ptChar, data, size);
    if (result) {
        ForgetKeptHirelingItems(ptChar);
        ForgetGuestRowCopyOf(stash);
        return result;
    }
    stash->extFlags |= ExtLoaded;
    return 0;
}
