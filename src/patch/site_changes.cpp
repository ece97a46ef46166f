/*
 * Carries out tables of code changes as cursor operations. Module-relative offsets become
 * addresses through the bindings' load addresses, and name indexes become addresses through the
 * caller's lists, so the bindings must hold their load addresses first.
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
    return 0;
}

namespace {

DWORD AddressOf(std::span<const DWORD> addresses, std::uint8_t index)
{
    // NoName (0xFF) lies past the end of a list of up to 255 names and so gives 0; Byte and Dword
    // rows pass through here too and ignore the result.
    return index < addresses.size() ? addresses[index] : 0;
}

}  // namespace

void ApplySiteChanges(std::span<const SiteChange> changes, std::span<const DWORD> targets,
                      std::span<const DWORD> routines)
{
    for (const SiteChange& change : changes) {
        Memory::SetCursor(SiteModuleBase(change.module) + change.offset);
        const DWORD target = AddressOf(targets, change.target);
        switch (change.kind) {
        case SiteChangeKind::Byte:
            Memory::ChangeByte(static_cast<BYTE>(change.expected), static_cast<BYTE>(change.written));
            break;
        case SiteChangeKind::Dword:
            Memory::ChangeDword(change.expected, change.written);
            break;
        case SiteChangeKind::Call:
            // The raw field is relative to the byte after it: at 0x29295, 0xFFFFDFF7 leads to
            // 0x29299 - 0x2009 = 0x27290.
            Memory::ChangeCallA(change.expected, target);
            break;
        case SiteChangeKind::ImportCall:
            Memory::ChangeCallB(AddressOf(routines, change.routine), target);
            break;
        case SiteChangeKind::CallTo:
            // Here `expected` is a module offset, so the load address is added to it.
            Memory::ChangeCallC(SiteModuleBase(change.module) + change.expected, target);
            break;
        case SiteChangeKind::UncheckedCall:
            Memory::ChangeCallAQZ(target);
            break;
        case SiteChangeKind::TableWord:
            // A table word holds an absolute address, so no displacement is computed.
            Memory::ChangeDword(change.expected, target);
            break;
        }
    }
}
