/*
 * Keeps patch records that overwrite a few bytes of a game module and can put them back. Each
 * record enters itself in PatchRegistry when constructed. Apply finds the site for the running
 * game version, saves the bytes there and writes the new ones; Remove writes the saved bytes back.
 * The applied flag makes a repeated call of either one harmless.
 */
#include "patch/patch_record.h"

#include <cstring>

#include "messages/d2string.h"
#include "patch/game_version.h"

// Constant-initialised, so it exists before any record of another file appends to it.
constinit std::vector<PatchRecord*> PatchRegistry;

// Indexed by a record's module number, so the order must not change.
const char* const PatchModuleNames[PatchModuleCount] = {
    "D2CLIENT.dll", "D2COMMON.dll", "D2GFX.dll",   "D2LANG.dll",  "D2WIN.dll",
    "D2NET.dll",    "D2GAME.dll",   "D2LAUNCH.dll", "FOG.dll",     "BNCLIENT.dll",
    "STORM.dll",    "D2CMP.dll",    "D2MULTI.dll",  "D2MCPCLIENT.dll", "D2CMP.dll",
};

// The registry keeps the bare pointer, so a record must stay at its address for as long as the
// registry is used.
PatchRecord::PatchRecord(DWORD opcode, DWORD module, int offset113c, int offset113d, DWORD target, DWORD size)
    : module(module), opcode(opcode), offsets{offset113c, offset113d}, size(size), target(target),
      saved(new BYTE[size]()), applied(0)
{
    PatchRegistry.push_back(this);
}

BYTE* PatchRecord::ResolvePatchAddress(DWORD module, int offset)
{
    if (module >= PatchModuleCount)
        return nullptr;
    HMODULE handle = GetModuleHandleA(PatchModuleNames[module]);
    if (handle == nullptr)
        handle = LoadLibraryA(PatchModuleNames[module]);
    if (handle == nullptr)
        return nullptr;
    // A negative offset names an export by ordinal: -10 looks up ordinal 10, passed in place of
    // the name pointer. Other offsets count from the load address.
    if (offset < 0) {
        ULONG_PTR ordinal = static_cast<ULONG_PTR>(-static_cast<long long>(offset));
        return reinterpret_cast<BYTE*>(GetProcAddress(handle, reinterpret_cast<LPCSTR>(ordinal)));
    }
    return reinterpret_cast<BYTE*>(handle) + offset;
}

BYTE* PatchRecord::Site() const
{
    return ResolvePatchAddress(module, offsets[GetGameVersionIndex()]);
}

bool PatchRecord::Apply()
{
    if (applied)
        return true;

    BYTE* address = Site();
    if (address == nullptr) {
        // Writing at a null site would overwrite the start of the address space; the record stays off.
        D2String::LogMsg("PatchRecord: %s offset %08X could not be resolved, record not applied",
                          module < PatchModuleCount ? PatchModuleNames[module] : "?",
                          static_cast<unsigned>(offsets[GetGameVersionIndex()]));
        return false;
    }

    // Must come before the write below, since these are the bytes Remove restores.
    ReadProcessMemory(GetCurrentProcess(), address, saved, size, nullptr);

    // Bytes not set below stay 0x90 (NOP): a call in a record of size 7 becomes five call bytes
    // and two NOPs. Only size bytes are copied to the site.
    std::vector<BYTE> bytes(size < 5 ? 5 : size, 0x90);  // room for a whole call even in a short record
    if (opcode != 0x90 && size > 0) {
        bytes[0] = static_cast<BYTE>(opcode);
        if (opcode == 0xE8 || opcode == 0xE9) {
            // A near call or jump counts from the end of its five bytes: site 0x1000 and target
            // 0x3000 give 0x3000 - 0x1005 = 0x1FFB. A target below the site wraps round to the
            // right negative value.
            DWORD displacement = target - (reinterpret_cast<DWORD>(address) + 5);
            std::memcpy(bytes.data() + 1, &displacement, 4);
        } else if (size > 1) {
            // With other opcodes only the low byte of target is used, as a one-byte operand.
            bytes[1] = static_cast<BYTE>(target);
        }
    }

    DWORD previous;
    VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(address, bytes.data(), size);
    VirtualProtect(address, size, previous, &previous);

    applied = 1;
    return true;
}

bool PatchRecord::Remove()
{
    if (!applied)
        return true;

    BYTE* address = Site();
    if (address == nullptr)
        return true;  // nothing can be put back where nothing was found

    DWORD previous;
    VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(address, saved, size);
    VirtualProtect(address, size, previous, &previous);

    applied = 0;
    return true;
}

// Returns 0 with nothing written when the protection cannot be changed, but also when only
// restoring it fails, after the bytes are already in place.
int PatchRecord::WriteProtectedBytes(void* address, DWORD size, const void* source)
{
    DWORD previous;
    if (!VirtualProtect(address, size, PAGE_READWRITE, &previous))
        return 0;
    std::memcpy(address, source, size);
    return VirtualProtect(address, size, previous, &previous) ? 1 : 0;
}
