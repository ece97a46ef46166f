#pragma once
// Small memory fixtures of the patch tests: pages with a chosen protection, and a read-only view that
// no protection change can make writable.
#include <windows.h>

#include <cstring>

inline DWORD Address(const void* p)
{
    return reinterpret_cast<DWORD>(p);
}

inline DWORD ProtectionAt(const void* p)
{
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(p, &info, sizeof info);
    return info.Protect;
}

// One page, filled, then set to the protection wanted.
class Page {
public:
    explicit Page(DWORD protection, BYTE fill = 0xCC)
        : base_(static_cast<BYTE*>(VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)))
    {
        std::memset(base_, fill, 0x1000);
        Protect(protection);
    }
    ~Page() { VirtualFree(base_, 0, MEM_RELEASE); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    BYTE* at(DWORD offset) const { return base_ + offset; }
    void Protect(DWORD protection)
    {
        DWORD previous;
        VirtualProtect(base_, 0x1000, protection, &previous);
    }
    // Writes bytes whatever the protection is, and puts the protection back.
    void Poke(DWORD offset, const void* bytes, DWORD size)
    {
        DWORD previous;
        VirtualProtect(base_, 0x1000, PAGE_READWRITE, &previous);
        std::memcpy(base_ + offset, bytes, size);
        VirtualProtect(base_, 0x1000, previous, &previous);
    }
    void PokeDword(DWORD offset, DWORD value) { Poke(offset, &value, 4); }
    DWORD Dword(DWORD offset) const
    {
        DWORD value;
        std::memcpy(&value, base_ + offset, 4);
        return value;
    }

private:
    BYTE* base_;
};

// A read-only view of a section created without execute or write rights for that view: VirtualProtect
// cannot make it writable or executable.
class ReadOnlyView {
public:
    explicit ReadOnlyView(BYTE fill)
    {
        mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x1000, nullptr);
        BYTE* writable = static_cast<BYTE*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0x1000));
        std::memset(writable, fill, 0x1000);
        UnmapViewOfFile(writable);
        base_ = static_cast<BYTE*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0x1000));
    }
    ~ReadOnlyView()
    {
        UnmapViewOfFile(base_);
        CloseHandle(mapping_);
    }
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;

    BYTE* at(DWORD offset) const { return base_ + offset; }

private:
    HANDLE mapping_;
    BYTE* base_;
};
