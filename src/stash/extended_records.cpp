// A set of addresses, looked up on every read of a player's extension (page walks, saves, the window),
// from the server's and the client's threads alike, behind a reader-writer lock. Open addressing over one
// array: a release forgets its entry without freeing anything (the array only changes as records come).
#include "stash/extended_records.h"

#include <windows.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {

const void* const Gone = reinterpret_cast<const void*>(1);  // a forgotten entry, passed over by lookups

SRWLOCK Lock = SRWLOCK_INIT;
std::vector<const void*> Slots;  // a power of two long, or empty
std::size_t Occupied = 0;        // live and forgotten entries: at most half the slots
std::size_t Live = 0;

std::size_t SlotOf(const void* record)
{
    auto bits = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record));
    bits ^= bits >> 16;
    bits *= 0x45D9F3Bu;
    bits ^= bits >> 16;
    return bits & (Slots.size() - 1);
}

// The slot holding record, or the slots' size when none does.
std::size_t Find(const void* record)
{
    if (Slots.empty())
        return 0;
    for (std::size_t at = SlotOf(record);; at = (at + 1) & (Slots.size() - 1)) {
        if (Slots[at] == record)
            return at;
        if (!Slots[at])
            return Slots.size();
    }
}

void Place(const void* record)
{
    std::size_t at = SlotOf(record);
    while (Slots[at] && Slots[at] != Gone)
        at = (at + 1) & (Slots.size() - 1);
    if (!Slots[at])
        ++Occupied;
    Slots[at] = record;
    ++Live;
}

bool Regrow()
{
    std::size_t size = 16;
    while (size < (Live + 1) * 4)
        size *= 2;
    std::vector<const void*> grown;
    try {
        grown.assign(size, nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    grown.swap(Slots);
    Occupied = Live = 0;
    for (const void* record : grown)
        if (record && record != Gone)
            Place(record);
    return true;
}

}  // namespace

bool NoteExtendedRecord(const void* playerData)
{
    AcquireSRWLockExclusive(&Lock);
    bool noted = Find(playerData) < Slots.size();
    if (!noted && ((Occupied + 1) * 2 <= Slots.size() || Regrow())) {
        Place(playerData);
        noted = true;
    }
    ReleaseSRWLockExclusive(&Lock);
    return noted;
}

void ForgetExtendedRecord(const void* playerData)
{
    AcquireSRWLockExclusive(&Lock);
    const std::size_t at = Find(playerData);
    if (at < Slots.size()) {
        Slots[at] = Gone;
        --Live;
    }
    ReleaseSRWLockExclusive(&Lock);
}

bool HasExtendedRecord(const void* playerData)
{
    if (!playerData || playerData == Gone)
        return false;
    AcquireSRWLockShared(&Lock);
    const bool found = Find(playerData) < Slots.size();
    ReleaseSRWLockShared(&Lock);
    return found;
}

std::size_t ExtendedRecordCount()
{
    AcquireSRWLockShared(&Lock);
    const std::size_t count = Live;
    ReleaseSRWLockShared(&Lock);
    return count;
}
