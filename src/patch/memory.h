#pragma once
// The patch cursor: changes the game's code in place, one byte or one 32-bit field at a time, after a
// test of what is there. A change whose new value is already in place is skipped; anything else than
// the expected old value ends the process with a "Memory Warning" box (exit code 1). All members are
// static and exported under their own names.
#include <windows.h>

class Memory {
public:
    static void* currentMemoryPos;  // the cursor

    static void SetCursor(DWORD address);
    static void ChangeByte(BYTE oldValue, BYTE newValue);
    static void ChangeDword(DWORD oldValue, DWORD newValue);
    static void ChangeDwordA(DWORD unused, DWORD newValue);     // untested overwrite
    static void ChangeCallA(DWORD oldField, DWORD target);      // tests the raw relative field
    static void ChangeCallB(DWORD oldRoutine, DWORD target);    // tests the import slot behind a jump stub
    static void ChangeCallC(DWORD oldDestination, DWORD target);  // tests the absolute destination
    static void ChangeCallD(DWORD oldCellValue, DWORD target);  // tests a pointer cell named by the field
    static void ChangeCallAQZ(DWORD target);                    // writes without reading or testing

private:
    static void* mem_seek(DWORD address);
    static BYTE getMemory1(DWORD address);
    static DWORD getMemory4(DWORD address);
    static void patchMemory1(BYTE value);
    static void patchMemory4(DWORD value);
    static bool testIfAlreadySet(DWORD current, DWORD wanted);
    static void testMemory4(DWORD wanted, DWORD found);
    static void testMemory4A(DWORD wanted, DWORD found);
    static void memt_byte(BYTE oldValue, BYTE newValue);
    static void memt_dword(DWORD oldValue, DWORD newValue);
    static void memt_dwordA(DWORD unused, DWORD newValue);
    static void memt_ref4(DWORD oldField, DWORD target);
    static void memj_ref4(DWORD oldRoutine, DWORD target);
    static void memc_ref4(DWORD oldDestination, DWORD target);
    static void memd_ref4(DWORD oldCellValue, DWORD target);
    static void memt_ref4QZ(DWORD unused, DWORD target);
    static void mem_showbox(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
};
