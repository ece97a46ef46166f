// The extended save image: header, personal row, the three item blocks and, when the shared row holds
// something or the hireling block holds items, the shared-row block and the trailer that finds them.
#include <cstring>
#include <map>
#include <vector>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/page_encoding.h"
#include "stash/pages.h"
#include "stash/save_file.h"
#include "stash/shared_row.h"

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

struct Trailer {
    DWORD inventory;
    DWORD hireling;
    DWORD cursor;
    DWORD shared;  // 0: no shared-row block
    DWORD at;      // where the trailer starts: the end of the blocks
};

// Hireling items kept as bytes, per player data: those of a hireling that was not there at the load or has
// died since, written back at every save; and what the hireling carried when last seen at a load or a save,
// which become kept ones at a save without it.
struct KeptItems {
    DWORD count = 0;
    std::vector<BYTE> bytes;
    DWORD carriedCount = 0;
    std::vector<BYTE> carried;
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

void ForgetKeptHirelingItems(UnitAny* ptChar)
{
    ForgetKeptHirelingItemsOf(GetStashData(ptChar));
}

void ForgetKeptHirelingItemsOf(const StashPlayerData* data)
{
    Kept().erase(data);
}

DWORD KeptHirelingItemCount(UnitAny* ptChar)
{
    auto found = Kept().find(KeyOf(ptChar));
    return found == Kept().end() ? 0 : found->second.count;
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

bool SaveHirelingBlock(UnitAny* ptChar, BYTE** buffer, DWORD* bufferSize, DWORD* position)
{
    return SaveItemBlock(ptChar, HirelingTag, buffer, bufferSize, position, [&](auto& put, DWORD& count) {
        auto kept = Kept().find(KeyOf(ptChar));
        UnitAny* hireling = Hireling(ptChar);
        if (!hireling && kept != Kept().end() && kept->second.carriedCount) {
            // A hireling that died since it was last seen: what it carried then is kept from now on like the
            // items of one that was not there at the load, so that it comes back with it.
            KeptItems& items = kept->second;
            if (items.count + items.carriedCount > 0xFFFF)
                return false;
            items.bytes.insert(items.bytes.end(), items.carried.begin(), items.carried.end());
            items.count += items.carriedCount;
            items.carriedCount = 0;
            items.carried.clear();
        }
        // Items of a hireling that was not there at the load come first, as they were read.
        if (kept != Kept().end() && kept->second.count) {
            const DWORD bytes = static_cast<DWORD>(kept->second.bytes.size());
            if (!PutBytes(ptChar, *buffer, *bufferSize, *position, kept->second.bytes.data(), bytes))
                return false;
            count += kept->second.count;
        }
        const DWORD from = *position;
        const DWORD countFrom = count;
        Inventory* inventory = CharInventory(hireling);
        for (UnitAny* item = inventory ? D2Common::D2GetFirstInventoryItem(inventory) : nullptr; item;
             item = D2Common::D2GetNextInventoryItem(item)) {
            UnitAny* unit = D2Common::D2UnitIsItem(item);
            if (unit && !put(unit))
                return false;
        }
        // A hireling has no save of its own: an item on its cursor is written with the others, or it would
        // be gone at the next load.
        UnitAny* cursor = inventory ? D2Common::D2GetCursorItem(inventory) : nullptr;
        if (cursor && !put(cursor))
            return false;
        if (hireling && (count != countFrom || kept != Kept().end())) {
            KeptItems& seen = Kept()[KeyOf(ptChar)];
            seen.carriedCount = count - countFrom;
            seen.carried.assign(*buffer + from, *buffer + *position);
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
    UnitAny* hireling = Hireling(ptChar);
    if (hireling) {
        const DWORD at = *position;
        const DWORD result = LoadItemBlock(ptChar, hireling, HirelingTag, data, size, position);
        DWORD start = 0;
        WORD count = 0;
        // What it carries now, for a save after it dies.
        if (!result && ItemListStart(data, size, at + 2, start) && ReadWord(data, size, start + 2, count) && count &&
            start + 4 <= *position) {
            KeptItems& seen = Kept()[KeyOf(ptChar)];
            seen.carriedCount = count;
            seen.carried.assign(data + start + 4, data + *position);
        }
        return result;
    }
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
    // No hireling to take them (a dead one): its items are kept as they are and written back at the next
    // save, so that they come back with it.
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

    // Without shared content or hireling items the file is exactly the one an older reader knows. A shared
    // row that is the folder's goes to the folder's file.
    const bool sharedContent =
        SharedRowInExtendedFile(ptChar) && data->sharedStash && !IsEmptyFrom(ptChar, data->sharedStash);
    if (!sharedContent && HirelingBlockCount(*buffer, trailer.hireling) == 0)
        return true;
    if (sharedContent) {
        trailer.shared = *position;
        const BYTE tag[2] = {static_cast<BYTE>(SharedRowTag), static_cast<BYTE>(SharedRowTag >> 8)};
        if (!PutBytes(ptChar, *buffer, *bufferSize, *position, tag, 2) ||
            saveStashList(ptChar, data->sharedStash, *buffer, *bufferSize, *position) == StashEncodeFailed)
            return false;
    }
    BYTE tail[TrailerSize];
    std::memcpy(tail, &trailer.inventory, 4);
    std::memcpy(tail + 4, &trailer.hireling, 4);
    std::memcpy(tail + 8, &trailer.cursor, 4);
    std::memcpy(tail + 12, &trailer.shared, 4);
    std::memcpy(tail + 16, TrailerTag, 4);
    return PutBytes(ptChar, *buffer, *bufferSize, *position, tail, TrailerSize);
}

DWORD LoadExtendedSaveFile(UnitAny* ptChar, const BYTE* data, DWORD size)
{
    StashPlayerData* stash = GetStashData(ptChar);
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
    UnitAny* cursorBefore = inventory ? D2Common::D2GetCursorItem(inventory) : nullptr;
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
        else if (!Hireling(ptChar) && !LegacyHirelingEnd(data, size, position, hirelingEnd))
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
    if (!result && !newCharacter && cursorBefore && !D2Common::D2GetCursorItem(inventory))
        result = LoadCursorBlock(ptChar, data, hasTrailer ? trailer.shared ? trailer.shared : trailer.at : size,
                                 &position);
    if (!result && hasTrailer && trailer.shared) {
        Stash* personal = stash->currentStash;
        DWORD sharedAt = trailer.shared + 2;
        result = loadStashList(ptChar, data, trailer.at, sharedAt, 1);
        if (personal && stash->currentStash != personal)
            SelectStash(ptChar, personal, PageChange::MakeCurrent, StashSide::Server);
    }
    if (result) {
        ForgetKeptHirelingItems(ptChar);
        return result;
    }
    stash->extFlags |= ExtLoaded;
    return 0;
}
