/*
 * Finds or loads a game module, turns offsets and ordinals into addresses inside it, and switches
 * its code section between writable and read-only. Each T has its own Name and Offset: the caller
 * sets Name, calls LoadDiabloLibrary and stores the result in Offset, which the other methods rely
 * on.
 */
#include "host/library.h"

#include <cstdio>
#include <cstdlib>

#include "host/load_log_file.h"

template <class T>
const char* Library<T>::Name = nullptr;

template <class T>
DWORD Library<T>::Offset = 0;

namespace {

// The game ends without a box (a game missing a module has no window to own one); the load log is what
// tells the player which file to put back.
[[noreturn]] void EndForMissingModule(const char* name, DWORD error)
{
    const char* what = error == ERROR_BAD_EXE_FORMAT ? "is not a 32-bit Windows library"
                                                     : "is missing from the game folder (or a DLL it needs is)";
    char line[LogPathBufferSize + 256];
    std::snprintf(line, sizeof line,
                  "Start-up: the game module %s %s (Windows error %lu). The game ends with exit code -1. "
                  "Put the %s of your Diablo II 1.13c back beside Game.exe and run velmora-check.",
                  name, what, static_cast<unsigned long>(error), name);
    AppendLoadLogLine(line);
    std::exit(-1);
}

}  // namespace

template <class T>
DWORD Library<T>::LoadDiabloLibrary()
{
    // A module already in the process is used as it is; LoadLibraryA runs only when there is none.
    HMODULE module = GetModuleHandleA(Name);
    if (module == nullptr)
        module = LoadLibraryA(Name);
    if (module == nullptr)
        EndForMissingModule(Name, GetLastError());
    // A module handle is its base address, so offsets can be added to it: base 0x10000000 and
    // offset 0x1234 give 0x10001234.
    return reinterpret_cast<DWORD>(module);
}

template <class T>
DWORD Library<T>::GetAddress(DWORD offset)
{
    return Offset + offset;
}

template <class T>
DWORD Library<T>::GetAddressByOrdinal(DWORD ordinal)
{
    // GetProcAddress takes a value with a zero high word as an ordinal, not a name pointer. An
    // ordinal that is not exported gives 0.
    return reinterpret_cast<DWORD>(
        GetProcAddress(reinterpret_cast<HMODULE>(Offset), reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal))));
}

namespace {

struct CodeSection {
    void* start;
    DWORD size;
};

// The code section as the module's own PE headers describe it (BaseOfCode, SizeOfCode).
CodeSection FindCodeSection(DWORD base)
{
    const auto* dos = reinterpret_cast<const BYTE*>(base);
    // The LONG at 0x3C locates the PE signature. The optional header starts 24 bytes after it, so
    // SizeOfCode is at 24 + 4 = 0x1C and BaseOfCode at 24 + 20 = 0x2C.
    const BYTE* headers = dos + *reinterpret_cast<const LONG*>(dos + 0x3C);
    DWORD size = *reinterpret_cast<const DWORD*>(headers + 0x1C);
    DWORD start = base + *reinterpret_cast<const DWORD*>(headers + 0x2C);
    return {reinterpret_cast<void*>(start), size};
}

}  // namespace

template <class T>
void Library<T>::HookLibrary()
{
    CodeSection code = FindCodeSection(Offset);
    // VirtualProtect fails without a place for the old protection, though the value goes unused.
    DWORD previous;
    if (!VirtualProtect(code.start, code.size, PAGE_EXECUTE_READWRITE, &previous)) {
        MessageBoxA(nullptr, "Failed to hook library", Name, MB_OK);
        std::exit(-1);
    }
}

template <class T>
void Library<T>::UnhookLibrary()
{
    CodeSection code = FindCodeSection(Offset);
    DWORD previous;
    if (!VirtualProtect(code.start, code.size, PAGE_EXECUTE_READ, &previous))
        MessageBoxA(nullptr, "Failed to Unhook library", Name, MB_OK);
}

// The member definitions live in this source file, so a new module class needs its own line here
// or its users will not link.
template class Library<D2Client>;
template class Library<D2Common>;
template class Library<D2Game>;
template class Library<D2Gfx>;
template class Library<D2Win>;
template class Library<D2Lang>;
template class Library<D2Net>;
template class Library<Fog>;
template class Library<Storm>;
template class Library<D2Cmp>;
template class Library<D2Launch>;
template class Library<D2DDraw>;
template class Library<D2Direct3D>;
template class Library<D2Gdi>;
template class Library<D2Glide>;
template class Library<TDAgg3>;
