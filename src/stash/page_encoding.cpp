/*
 * Turns a row of stash pages into bytes of a save image and back. A row is a 32-bit page count
 * followed by page blocks: a tag, the flags, a zero-terminated name and an item list with a 16-bit
 * count. Writing appends to one buffer that may move whenever it grows, so the code keeps offsets
 * into it and fills in the counts last. Reading makes a page current before the game's loader puts
 * its items in the inventory, because the current page's items live there, while another page's
 * hang from its ptListItem.
 */
#include "stash/page_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/modules.h"
#include "messages/d2string.h"
#include "stash/page_cap.h"
#include "stash/pages.h"

namespace {

constexpr char Source[] = "m_MultiPages_D2StashFunctions";
constexpr DWORD MaxNameCharacters = 15;
constexpr WORD PageTag = Tag('S', 'T');
constexpr WORD ItemListTag = Tag('J', 'M');

// Only the index bits are taken from a file; the row bit is the row's own, whatever the file says.
DWORD RowFlags(DWORD stored, DWORD isShared)
{
    DWORD flags = isShared ? StashShared : 0;
    // A main index bit stored without the index bit is dropped.
    if (stored & StashIndex)
        flags |= StashIndex | (stored & StashMainIndex);
    return flags;
}

// The flags are not in this sum because loadStash also accepts a block without them: 2 + 1 + 2 + 2
// bytes.
constexpr DWORD SmallestPageBlock = 7;  // "ST", the name's 0, "JM", a count of 0

void MakeCurrent(UnitAny* ptChar, StashPlayerData* data, Stash* page)
{
    // With no current page the stash items in the inventory already are this page's items.
    if (!data->currentStash)
        data->currentStash = page;
    else
        SelectStash(ptChar, page, PageChange::MakeCurrent, StashSide::Server);
}

}  // namespace

bool ReadWord(const BYTE* data, DWORD size, DWORD position, WORD& value)
{
    // Testing position first keeps the unsigned subtraction from wrapping; position + 2 > size
    // could itself overflow.
    if (position > size || size - position < 2)
        return false;
    value = static_cast<WORD>(data[position] | data[position + 1] << 8);
    return true;
}

bool ReadDword(const BYTE* data, DWORD size, DWORD position, DWORD& value)
{
    if (position > size || size - position < 4)
        return false;
    std::memcpy(&value, data + position, 4);
    return true;
}

bool TextLength(const BYTE* data, DWORD size, DWORD position, DWORD& length)
{
    if (position >= size)
        return false;
    const void* end = std::memchr(data + position, 0, size - position);
    if (!end)
        return false;
    length = static_cast<DWORD>(static_cast<const BYTE*>(end) - (data + position));
    return true;
}

bool GrowEncodingBuffer(UnitAny* ptChar, BYTE*& buffer, DWORD& size, DWORD position, DWORD needed)
{
    if (buffer && position <= size && size - position >= needed)
        return true;
    // Example: size 0x2000, position 0x1800, needed 0x2000. Only 0x800 bytes are free, so the size
    // doubles to 0x4000, which leaves 0x2800 and ends the loop.
    DWORD grownSize = size ? size : EncodeHeadroom;
    while (grownSize < position || grownSize - position < needed) {
        // Tested before doubling, so the size neither passes MaxEncodingBuffer nor wraps to 0 and
        // loops forever.
        if (grownSize > MaxEncodingBuffer / 2) {
            D2String::LogMsg("Error : Memory allocation (%lu bytes wanted)", static_cast<unsigned long>(position) + needed);
            return false;
        }
        grownSize *= 2;
    }
    void* pool = CharPool(ptChar);
    BYTE* grown = static_cast<BYTE*>(Fog::D2AllocMem(pool, grownSize, Source, __LINE__, 0));
    if (!grown) {
        D2String::LogMsg("Error : Memory allocation (%lu bytes)", static_cast<unsigned long>(grownSize));
        return false;
    }
    if (buffer) {
        // Only the bytes before position are kept. The old block is then freed, so a pointer into
        // the buffer is dead after a call that grows it.
        std::memcpy(grown, buffer, position);
        Fog::D2FreeMem(pool, buffer, Source, __LINE__, 0);
    }
    buffer = grown;
    size = grownSize;
    return true;
}

bool PutBytes(UnitAny* ptChar, BYTE*& buffer, DWORD& size, DWORD& position, const void* bytes, DWORD count)
{
    if (!GrowEncodingBuffer(ptChar, buffer, size, position, count < EncodeHeadroom ? EncodeHeadroom : count))
        return false;
    std::memcpy(buffer + position, bytes, count);
    position += count;
    return true;
}

bool PutItem(UnitAny* ptChar, UnitAny* item, BYTE*& buffer, DWORD& size, DWORD& position)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The encoder does not say how much room it lacked, so the second try asks for twice the
        // free room, which forces at least one doubling. With 0x2000 bytes free it asks for
        // 0x4000. position has not moved, so the second try writes over the first.
        const DWORD needed = attempt == 0 ? EncodeHeadroom : 2 * (size - position);
        if (!GrowEncodingBuffer(ptChar, buffer, size, position, needed))
            return false;
        const int written = D2Common::D2SaveItem(item, buffer + position, size - position, 1, 1, 0);
        if (written > 0 && static_cast<DWORD>(written) <= size - position) {
            position += static_cast<DWORD>(written);
            return true;
        }
    }
    D2String::LogMsg("!\"Character has too many items\": the save of %.15s is abandoned",
                     CharName(ptChar) ? CharName(ptChar) : "?");
    return false;
}

bool saveStash(UnitAny* ptChar, Stash* page, BYTE*& buffer, DWORD& size, DWORD& position)
{
    StashPlayerData* data = GetStashData(ptChar);
    if (!data || !page)
        return false;
    BYTE head[2 + 4 + MaxNameCharacters + 1 + 2 + 2];
    DWORD used = 0;
    head[used++] = 'S';
    head[used++] = 'T';
    std::memcpy(head + used, &page->flags, 4);
    used += 4;
    // A name is cut to 15 characters here, which keeps the block head within its 26 bytes.
    const DWORD nameLength = page->name ? static_cast<DWORD>(strnlen(page->name, MaxNameCharacters)) : 0;
    std::memcpy(head + used, page->name, nameLength);
    used += nameLength;
    head[used++] = 0;
    head[used++] = 'J';
    head[used++] = 'M';
    // An offset from the buffer's start, taken before PutBytes advances position: it still finds
    // the count after PutItem has moved the buffer.
    const DWORD countAt = position + used;
    head[used++] = 0;
    head[used++] = 0;
    if (!PutBytes(ptChar, buffer, size, position, head, used))
        return false;

    const Stash* current = data->currentStash;
    // The row bit is compared too, since an id alone could match a page of the other row.
    const bool isCurrent = current && current->id == page->id &&
                           (current->flags & StashShared) == (page->flags & StashShared);
    Inventory* inventory = CharInventory(ptChar);
    UnitAny* entry = isCurrent ? (inventory ? D2Common::D2GetFirstInventoryItem(inventory) : nullptr)
                               : page->ptListItem;
    DWORD count = 0;
    for (; entry; entry = D2Common::D2GetNextInventoryItem(entry)) {
        // The inventory list also holds what the character carries elsewhere; only items on the
        // stash page belong to this block.
        UnitAny* item = D2Common::D2UnitIsItem(entry);
        if (!item || D2Common::D2GetItemPage(item) != StashItemPage)
            continue;
        // The count has 16 bits: one item more than 65,535 abandons the write, where a wrapped
        // count would hide items from the next load.
        if (count == 0xFFFF || !PutItem(ptChar, item, buffer, size, position))
            return false;
        ++count;
    }
    buffer[countAt] = static_cast<BYTE>(count);
    buffer[countAt + 1] = static_cast<BYTE>(count >> 8);
    return true;
}

DWORD saveStashList(UnitAny* ptChar, Stash* firstPage, BYTE*& buffer, DWORD& size, DWORD& position)
{
    const DWORD zero = 0;
    const DWORD countAt = position;
    if (!PutBytes(ptChar, buffer, size, position, &zero, 4))
        return StashEncodeFailed;
    // Trailing empty pages are left out. The last page to write is found in one walk: asking at each page
    // whether the rest is empty would cost the square of a long shared row's length.
    const Stash* last = firstPage;
    // Starting from the first page, a row with nothing in it still writes one page. With five
    // pages of which only the first and third are not empty, three are written: the empty second
    // one stays, so the third keeps its place.
    for (const Stash* page = firstPage; page; page = page->nextStash)
        if (!IsEmptyPage(ptChar, page))
            last = page;
    DWORD count = 0;
    for (Stash* page = firstPage; page; page = page->nextStash) {
        if (!GrowEncodingBuffer(ptChar, buffer, size, position) || !saveStash(ptChar, page, buffer, size, position))
            return StashEncodeFailed;
        ++count;
        if (page == last)
            break;
    }
    std::memcpy(buffer + countAt, &count, 4);
    return count;
}

DWORD loadStash(UnitAny* ptChar, Stash* page, const BYTE* data, DWORD position, DWORD size, DWORD& newPosition)
{
    WORD tag = 0;
    if (!ReadWord(data, size, position, tag))
        return StashReadPastEnd;
    if (tag != PageTag) {
        const char* name = CharName(ptChar);
        D2String::LogMsg("loadStash -> Bad tag of stash of character %.15s : %04X", name ? name : "", tag);
        return StashBadTag;
    }
    position += 2;
    DWORD length = 0;
    if (!TextLength(data, size, position, length))
        return StashReadPastEnd;
    WORD after = 0;
    // Two layouts are read. If a text right after the tag is followed by "JM", it is the name and
    // the block has no flags. Otherwise four bytes of flags come first. Example: flags stored as
    // 01 00 00 00 look like a text of length 1 followed by the word 0, which is not "JM".
    if (!ReadWord(data, size, position + length + 1, after) || after != ItemListTag) {
        DWORD stored = 0;
        if (!ReadDword(data, size, position, stored))
            return StashReadPastEnd;
        page->flags = RowFlags(stored, page->flags & StashShared);
        position += 4;
        if (!TextLength(data, size, position, length))
            return StashReadPastEnd;
    }
    if (length) {
        std::free(page->name);
        page->name = static_cast<char*>(std::malloc(length + 1));
        if (page->name)
            std::memcpy(page->name, data + position, length + 1);
    }
    // TextLength found the terminator inside the image, so position is at most size here and size
    // - position below cannot wrap.
    position += length + 1;
    DWORD bytesRead = 0;
    const DWORD result = D2Game::D2LoadInventory(CharGame(ptChar), ptChar, data + position, ItemListTarget,
                                                 size - position, 0, &bytesRead);
    if (result) {
        D2String::LogMsg("loadStash -> D2LoadInventory failed");
        return result;
    }
    // The loader's own count is checked before it is believed, or the next block would be read
    // from outside the image.
    if (bytesRead > size - position)
        return StashReadPastEnd;
    newPosition = position + bytesRead;
    return 0;
}

DWORD loadStashList(UnitAny* ptChar, const BYTE* data, DWORD size, DWORD& position, DWORD isShared)
{
    StashPlayerData* stash = GetStashData(ptChar);
    if (!stash)
        return 0;
    DWORD count = 0;
    DWORD result = 0;
    UnitAny* held = nullptr;
    if (!ReadDword(data, size, position, count)) {
        result = StashReadPastEnd;
    } else {
        position += 4;
        // Every page block takes at least SmallestPageBlock bytes: a count the rest of the file cannot hold
        // is refused before a page is made, so a load costs at most one page per 7 bytes of its file.
        if (count > (size - position) / SmallestPageBlock) {
            // Example: 20 bytes left after the count can hold 20 / 7 = 2 blocks, so a count of 3
            // is refused.
            result = StashReadPastEnd;
            // A count of 0 skips the loop but not the steps after it, so a refused row still ends
            // up with a page.
            count = 0;
        }
        // A row past what any save writes (with the room its bound keeps) is a file made by hand or
        // damaged: refused whole before a page is made.
        const DWORD already = RowPageCount(isShared ? stash->sharedStash : stash->selfStash);
        // The min makes the allowance 0 for a row already at or past its bound; a plain
        // subtraction would wrap to a huge one.
        if (count > RowLoadBound(isShared) - std::min(already, RowLoadBound(isShared))) {
            D2String::LogMsg("Stash row %u announces %lu pages and holds %lu: a load makes at most %lu; the file "
                             "is not loaded", isShared ? 1u : 0u, static_cast<unsigned long>(count),
                             static_cast<unsigned long>(already), static_cast<unsigned long>(RowLoadBound(isShared)));
            result = StashRowPastBound;
            count = 0;
        }
        // Stash items the game loaded before any page exists: without a page of their own they would be
        // saved nowhere. With no pages in the file they simply are page 0.
        if (count && !stash->currentStash)
            held = TakeStashItems(ptChar);
        Stash* tail = LastStash(isShared ? stash->sharedStash : stash->selfStash);
        for (DWORD i = 0; i < count; ++i) {
            Stash* page = NewStashPastCap(ptChar, isShared, tail);
            if (!page) {
                result = StashReadPastEnd;
                break;
            }
            tail = page;
            // Must come before loadStash: the loader adds to the inventory, and those items count
            // as the current page's. Items found there before the first page were taken into held,
            // so they do not mix with it.
            MakeCurrent(ptChar, stash, page);
            DWORD next = position;
            result = loadStash(ptChar, page, data, position, size, next);
            // position stays at the start of the block that failed. The pages read so far, and the
            // one being read, remain in the row.
            if (result)
                break;
            position = next;
        }
    }
    Stash*& row = isShared ? stash->sharedStash : stash->selfStash;
    if (!row) {
        Stash* page = NewStash(ptChar, isShared);
        // A new personal page is made current at once; a new shared page only when no page is
        // current, so that loading the shared row does not take the place of the personal page.
        // When no page was current, the stash items already in the inventory become this page's.
        if (page && (!isShared || !stash->currentStash))
            MakeCurrent(ptChar, stash, page);
    }
    if (held) {
        Stash* holder = NewStashPastCap(ptChar, PersonalRow);
        // The holder is not made current, so its items hang from ptListItem like those of other
        // pages out of view.
        if (holder)
            holder->ptListItem = held;
    }
    return result;
}
