/*
 * Turns the rows of a site table into cursor operations, adding load bases to module offsets and
 * resolving symbols through the caller's callback.
 */
#include "patch/site_changes.h"

#include "host/modules.h"
#include "patch/memory.h"

DWORD SiteModuleBase(SiteModule module)
{
    switch (module) {
    case SiteModule::D2Client: return Library<D2Client>::Offset;
    case SiteModule::D2Win: return Library<D2Win>::Offset;
    case SiteModule::D2Game: return Library<D2Game>::Offset;
    case SiteModule::D2Common: return Library<D2Common>::Offset;
    case SiteModule::D2gfx: return Library<D2Gfx>::Offset;
    case SiteModule::D2Launch: return Library<D2Launch>::Offset;
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return 0;
}

void ApplySiteChanges(SiteTable table, SiteAddress address)
{
    for (const SiteChange& change : table) {
        // Row 1, for example, puts the cursor at D2Client's base + 0x29295, one byte past its
        // call's opcode.
        Memory::SetCursor(SiteModuleBase(change.module) + change.offset);
        switch (change.kind) {
        case SiteChangeKind::Byte:
            Memory::ChangeByte(static_cast<BYTE>(change.expected), static_cast<BYTE>(change.written));
            break;
        case SiteChangeKind::Dword:
            Memory::ChangeDword(change.expected, change.written);
            break;
        case SiteChangeKind::CallA:
            Memory::ChangeCallA(change.expected, address(change.target));
            break;
        case SiteChangeKind::CallB:
            // The callback must resolve the expected game routine as well as the new target.
            Memory::ChangeCallB(address(change.expectedRoutine), address(change.target));
            break;
        case SiteChangeKind::CallC:
            // Here `expected` is an offset in the site's own module, so 0x7C930 in D2Game becomes
            // its base + 0x7C930.
            Memory::ChangeCallC(SiteModuleBase(change.module) + change.expected, address(change.target));
            break;
        case SiteChangeKind::Unchecked:
            Memory::ChangeCallAQZ(address(change.target));
            break;
        case SiteChangeKind::Address:
            // A table word holds the routine's absolute address, not a displacement.
            Memory::ChangeDword(change.expected, address(change.target));
            break;
        }
    }
}
