#pragma once
// The stash's records kept per client id (an upload being received, a download being sent), found in
// constant time whatever the number of clients: a message of one client never costs a walk over all the
// others' records. The index holds pointers only; each list owns its records and their memory.
#include <windows.h>

#include <unordered_map>

template <class Record>
struct ClientRecords {
    std::unordered_map<DWORD, Record*> byId;

    Record* Find(DWORD clientId) const
    {
        const auto found = byId.find(clientId);
        return found != byId.end() ? found->second : nullptr;
    }
    void Add(Record* record) { byId[record->clientId] = record; }
    void Remove(const Record* record)
    {
        const auto found = byId.find(record->clientId);
        if (found != byId.end() && found->second == record)
            byId.erase(found);
    }
    DWORD Count() const { return static_cast<DWORD>(byId.size()); }
};
