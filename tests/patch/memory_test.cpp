// The patch cursor on pages of the test's own: tests, skips, writes, the cursor's advance, the
// protection it leaves, and the "Memory Warning" boxes of its fatal paths (in child processes).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child.h"
#include "pages.h"
#include "patch/memory.h"

namespace {

// Gives the cursor as a number, to compare with Address() results and to print. The cursor is
// shared state that outlives a test and may still point into a page already freed, so a test
// places it with SetCursor before its first change.
DWORD Cursor()
{
    return Address(Memory::currentMemoryPos);
}

// The child prints the cursor it fails at, since its pages need not lie where the parent's do.
void PrintCursor()
{
    std::printf("cursor=%08X\n", static_cast<unsigned>(Cursor()));
    // Flushed at once, so the line reaches the parent even if the process then ends without the C
    // runtime's exit, which would otherwise write out the buffer.
    std::fflush(stdout);
}

// Reads the address back from the child's output. Without a "cursor=" line the result is 0, so the
// expected text names 00000000 and the comparison in ExpectWarning fails.
unsigned CursorOf(const ChildResult& result)
{
    unsigned cursor = 0;
    std::size_t at = result.output.find("cursor=");
    if (at != std::string::npos)
        std::sscanf(result.output.c_str() + at, "cursor=%08X", &cursor);
    return cursor;
}

// The formats take one to three numbers. Those a format does not use are passed as 0 and ignored
// by snprintf. Text beyond 299 characters would be cut off, which the messages below do not reach.
std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0)
{
    char text[300];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// This and the next three helpers spell out the whole box text, down to the closing line breaks,
// because ExpectWarning compares for equality.
std::string ReadWarning(unsigned address)
{
    return Format("Error: Read access missing to patch memory at %08X.\n\nPlease install a clean version of "
                  "Diablo II.\n\n",
                  address);
}

std::string WriteWarning(unsigned address)
{
    return Format("Error: Write access missing to patch memory at %08X.\n\nPlease install a clean version of "
                  "Diablo II.\n\n",
                  address);
}

// The order is expected value, value found, address: ByteMismatch(0xE8, 0x90, a) reads "BYTE E8
// wanted but 90 found". "Wanted" in the text is the old byte a caller expects, not the new one it
// would write.
std::string ByteMismatch(unsigned wanted, unsigned found, unsigned address)
{
    return Format("Error: BYTE %02X wanted but %02X found to change memory at %08X\n\n", wanted, found, address);
}

std::string DwordMismatch(unsigned wanted, unsigned found, unsigned address)
{
    return Format("Error: DWORD %08X wanted but %08X found to change memory at %08X\n\n", wanted, found, address);
}

// One "Memory Warning" box with the text, then exit code 1.
void ExpectWarning(const ChildResult& result, const std::string& text)
{
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.exitHandlersRan) << "the process ended without the C runtime's exit";
    // Fatal, because boxes[0] below does not exist when no box was shown. It leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, text);
    EXPECT_EQ(result.boxes[0].title, "Memory Warning");
    EXPECT_EQ(result.boxes[0].flags, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_FALSE(result.boxes[0].wide);
}

// The relative field of a call whose displacement is at field and whose destination is target.
DWORD Relative(const BYTE* field, DWORD target)
{
    // A relative operand counts from the byte after its four bytes. A field at 0x1000 with target
    // 0x1100 holds 0xFC; with target 0x0F00 the subtraction wraps to 0xFFFFFEFC, a jump backwards.
    return target - Address(field) - 4;
}

}  // namespace

TEST(MemoryCursor, SetCursorPlacesTheCursor)
{
    Page page(PAGE_EXECUTE_READWRITE);
    Memory::SetCursor(Address(page.at(0x123)));
    EXPECT_EQ(Memory::currentMemoryPos, page.at(0x123));
}

// In the first case the old byte 0xE8 does not match the 0x83 found, so the skip must be decided
// before a mismatch is reported. Both cases move the cursor by one, from 0x10 to 0x11, and leave
// the fill byte there alone.
TEST(MemoryChangeByte, SkipsWritesOrStops)
{
    struct Case {
        BYTE found, old, wanted, after;
    } cases[] = {
        {0x83, 0xE8, 0x83, 0x83},  // already changed: nothing written
        {0xE8, 0xE8, 0x83, 0x83},  // the expected byte: changed
    };
    for (const Case& c : cases) {
        Page page(PAGE_EXECUTE_READWRITE, 0x11);
        *page.at(0x10) = c.found;
        Memory::SetCursor(Address(page.at(0x10)));
        Memory::ChangeByte(c.old, c.wanted);
        EXPECT_EQ(*page.at(0x10), c.after);
        EXPECT_EQ(Cursor(), Address(page.at(0x11)));
        EXPECT_EQ(*page.at(0x11), 0x11);
    }
}

TEST(MemoryChangeByte, AnAlreadyChangedByteIsNotWrittenAgain)
{
    // The page cannot be written at all: a skip that tried would stop the process.
    Page page(PAGE_EXECUTE_READ, 0x83);
    Memory::SetCursor(Address(page.at(0x20)));
    Memory::ChangeByte(0xE8, 0x83);
    // A skip moves the cursor too; otherwise the next change of the same site would land on the
    // wrong byte.
    EXPECT_EQ(Cursor(), Address(page.at(0x21)));
}

TEST(MemoryChangeByte, AnyOtherByteStopsWithTheMismatchBox)
{
    ChildResult result = RunChild("mismatch", [] {
        Page page(PAGE_EXECUTE_READWRITE, 0x90);
        Memory::SetCursor(Address(page.at(0x40)));
        PrintCursor();
        Memory::ChangeByte(0xE8, 0x83);
        // Printed only if ChangeByte returns. The parent checks that this text is missing, which
        // shows that the mismatch ended the process inside the call.
        std::printf("went on\n");
    });
    ExpectWarning(result, ByteMismatch(0xE8, 0x90, CursorOf(result)));
    EXPECT_EQ(result.output.find("went on"), std::string::npos);
}

// The page is readable and holds the expected 0xE8, so the comparison passes and the write is what
// fails. ChangeByte does not open the page itself, unlike ChangeDword below; its caller has to
// make the code section writable first.
TEST(MemoryChangeByte, AnUnopenedCodeSectionStopsWithTheWriteBox)
{
    ChildResult result = RunChild("unopened", [] {
        Page page(PAGE_EXECUTE_READ, 0xE8);
        Memory::SetCursor(Address(page.at(0x80)));
        PrintCursor();
        Memory::ChangeByte(0xE8, 0x83);
    });
    ExpectWarning(result, WriteWarning(CursorOf(result)));
}

TEST(MemoryChangeByte, AnUnreadableByteStopsWithTheReadBox)
{
    ChildResult result = RunChild("unreadable", [] {
        Page page(PAGE_NOACCESS);
        Memory::SetCursor(Address(page.at(0x7)));
        PrintCursor();
        Memory::ChangeByte(0xE8, 0x83);
    });
    ExpectWarning(result, ReadWarning(CursorOf(result)));
}

// The field starts at the odd offset 0x31, so no alignment is needed. It covers 0x31 to 0x34; the
// cursor ends at 0x35, whose fill byte must survive.
TEST(MemoryChangeDword, SkipsOrWrites)
{
    struct Case {
        DWORD found, old, wanted;
    } cases[] = {
        {0x909018C4, 0xFFFE5D51, 0x909018C4},  // already changed
        {0xFFFE5D51, 0xFFFE5D51, 0x909018C4},  // the expected value
    };
    for (const Case& c : cases) {
        Page page(PAGE_EXECUTE_READWRITE, 0x22);
        page.PokeDword(0x31, c.found);
        Memory::SetCursor(Address(page.at(0x31)));
        Memory::ChangeDword(c.old, c.wanted);
        EXPECT_EQ(page.Dword(0x31), c.wanted);
        EXPECT_EQ(Cursor(), Address(page.at(0x35)));
        EXPECT_EQ(*page.at(0x35), 0x22);
    }
}

// ChangeDword makes its field writable for the write and then puts back the protection it met,
// whichever of the four that was.
TEST(MemoryChangeDword, OpensItsOwnFourBytesAndLeavesTheProtection)
{
    for (DWORD protection : {PAGE_EXECUTE_READ, PAGE_READONLY, PAGE_READWRITE, PAGE_EXECUTE_READWRITE}) {
        Page page(protection, 0x00);
        page.PokeDword(0x100, 0x0000000C);
        Memory::SetCursor(Address(page.at(0x100)));
        Memory::ChangeDword(0x0000000C, 0x12345678);
        EXPECT_EQ(page.Dword(0x100), 0x12345678u) << std::hex << protection;
        EXPECT_EQ(ProtectionAt(page.at(0x100)), protection) << std::hex << protection;
        // Protection applies to whole pages, so opening the field at 0x100 also opens 0x800. This
        // offset has to be back at its old protection too.
        EXPECT_EQ(ProtectionAt(page.at(0x800)), protection) << std::hex << protection;
    }
}

// The fill makes each field read 0x44444444, the new value, while the old value 0x11111111 matches
// nothing. The call must therefore accept the new value before it tests the old one.
TEST(MemoryChangeDword, AnAlreadySetValueIsNotWrittenAgain)
{
    // A view that no protection change can make writable: only a skip gets through.
    ReadOnlyView view(0x44);
    Memory::SetCursor(Address(view.at(0x10)));
    Memory::ChangeDword(0x11111111, 0x44444444);
    EXPECT_EQ(Cursor(), Address(view.at(0x14)));
}

TEST(MemoryChangeDword, AnotherValueStopsWithTheMismatchBox)
{
    ChildResult result = RunChild("mismatch", [] {
        Page page(PAGE_EXECUTE_READWRITE, 0x00);
        page.PokeDword(0x60, 0xDEADBEEF);
        Memory::SetCursor(Address(page.at(0x60)));
        PrintCursor();
        Memory::ChangeDword(0x0000000C, 0x12345678);
    });
    // The box names the first argument, 0x0000000C, as wanted and the field's content as found;
    // the new value 0x12345678 does not appear.
    ExpectWarning(result, DwordMismatch(0x0000000C, 0xDEADBEEF, CursorOf(result)));
}

// The view is filled with zeros and the expected old value is 0, so the comparison passes and the
// failure comes from opening the field for writing.
TEST(MemoryChangeDword, AFieldThatCannotBeOpenedStopsWithTheWriteBox)
{
    ChildResult result = RunChild("locked", [] {
        ReadOnlyView view(0x00);
        Memory::SetCursor(Address(view.at(0x24)));
        PrintCursor();
        Memory::ChangeDword(0x00000000, 0x12345678);
    });
    ExpectWarning(result, WriteWarning(CursorOf(result)));
}

// A page without access could be opened by a protection change, yet the read box is expected: the
// field has to be readable as it stands, before anything is opened.
TEST(MemoryChangeDword, AnUnreadableFieldStopsWithTheReadBox)
{
    ChildResult result = RunChild("unreadable", [] {
        Page page(PAGE_NOACCESS);
        Memory::SetCursor(Address(page.at(0x200)));
        PrintCursor();
        Memory::ChangeDword(0, 1);
    });
    ExpectWarning(result, ReadWarning(CursorOf(result)));
}

// The field holds 0x5A5A5A5A, not the 0x11111111 given as the old value, and is still overwritten.
// The first argument does not guard this write, so a wrong address would go unnoticed.
TEST(MemoryChangeDwordA, OverwritesWhateverIsThere)
{
    Page page(PAGE_EXECUTE_READ, 0x5A);
    Memory::SetCursor(Address(page.at(0x10)));
    Memory::ChangeDwordA(0x11111111, 0xCAFEF00D);
    EXPECT_EQ(page.Dword(0x10), 0xCAFEF00Du);
    EXPECT_EQ(Cursor(), Address(page.at(0x14)));
    EXPECT_EQ(ProtectionAt(page.at(0x10)), static_cast<DWORD>(PAGE_EXECUTE_READ));
}

// The first argument is the raw displacement expected in the field, the second an absolute address
// that the call turns into a displacement. Here 0xF00 - 0x295 - 4 gives 0xC67.
TEST(MemoryChangeCallA, RedirectsTheFieldOfACall)
{
    Page page(PAGE_EXECUTE_READWRITE, 0x00);
    BYTE* field = page.at(0x295);
    page.PokeDword(0x295, 0xFFFFDFF7);
    DWORD target = Address(page.at(0xF00));
    Memory::SetCursor(Address(field));
    Memory::ChangeCallA(0xFFFFDFF7, target);
    EXPECT_EQ(page.Dword(0x295), Relative(field, target));
    EXPECT_EQ(Cursor(), Address(field) + 4);
}

TEST(MemoryChangeCallA, AFieldThatAlreadyLeadsToTheTargetIsNotWrittenAgain)
{
    // An installer may run twice: the second run meets its own fields and skips them.
    ReadOnlyView view(0x00);
    BYTE* field = view.at(0x100);
    DWORD target = Address(field) + 4 + 0;  // a field of 0 leads to the byte after it
    Memory::SetCursor(Address(field));
    // The field does not hold 0x12345678, so only the test for a field that already leads to the
    // target avoids the mismatch box.
    Memory::ChangeCallA(0x12345678, target);
    EXPECT_EQ(Cursor(), Address(field) + 4);
}

// A return followed by filler becomes a five-byte jump. ChangeByte turns C3 into E9 and leaves the
// cursor on the filler, which ChangeCallA then expects as the old displacement 0xCCCCCCCC. The
// jump goes backwards: 0x10 - 0xEE3 - 4 is 0xFFFFF129.
TEST(MemoryChangeCallA, AcceptsFillerBytesAfterAReturn)
{
    Page page(PAGE_EXECUTE_READWRITE, 0xCC);
    *page.at(0xEE2) = 0xC3;
    Memory::SetCursor(Address(page.at(0xEE2)));
    Memory::ChangeByte(0xC3, 0xE9);
    DWORD target = Address(page.at(0x10));
    Memory::ChangeCallA(0xCCCCCCCC, target);
    EXPECT_EQ(*page.at(0xEE2), 0xE9);
    EXPECT_EQ(page.Dword(0xEE3), Relative(page.at(0xEE3), target));
    EXPECT_EQ(Cursor(), Address(page.at(0xEE7)));
}

// The field's 0x100 is neither the expected 0x0C nor the displacement that leads to 0x800, which
// would be 0x7BC, so neither the write nor the skip applies.
TEST(MemoryChangeCallA, AnotherFieldStopsWithTheMismatchBox)
{
    ChildResult result = RunChild("mismatch", [] {
        Page page(PAGE_EXECUTE_READWRITE, 0x00);
        page.PokeDword(0x40, 0x00000100);
        Memory::SetCursor(Address(page.at(0x40)));
        PrintCursor();
        Memory::ChangeCallA(0x0000000C, Address(page.at(0x800)));
    });
    ExpectWarning(result, DwordMismatch(0x0000000C, 0x00000100, CursorOf(result)));
}

// A call at 0x100 of an import jump stub at 0x400 (FF 25 slot) whose slot at 0x600 holds routine.
struct ImportCall {
    Page page{PAGE_EXECUTE_READWRITE, 0x00};
    // Members are initialised in the order of their declaration, so page has to stay above field.
    BYTE* field = page.at(0x101);

    explicit ImportCall(DWORD routine)
    {
        *page.at(0x100) = 0xE8;
        // The call's displacement is 0x400 - 0x101 - 4, or 0x2FB.
        page.PokeDword(0x101, Relative(field, Address(page.at(0x400))));
        *page.at(0x400) = 0xFF;
        *page.at(0x401) = 0x25;
        // In 32-bit code the operand of FF 25 is the absolute address of the slot, not a
        // displacement.
        page.PokeDword(0x402, Address(page.at(0x600)));
        page.PokeDword(0x600, routine);
    }
};

TEST(MemoryChangeCallB, RedirectsACallThroughAnImportStubThatLeadsToTheRoutine)
{
    ImportCall call(0x6FA61234);
    DWORD target = Address(call.page.at(0xA00));
    Memory::SetCursor(Address(call.field));
    Memory::ChangeCallB(0x6FA61234, target);
    EXPECT_EQ(call.page.Dword(0x101), Relative(call.field, target));
    EXPECT_EQ(Cursor(), Address(call.field) + 4);
    // After the first run the field leads straight to 0xA00, where there is no stub to follow. The
    // second run must therefore recognise its own displacement before it looks for one.
    Memory::SetCursor(Address(call.field));
    Memory::ChangeCallB(0x6FA61234, target);  // a second run finds its own field
    EXPECT_EQ(call.page.Dword(0x101), Relative(call.field, target));
}

// The box compares routines, the one asked for against the one in the slot at 0x600, while the
// address it names is still that of the call's field.
TEST(MemoryChangeCallB, AnImportSlotWithAnotherRoutineStopsWithTheMismatchBox)
{
    ChildResult result = RunChild("other routine", [] {
        ImportCall call(0x6FA69999);
        Memory::SetCursor(Address(call.field));
        PrintCursor();
        Memory::ChangeCallB(0x6FA61234, Address(call.page.at(0xA00)));
    });
    ExpectWarning(result, DwordMismatch(0x6FA61234, 0x6FA69999, CursorOf(result)));
}

// Unlike ChangeCallA, the first argument is the absolute destination the call should have now. The
// field holds 0x300 - 0x57 - 4 = 0x2A5, which the routine has to turn back into an address before
// comparing.
TEST(MemoryChangeCallC, TestsTheAbsoluteDestination)
{
    Page page(PAGE_EXECUTE_READWRITE, 0x00);
    BYTE* field = page.at(0x57);
    DWORD destination = Address(page.at(0x300));
    page.PokeDword(0x57, Relative(field, destination));
    DWORD target = Address(page.at(0x900));
    Memory::SetCursor(Address(field));
    Memory::ChangeCallC(destination, target);
    EXPECT_EQ(page.Dword(0x57), Relative(field, target));
    EXPECT_EQ(Cursor(), Address(field) + 4);

    ChildResult result = RunChild("other destination", [] {
        Page other(PAGE_EXECUTE_READWRITE, 0x00);
        BYTE* otherField = other.at(0x57);
        other.PokeDword(0x57, Relative(otherField, Address(other.at(0x304))));
        Memory::SetCursor(Address(otherField));
        // The child's page may lie elsewhere than the parent's, so it prints the destination it
        // asks for. The flush in PrintCursor sends both lines.
        std::printf("wanted=%08X\n", static_cast<unsigned>(Address(other.at(0x300))));
        PrintCursor();
        Memory::ChangeCallC(Address(other.at(0x300)), Address(other.at(0x900)));
    });
    unsigned cursor = CursorOf(result);
    unsigned wanted = 0;
    std::sscanf(result.output.c_str() + result.output.find("wanted="), "wanted=%08X", &wanted);
    // The child's call leads to 0x304 while 0x300 is asked for, so the address found is four above
    // the one wanted.
    ExpectWarning(result, DwordMismatch(wanted, wanted + 4, cursor));
}

// The field first holds the absolute address of a cell, and the first argument is tested against
// the cell's content. Afterwards the field holds a relative displacement, 0x700 - 0x10 - 4 =
// 0x6EC, which only fits an opcode that takes a relative operand.
TEST(MemoryChangeCallD, TestsThePointerCellNamedByTheField)
{
    Page page(PAGE_EXECUTE_READWRITE, 0x00);
    page.PokeDword(0x500, 0xABCD0123);            // the cell
    page.PokeDword(0x10, Address(page.at(0x500)));  // the field names the cell
    DWORD target = Address(page.at(0x700));
    Memory::SetCursor(Address(page.at(0x10)));
    Memory::ChangeCallD(0xABCD0123, target);
    EXPECT_EQ(page.Dword(0x10), Relative(page.at(0x10), target));
    EXPECT_EQ(Cursor(), Address(page.at(0x14)));
}

// There is no old value to pass, so nothing guards against a wrong address. The page is opened for
// the write, and the backward displacement 0x20 - 0x896 - 4 wraps to 0xFFFFF786.
TEST(MemoryChangeCallAQZ, WritesWithoutReading)
{
    Page page(PAGE_EXECUTE_READ, 0x77);
    DWORD target = Address(page.at(0x20));
    Memory::SetCursor(Address(page.at(0x896)));
    Memory::ChangeCallAQZ(target);
    EXPECT_EQ(page.Dword(0x896), Relative(page.at(0x896), target));
    EXPECT_EQ(Cursor(), Address(page.at(0x89A)));
}

TEST(MemoryChangeCall, ASiteRunTurnsACallIntoAStackAdjustment)
{
    // E8 51 5D FE FF becomes 83 C4 18 90 90: add esp, 24 and two no-operations.
    Page page(PAGE_EXECUTE_READWRITE, 0x00);
    const BYTE call[] = {0xE8, 0x51, 0x5D, 0xFE, 0xFF, 0x55};
    page.Poke(0x340, call, sizeof call);
    Memory::SetCursor(Address(page.at(0x340)));
    Memory::ChangeByte(0xE8, 0x83);
    // Values are stored low byte first: 51 5D FE FF reads as 0xFFFE5D51, and 0x909018C4 is written
    // as C4 18 90 90. The opcode goes first because ChangeByte leaves the cursor on these four
    // bytes. The 0x55 after them must stay.
    Memory::ChangeDword(0xFFFE5D51, 0x909018C4);
    const BYTE expected[] = {0x83, 0xC4, 0x18, 0x90, 0x90, 0x55};
    EXPECT_EQ(0, std::memcmp(page.at(0x340), expected, sizeof expected));
    EXPECT_EQ(Cursor(), Address(page.at(0x345)));
}
