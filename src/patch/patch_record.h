#pragma once
// A version-keyed patch record: a call, jump or short instruction written over a game site named by
// module and by one offset per supported game version, with the bytes it replaced kept so that they can
// be put back. Unlike the patch cursor a record tests nothing at its site.
#include <windows.h>

#include <vector>

class PatchRecord {
public:
    // Appends the record to PatchRegistry; not applied yet.
    PatchRecord(DWORD opcode, DWORD module, int offset113c, int offset113d, DWORD target, DWORD size);

    bool Apply();    // true once the bytes are in the game's code; false when the site cannot be found
    bool Remove();   // puts the saved bytes back
    bool IsApplied() const { return applied != 0; }

    // The site's address: a negative offset -n names the module's export with ordinal n. Null when the
    // module can be neither found nor loaded.
    static BYTE* ResolvePatchAddress(DWORD module, int offset);
    // Copies size bytes to address under a temporary read-write protection; 1 when both protection
    // changes worked.
    static int WriteProtectedBytes(void* address, DWORD size, const void* source);

    DWORD module;     // index into PatchModuleNames
    DWORD opcode;     // 0xE8 call, 0xE9 jump, 0x90 only no-operations, or a one-byte opcode with a one-byte operand
    int offsets[2];   // by game version index (1.13c, 1.13d)
    DWORD size;       // bytes overwritten
    DWORD target;     // routine called or jumped to; for another opcode its low byte is the operand
    BYTE* saved;      // the bytes found at the site when applied (size bytes)
    BYTE applied;     // 1 while the record's bytes are in the game's code

private:
    BYTE* Site() const;
};

constexpr int PatchModuleCount = 15;
extern const char* const PatchModuleNames[PatchModuleCount];

// Every record, in construction order.
extern std::vector<PatchRecord*> PatchRegistry;
