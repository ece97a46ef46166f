/*
 * Answers whether a module is loaded by walking the loader's in-memory list and comparing the end
 * of each path with the file name. The loader routines and the process block are looked up in
 * ntdll on first use and kept for later calls. The list is read only while the loader's lock is
 * held; when the lock or the list cannot be had, GetModuleHandleW answers instead.
 */
#include "host/module_presence.h"

#include <winternl.h>

#include <cwchar>

namespace {

using LockLoader = LONG(NTAPI*)(ULONG flags, ULONG* state, ULONG_PTR* cookie);
using UnlockLoader = LONG(NTAPI*)(ULONG flags, ULONG_PTR cookie);
using QueryProcess = LONG(NTAPI*)(HANDLE process, PROCESSINFOCLASS what, PVOID answer, ULONG size, PULONG length);

// The loader's lock and the process's block, which holds the list; none when ntdll lacks a routine.
struct Loader {
    LockLoader lock = nullptr;
    UnlockLoader unlock = nullptr;
    const PEB* process = nullptr;
};

template <class Routine>
Routine Find(HMODULE ntdll, const char* name)
{
    return reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(ntdll, name)));
}

const Loader& TheLoader()
{
    // The static is filled once, even when several threads ask first at the same time. Whatever
    // was not found stays null, which ModuleLoaded tests before use.
    static const Loader found = [] {
        Loader l;
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll)
            return l;
        l.lock = Find<LockLoader>(ntdll, "LdrLockLoaderLock");
        l.unlock = Find<UnlockLoader>(ntdll, "LdrUnlockLoaderLock");
        PROCESS_BASIC_INFORMATION basic{};
        if (QueryProcess query = Find<QueryProcess>(ntdll, "NtQueryInformationProcess"))
            if (query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) == 0)
                l.process = basic.PebBaseAddress;
        return l;
    }();
    return found;
}

// The path's last part is fileName.
bool EndsWithFile(const UNICODE_STRING& path, const wchar_t* fileName, std::size_t length)
{
    // Length counts bytes, not characters, and the text need not end in a zero, so the comparison
    // relies on this count alone.
    const std::size_t have = path.Buffer ? path.Length / sizeof(wchar_t) : 0;
    // The character before the match must be a separator: for the 12 characters of d2server.dll, a
    // path ending in \myd2server.dll fails on the "y", while a bare d2server.dll passes.
    if (have < length || (have > length && path.Buffer[have - length - 1] != L'\\' && path.Buffer[have - length - 1] != L'/'))
        return false;
    return _wcsnicmp(path.Buffer + have - length, fileName, length) == 0;
}

}  // namespace

bool ModuleLoaded(const wchar_t* fileName)
{
    const Loader& loader = TheLoader();
    ULONG_PTR cookie = 0;
    // The list changes under a module load on another thread: it is read under the loader's lock, or not at all.
    if (!loader.lock || !loader.unlock || !loader.process || !loader.process->Ldr ||
        loader.lock(0, nullptr, &cookie) != 0)
        return GetModuleHandleW(fileName) != nullptr;
    const std::size_t length = std::wcslen(fileName);
    bool found = false;
    const LIST_ENTRY* head = &loader.process->Ldr->InMemoryOrderModuleList;
    // The list is a ring whose head belongs to no module, so the walk ends on coming back to it. A
    // match ends the loop through found instead of returning, so that the unlock below is always
    // reached.
    for (const LIST_ENTRY* link = head->Flink; link && link != head && !found; link = link->Flink) {
        const auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
        found = EndsWithFile(entry->FullDllName, fileName, length);
    }
    loader.unlock(0, cookie);
    return found;
}
