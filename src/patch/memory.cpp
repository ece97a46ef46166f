/*
 * Rewrites code at a single static cursor shared by all callers. SetCursor places it, and each
 * Change method forwards to a private routine that computes the new value, tests the old one where
 * it has a test, writes, and leaves the cursor just behind the field, so consecutive changes can
 * follow without a new SetCursor. Nothing locks the cursor, so one sequence of changes must finish
 * before another starts. A failed test or access ends the process, which is why the methods return
 * no result.
 */
#include "patch/memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char ReadWarning[] =
    "Error: Read access missing to patch memory at %08X.\n\nPlease install a clean version of Diablo II.\n\n";
constexpr char WriteWarning[] =
    "Error: Write access missing to patch memory at %08X.\n\nPlease install a clean version of Diablo II.\n\n";
constexpr char ByteMismatch[] = "Error: BYTE %02X wanted but %02X found to change memory at %08X\n\n";
constexpr char DwordMismatch[] = "Error: DWORD %08X wanted but %08X found to change memory at %08X\n\n";

// Every failure of the cursor ends the game: code it does not recognise is never patched.
constexpr int FailureExitCode = 1;

// Addresses are handled as DWORD throughout, which holds only in a 32-bit process.
DWORD Cursor()
{
    return reinterpret_cast<DWORD>(Memory::currentMemoryPos);
}

}  // namespace

void* Memory::currentMemoryPos = nullptr;

// Text beyond 299 characters is cut to fit the buffer. Returns once the box is closed; ending the
// process is left to the caller.
void Memory::mem_showbox(const char* format, ...)
{
    char text[300];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    MessageBoxA(nullptr, text, "Memory Warning", MB_ICONWARNING);
}

void* Memory::mem_seek(DWORD address)
{
    currentMemoryPos = reinterpret_cast<void*>(address);
    return currentMemoryPos;
}

BYTE Memory::getMemory1(DWORD address)
{
    if (IsBadReadPtr(reinterpret_cast<const void*>(address), 1)) {
        mem_showbox(ReadWarning, static_cast<unsigned>(Cursor()));
        std::exit(FailureExitCode);
    }
    return *reinterpret_cast<const BYTE*>(address);
}

// The warning names the cursor rather than the address read. The two differ when memj_ref4 or
// memd_ref4 follows a pointer, and the message then points to the site being patched.
DWORD Memory::getMemory4(DWORD address)
{
    if (IsBadReadPtr(reinterpret_cast<const void*>(address), 4)) {
        mem_showbox(ReadWarning, static_cast<unsigned>(Cursor()));
        std::exit(FailureExitCode);
    }
    return *reinterpret_cast<const DWORD*>(address);
}

void Memory::patchMemory1(BYTE value)
{
    // A byte is written only where the code section is already open (Library<T>::HookLibrary).
    if (IsBadWritePtr(currentMemoryPos, 1)) {
        mem_showbox(WriteWarning, static_cast<unsigned>(Cursor()));
        std::exit(FailureExitCode);
    }
    *static_cast<BYTE*>(currentMemoryPos) = value;
    currentMemoryPos = static_cast<BYTE*>(currentMemoryPos) + 1;
}

void Memory::patchMemory4(DWORD value)
{
    // A 32-bit field opens its own 4 bytes and leaves their protection as it found it.
    DWORD previous;
    if (!VirtualProtect(currentMemoryPos, 4, PAGE_EXECUTE_READWRITE, &previous)) {
        mem_showbox(WriteWarning, static_cast<unsigned>(Cursor()));
        std::exit(FailureExitCode);
    }
    *static_cast<DWORD*>(currentMemoryPos) = value;
    // The last argument must be a valid pointer or the call fails, so previous is reused to
    // receive the protection being replaced.
    VirtualProtect(currentMemoryPos, 4, previous, &previous);
    currentMemoryPos = static_cast<BYTE*>(currentMemoryPos) + 4;
}

// On a match it steps over the field just as patchMemory4 would, so the caller must return without
// writing; otherwise the write would land on the next 4 bytes.
bool Memory::testIfAlreadySet(DWORD current, DWORD wanted)
{
    if (current != wanted)
        return false;
    currentMemoryPos = static_cast<BYTE*>(currentMemoryPos) + 4;
    return true;
}

// Does not return on a mismatch, so callers can write straight after it.
void Memory::testMemory4(DWORD wanted, DWORD found)
{
    if (wanted != found) {
        mem_showbox(DwordMismatch, static_cast<unsigned>(wanted), static_cast<unsigned>(found),
                    static_cast<unsigned>(Cursor()));
        std::exit(FailureExitCode);
    }
}

void Memory::testMemory4A(DWORD, DWORD)
{
}

// The new value is tested before the old one, so running the same change twice is harmless. With
// old 0x74 and new 0xEB, a found 0xEB is stepped over, 0x74 is replaced, and anything else ends
// the process.
void Memory::memt_byte(BYTE oldValue, BYTE newValue)
{
    BYTE current = getMemory1(Cursor());
    if (current == newValue) {
        currentMemoryPos = static_cast<BYTE*>(currentMemoryPos) + 1;
        return;
    }
    if (current != oldValue) {
        mem_showbox(ByteMismatch, oldValue, current, static_cast<unsigned>(Cursor()));
        std::exit(FailureExitCode);
    }
    patchMemory1(newValue);
}

void Memory::memt_dword(DWORD oldValue, DWORD newValue)
{
    DWORD current = getMemory4(Cursor());
    if (testIfAlreadySet(current, newValue))
        return;
    testMemory4(oldValue, current);
    patchMemory4(newValue);
}

// The first argument is ignored and the field is written even when it already holds the new value.
void Memory::memt_dwordA(DWORD, DWORD newValue)
{
    getMemory4(Cursor());  // the field must still be readable
    patchMemory4(newValue);
}

// The processor counts a relative call from the end of its 4-byte field, hence the - 4. With the
// cursor at 0x1001 and the target 0x3000 the field is 0x3000 - 0x1005 = 0x1FFB; a target below the
// cursor wraps around to the right negative distance.
void Memory::memt_ref4(DWORD oldField, DWORD target)
{
    DWORD current = getMemory4(Cursor());
    DWORD field = target - Cursor() - 4;
    if (testIfAlreadySet(current, field))
        return;
    testMemory4(oldField, current);
    patchMemory4(field);
}

// Follows the existing call through its import jump and compares the routine it finally reaches.
// The import slot must already be filled with the routine's address, so the module has to be
// loaded and bound first.
void Memory::memj_ref4(DWORD oldRoutine, DWORD target)
{
    DWORD current = getMemory4(Cursor());
    DWORD field = target - Cursor() - 4;
    if (testIfAlreadySet(current, field))
        return;
    // The call leads to a 6-byte import jump (FF 25 slot); the slot holds the routine.
    DWORD stub = current + Cursor() + 4;
    // The 2 skips the opcode bytes FF 25; the 4 bytes behind them are the slot's address.
    DWORD slot = getMemory4(stub + 2);
    testMemory4(oldRoutine, getMemory4(slot));
    patchMemory4(field);
}

void Memory::memc_ref4(DWORD oldDestination, DWORD target)
{
    DWORD current = getMemory4(Cursor());
    DWORD field = target - Cursor() - 4;
    if (testIfAlreadySet(current, field))
        return;
    // Turns the relative field back into an address: 0x1FFB found at 0x1001 gives 0x1FFB + 0x1001
    // + 4 = 0x3000.
    testMemory4(oldDestination, current + Cursor() + 4);
    patchMemory4(field);
}

// The old field is read as the absolute address of a cell, but the new one is a relative distance.
// The instruction bytes before the cursor must therefore be changed to a relative call or jump as
// well.
void Memory::memd_ref4(DWORD oldCellValue, DWORD target)
{
    DWORD current = getMemory4(Cursor());
    DWORD field = target - Cursor() - 4;
    if (testIfAlreadySet(current, field))
        return;
    testMemory4(oldCellValue, getMemory4(current));
    patchMemory4(field);
}

// The value depends only on the target and the cursor, so repeating the change at the same place
// writes the same bytes. An unwritable field still ends the process.
void Memory::memt_ref4QZ(DWORD, DWORD target)
{
    patchMemory4(target - Cursor() - 4);
}

void Memory::SetCursor(DWORD address)
{
    mem_seek(address);
}

void Memory::ChangeByte(BYTE oldValue, BYTE newValue)
{
    memt_byte(oldValue, newValue);
}

void Memory::ChangeDword(DWORD oldValue, DWORD newValue)
{
    memt_dword(oldValue, newValue);
}

void Memory::ChangeDwordA(DWORD unused, DWORD newValue)
{
    memt_dwordA(unused, newValue);
}

// The cursor must stand on the 4-byte operand, one byte past an E8 or E9 opcode. The raw old field
// depends on the site, so two calls of one routine need different values here.
void Memory::ChangeCallA(DWORD oldField, DWORD target)
{
    memt_ref4(oldField, target);
}

void Memory::ChangeCallB(DWORD oldRoutine, DWORD target)
{
    memj_ref4(oldRoutine, target);
}

// The old destination is a full address, so for a routine in a DLL it must be computed from the
// module's actual load address.
void Memory::ChangeCallC(DWORD oldDestination, DWORD target)
{
    memc_ref4(oldDestination, target);
}

void Memory::ChangeCallD(DWORD oldCellValue, DWORD target)
{
    memd_ref4(oldCellValue, target);
}

// The 0 fills the old-value parameter that memt_ref4QZ ignores.
void Memory::ChangeCallAQZ(DWORD target)
{
    memt_ref4QZ(0, target);
}
