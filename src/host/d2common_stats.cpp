// The two exported helpers around a unit's flag-0x40 stat list.
#include "host/game_records.h"
#include "host/d2common.h"
#include "host/d2game.h"

namespace {

// One 8-byte stat entry, as the game keeps them in a stat list.
struct StatEntry {
    WORD index;
    WORD stat;
    DWORD value;
};
// Record offsets step through the array by this size, so a different size would misread every
// entry after the first.
static_assert(sizeof(StatEntry) == 8);

struct StatEntries {
    StatEntry* entries;
    WORD count;
};

// A stat list's entries: pointer at entriesOffset, 16-bit count at countOffset.
StatEntries EntriesOf(const void* record, DWORD entriesOffset, DWORD countOffset)
{
    // The pointer leads into the game's own memory, so a write through the result changes the live
    // list.
    return {RecordField<StatEntry*>(record, entriesOffset), RecordField<WORD>(record, countOffset)};
}

bool Matches(const StatEntry& entry, DWORD stat, int index)
{
    // The 16-bit index widens to 0..65535, so a negative index matches nothing.
    return entry.stat == stat && static_cast<int>(entry.index) == index;
}

}  // namespace

DWORD __stdcall D2Common::GetItemStatFromFlag0x40(UnitAny* unit, DWORD stat, int index)
{
    if (unit == nullptr)
        return 0;
    const void* block = RecordField<const void*>(unit, unit_record::Stats);
    if (block == nullptr)
        return 0;
    const void* flagged = RecordField<const void*>(block, stat_block::Flagged);
    // The block's own entries serve only when no flagged list hangs off it; a flagged list without
    // the stat gives 0, with no second search.
    StatEntries list = flagged != nullptr ? EntriesOf(flagged, stat_block::ListEntries, stat_block::ListEntryCount)
                                         : EntriesOf(block, stat_block::Entries, stat_block::EntryCount);
    for (WORD i = 0; i < list.count; ++i) {
        if (Matches(list.entries[i], stat, index))
            return list.entries[i].value;
    }
    return 0;
}

void __stdcall D2Common::SetItemStatFromFlag0x40(UnitAny* unit, DWORD stat, DWORD value, int index,
                                                 NetClient* client)
{
    if (client == nullptr)
        return;
    // Unlike the getter, this has no fallback to the block's own entries: without a flagged list
    // nothing is written or sent.
    StatsList* flagged = D2GetStatsFromListflag(unit, 0x40);
    if (flagged == nullptr)
        return;
    StatEntries list = EntriesOf(flagged, stat_block::ListEntries, stat_block::ListEntryCount);
    for (WORD i = 0; i < list.count; ++i) {
        // The loop runs on after a hit, so duplicates are all overwritten, each with its own
        // client update, while the getter returns the first.
        if (!Matches(list.entries[i], stat, index))
            continue;
        list.entries[i].value = value;
        D2Game::D2UpdateClientItemStat(client, unit, 1, stat, static_cast<int>(value));
    }
}
