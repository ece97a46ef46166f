#pragma once
// The stash's records kept per client id (an upload being received, a download being sent), found in
// constant time whatever the number of clients: a message of one client never costs a walk over all the
// others' records. The table owns its records, in process-wide memory counted with whatever else the
// records hold (their buffers), and keeps them in a list whose end is the record put first longest ago.
// A record is plain data with a clientId and the list's links, previous and next.
#include <windows.h>

#include <cstring>
#include <unordered_map>

#include "stash/held_memory.h"

template <class Record>
struct ClientRecords {
    HeldMemory held;            // the records and what they hold
    Record* newest = nullptr;   // the list's start
    Record* oldest = nullptr;   // the list's end
    std::unordered_map<DWORD, Record*> byId{};

    Record* Find(DWORD clientId) const
    {
        const auto found = byId.find(clientId);
        return found != byId.end() ? found->second : nullptr;
    }
    // A zeroed record of the client, first in the list; null without memory. The caller has taken the
    // client's earlier record out first.
    Record* Create(DWORD clientId)
    {
        auto* record = static_cast<Record*>(held.Allocate(sizeof(Record)));
        if (!record)
            return nullptr;
        std::memset(record, 0, sizeof *record);
        record->clientId = clientId;
        record->next = newest;
        if (newest)
            newest->previous = record;
        else
            oldest = record;
        newest = record;
        byId[clientId] = record;
        return record;
    }
    // Unlinks and frees the record itself; what it holds the caller gives back first.
    void Destroy(Record* record)
    {
        const auto found = byId.find(record->clientId);
        if (found != byId.end() && found->second == record)
            byId.erase(found);
        if (oldest == record)
            oldest = record->previous;
        if (record->previous)
            record->previous->next = record->next;
        else if (newest == record)
            newest = record->next;
        if (record->next)
            record->next->previous = record->previous;
        held.Release(record, sizeof *record);
    }
    void MoveToFront(Record* record)
    {
        if (newest == record)
            return;
        if (oldest == record)
            oldest = record->previous;
        record->previous->next = record->next;
        if (record->next)
            record->next->previous = record->previous;
        record->previous = nullptr;
        record->next = newest;
        newest->previous = record;
        newest = record;
    }
    DWORD Count() const { return static_cast<DWORD>(byId.size()); }
};
