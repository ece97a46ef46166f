// Patch records applied to and removed from the code section of the tests' own module.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "pages.h"
#include "features/game_item.h"
#include "features/orb_text.h"
#include "features/record_stubs.h"
#include "patch/game_version.h"
#include "patch/patch_record.h"
#include "features/patch_records.h"
#include "test_module.h"

namespace {

// All tests here patch the same 256 bytes of one loaded module, so the area is put back both
// before and after each test; otherwise a patch left by one test would show up as a wrong original
// byte in the next.
class PatchRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(PatchArea(), nullptr);
        RestorePatchArea();
        GameVersion = 0;  // as if Game.exe were 1.13c
    }
    void TearDown() override
    {
        RestorePatchArea();
        // Back to "not yet detected", so a later test that asks for the version does not inherit
        // the 0 or 1 set here.
        GameVersion = -1;
    }

    static std::vector<BYTE> Bytes(DWORD at, DWORD count) { return {PatchArea() + at, PatchArea() + at + count}; }
    // Computed from the load-time formula instead of read from memory, so it stays right while a
    // patch is in place. At 0x20: 32 * 37 + 11 = 1195, mod 256 gives 0xAB.
    static std::vector<BYTE> Original(DWORD at, DWORD count)
    {
        std::vector<BYTE> bytes;
        for (DWORD i = 0; i < count; ++i)
            bytes.push_back(PatchAreaByte(at + i));
        return bytes;
    }
    // The expected bytes of a near call or jump: opcode, four-byte displacement, then 0x90 up to
    // size. Size must be at least 5, since the displacement fills bytes 1 to 4.
    static std::vector<BYTE> Call(BYTE opcode, const BYTE* site, DWORD target, DWORD size)
    {
        std::vector<BYTE> bytes(size, 0x90);
        bytes[0] = opcode;
        // The displacement counts from the end of the five-byte instruction. A site at 0x10000020
        // with target 0x12345678 gives 0x12345678 - 0x10000025 = 0x02345653. For a target below
        // the site the unsigned subtraction wraps to the negative displacement the processor
        // expects.
        DWORD displacement = target - (Address(site) + 5);
        std::memcpy(bytes.data() + 1, &displacement, 4);
        return bytes;
    }
};

// Need not be a mapped address: the tests only compare the written bytes and never run them.
constexpr DWORD Target = 0x12345678;

}  // namespace

TEST_F(PatchRecordTest, ACallOfSevenBytesEndsInTwoNoOperations)
{
    PatchRecord* record = new PatchRecord(0xE8, TestModuleIndex, PatchAreaOffset(0x20), 0, Target, 7);
    EXPECT_FALSE(record->IsApplied());
    EXPECT_TRUE(record->Apply());
    EXPECT_TRUE(record->IsApplied());
    EXPECT_EQ(Bytes(0x20, 7), Call(0xE8, PatchArea() + 0x20, Target, 7));
    EXPECT_EQ(Bytes(0x27, 4), Original(0x27, 4));
    EXPECT_EQ(std::vector<BYTE>(record->saved, record->saved + 7), Original(0x20, 7));
}

TEST_F(PatchRecordTest, ApplyTwiceChangesNothingTheSecondTime)
{
    PatchRecord* record = new PatchRecord(0xE8, TestModuleIndex, PatchAreaOffset(0x40), 0, Target, 6);
    EXPECT_TRUE(record->Apply());
    std::vector<BYTE> once = Bytes(0x40, 6);
    // A second Apply must not save again: saved would then hold the patch itself, and Remove would
    // put the call back instead of the original bytes.
    EXPECT_TRUE(record->Apply());
    EXPECT_EQ(Bytes(0x40, 6), once);
    EXPECT_EQ(std::vector<BYTE>(record->saved, record->saved + 6), Original(0x40, 6));
    EXPECT_TRUE(record->Remove());
    EXPECT_EQ(Bytes(0x40, 6), Original(0x40, 6));
}

TEST_F(PatchRecordTest, RemovePutsBackExactlyTheBytesFromBefore)
{
    PatchRecord* record = new PatchRecord(0xE9, TestModuleIndex, PatchAreaOffset(0x60), 0, Target, 9);
    EXPECT_TRUE(record->Apply());
    EXPECT_EQ(Bytes(0x60, 9), Call(0xE9, PatchArea() + 0x60, Target, 9));
    EXPECT_TRUE(record->Remove());
    EXPECT_FALSE(record->IsApplied());
    // The window runs from 0x58 to 0x77, eight bytes before the nine-byte patch and fifteen after
    // it, so a write outside the site shows too.
    EXPECT_EQ(Bytes(0x58, 0x20), Original(0x58, 0x20));
    EXPECT_TRUE(record->Remove());  // not applied: nothing to do
    EXPECT_EQ(Bytes(0x58, 0x20), Original(0x58, 0x20));
}

TEST_F(PatchRecordTest, ANegativeOffsetNamesAnExportByOrdinal)
{
    // The ordinal is unsigned, hence the cast before the minus sign: the offset passed is -10005.
    EXPECT_EQ(PatchRecord::ResolvePatchAddress(TestModuleIndex, -static_cast<int>(PatchAreaOrdinal)), PatchArea());
    PatchRecord* record = new PatchRecord(0xE8, TestModuleIndex, -10005, 0, Target, 5);
    EXPECT_TRUE(record->Apply());
    EXPECT_EQ(Bytes(0, 5), Call(0xE8, PatchArea(), Target, 5));
}

TEST_F(PatchRecordTest, ThePositiveOffsetIsMeasuredFromTheModuleHandle)
{
    EXPECT_EQ(PatchRecord::ResolvePatchAddress(TestModuleIndex, 0x3C), reinterpret_cast<BYTE*>(TestModule()) + 0x3C);
}

TEST_F(PatchRecordTest, The113dGameUsesTheSecondOffset)
{
    GameVersion = 1;
    PatchRecord* record =
        new PatchRecord(0xE8, TestModuleIndex, PatchAreaOffset(0x80), PatchAreaOffset(0xA0), Target, 5);
    // With GameVersion 1 only the site at 0xA0 may change; the first offset must stay untouched.
    EXPECT_TRUE(record->Apply());
    EXPECT_EQ(Bytes(0x80, 5), Original(0x80, 5));
    EXPECT_EQ(Bytes(0xA0, 5), Call(0xE8, PatchArea() + 0xA0, Target, 5));
}

TEST_F(PatchRecordTest, OtherOpcodesWriteTheirOperandOrOnlyNoOperations)
{
    // Unlike 0xE8 and 0xE9, these opcodes take the target as it stands, not as a distance from the
    // site. 0x90 ignores it, and 0x6A keeps only the low byte, so 0x0112 becomes 0x12.
    struct Case {
        DWORD opcode, target, size;
        std::vector<BYTE> bytes;
    } cases[] = {
        {0x90, Target, 4, {0x90, 0x90, 0x90, 0x90}},
        {0x6A, 0x0112, 4, {0x6A, 0x12, 0x90, 0x90}},  // push 0x12
        {0xEB, 0x05, 2, {0xEB, 0x05}},                 // a short jump
    };
    for (const Case& c : cases) {
        PatchRecord* record = new PatchRecord(c.opcode, TestModuleIndex, PatchAreaOffset(0xC0), 0, c.target, c.size);
        EXPECT_TRUE(record->Apply());
        EXPECT_EQ(Bytes(0xC0, c.size), c.bytes) << std::hex << c.opcode;
        // Every case uses the same site, so each must be undone before the next one is applied.
        EXPECT_TRUE(record->Remove());
        EXPECT_EQ(Bytes(0xC0, 8), Original(0xC0, 8));
    }
}

TEST_F(PatchRecordTest, TheSiteKeepsItsProtection)
{
    DWORD before = ProtectionAt(PatchArea());
    PatchRecord* record = new PatchRecord(0xE8, TestModuleIndex, PatchAreaOffset(0xE0), 0, Target, 5);
    EXPECT_TRUE(record->Apply());
    EXPECT_EQ(ProtectionAt(PatchArea()), before);
    EXPECT_TRUE(record->Remove());
    EXPECT_EQ(ProtectionAt(PatchArea()), before);
}

TEST_F(PatchRecordTest, ASiteThatCannotBeResolvedIsNotWrittenAndIsLogged)
{
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    std::strcat(directory, "velmora_record_log");
    CreateDirectoryA(directory, nullptr);
    // The log is opened by a relative name, so the test works in a folder of its own and reads
    // only its own message.
    ASSERT_TRUE(SetCurrentDirectoryA(directory));
    // A log left by an interrupted run would add lines and break the whole-text match below.
    DeleteFileA("patchload_wr.log");

    // Module 9, BNCLIENT.dll, is neither loaded nor loadable here.
    PatchRecord* record = new PatchRecord(0xE8, 9, 0x10, 0, Target, 5);
    EXPECT_EQ(PatchRecord::ResolvePatchAddress(9, 0x10), nullptr);
    EXPECT_FALSE(record->Apply());
    EXPECT_FALSE(record->IsApplied());
    EXPECT_TRUE(record->Remove());

    std::ifstream log("patchload_wr.log");
    std::stringstream text;
    text << log.rdbuf();
    log.close();
    DeleteFileA("patchload_wr.log");
    // Windows does not remove a directory that is a process's current one, so the test leaves it
    // first.
    SetCurrentDirectoryA(previous);
    RemoveDirectoryA(directory);

    EXPECT_TRUE(std::regex_match(text.str(), std::regex("Time:\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  "
                                                        "PatchRecord: BNCLIENT.dll offset 00000010 could not "
                                                        "be resolved, record not applied\n")))
        << text.str();
}

TEST_F(PatchRecordTest, WriteProtectedBytesReportsWhetherTheProtectionCouldChange)
{
    Page page(PAGE_EXECUTE_READ, 0x00);
    const BYTE bytes[] = {1, 2, 3};
    EXPECT_EQ(PatchRecord::WriteProtectedBytes(page.at(0x10), 3, bytes), 1);
    EXPECT_EQ(0, std::memcmp(page.at(0x10), bytes, 3));
    EXPECT_EQ(ProtectionAt(page.at(0x10)), static_cast<DWORD>(PAGE_EXECUTE_READ));

    ReadOnlyView view(0x00);
    // The view refuses the protection change, so the result is 0; a copy attempted anyway would
    // fault here.
    EXPECT_EQ(PatchRecord::WriteProtectedBytes(view.at(0x10), 3, bytes), 0);
}

TEST(PatchRecords, ThePlugInsRecordsAreRegisteredInTheirOrder)
{
    // Stops before the loop could index past the end; further records after these five are
    // allowed.
    ASSERT_GE(PatchRegistry.size(), 5u);
    struct Expected {
        PatchRecord* record;
        DWORD module;
        int offset113c, offset113d;
        DWORD size;
        void (*target)();
    } table[] = {
        {ValueTextRecord, 0, 0x5BBE0, 0xB254C, 6, ValueTextStub},
        {LevelTextRecord, 0, 0x5B582, 0xB254C, 7, LevelTextStub},
        {GameItemRecord, 6, 0xAD291, 0, 5, GameItemStub},
        {LifeTextRecord, 0, 0x276B5, 0xB254C, 5, LifeTextStub},
        {ManaTextRecord, 0, 0x27767, 0xB254C, 5, ManaTextStub},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const Expected& e = table[i];
        EXPECT_EQ(PatchRegistry[i], e.record) << i;
        EXPECT_EQ(e.record->opcode, 0xE8u) << i;
        EXPECT_EQ(e.record->module, e.module) << i;
        EXPECT_EQ(e.record->offsets[0], e.offset113c) << i;
        EXPECT_EQ(e.record->offsets[1], e.offset113d) << i;
        EXPECT_EQ(e.record->size, e.size) << i;
        EXPECT_EQ(e.record->target, reinterpret_cast<DWORD>(e.target)) << i;
        EXPECT_FALSE(e.record->IsApplied()) << i;
    }
}

TEST(PatchRecords, TheModuleTableNamesFifteenModules)
{
    // Records name a module by its position here, so the order matters: 6 is D2GAME.dll and 13 the
    // tests' own module. D2CMP.dll stands at both 11 and 14.
    const char* expected[] = {"D2CLIENT.dll", "D2COMMON.dll", "D2GFX.dll",    "D2LANG.dll",      "D2WIN.dll",
                              "D2NET.dll",    "D2GAME.dll",   "D2LAUNCH.dll", "FOG.dll",         "BNCLIENT.dll",
                              "STORM.dll",    "D2CMP.dll",    "D2MULTI.dll",  "D2MCPCLIENT.dll", "D2CMP.dll"};
    for (int i = 0; i < 15; ++i)
        EXPECT_STREQ(PatchModuleNames[i], expected[i]) << i;
}
