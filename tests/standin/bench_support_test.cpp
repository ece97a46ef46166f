// What a benchmark needs from the control module: recording switched off while the routines keep
// answering, records kept out of memory, the process's heap allocations counted, and the modules' code put back and forth between
// the reference and the present bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/modules.h"
#include "records.h"
#include "standin.h"

namespace {

// Exercises the control module inside the test process itself: the recording switch, the heap
// counter and the exchange of module code. The tests take their readings into locals and compare
// them afterwards, so the checks do not disturb what is measured. The code test overwrites one
// site in each of two modules, then follows the bytes through restore and swap calls, with CodeAt
// and ChangeCount as its observers. Recording and module code are state of the whole process, so
// the tests end with recording on and the reference code back in place.
TEST(Recording, OffKeepsTheAnswersAndWritesNothing)
{
    D2Common::Init();
    standin_reset_world();
    void* player = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
    standin_set_stat(player, 6, 0, 2560);
    ClearInProcessRecords();
    // Serves as a baseline, since boxes answered earlier in the process may already be counted;
    // the check below is for one more than this.
    std::size_t boxes = standin_box_count();

    standin_set_recording(0);
    DWORD life = D2Common::D2GetUnitStat(static_cast<UnitAny*>(player), 6, 0);
    int answer = MessageBoxA(nullptr, "x", "y", MB_OK);
    standin_record_verdict("bench.check", 1, "");
    // Read before recording is switched on again. A stat call, a box and a verdict have gone by,
    // and none of them may have left a record.
    std::size_t during = standin_record_count();
    standin_set_recording(1);

    EXPECT_EQ(life, 2560u);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(standin_box_count(), boxes + 1);
    EXPECT_EQ(during, 0u);
    // The same call with recording on again. The count must be 1 and not 2, because the call made
    // while it was off left nothing behind.
    D2Common::D2GetUnitStat(static_cast<UnitAny*>(player), 6, 0);
    EXPECT_EQ(InProcessRecords().countOf("D2Common::D2GetUnitStat"), 1u);
}

// Game.exe reads no record back: its lines go to the record file only, so millions of routine calls cost
// it no memory. Kept (the default), a line is in memory and in the file.
TEST(Recording, LinesKeptOutOfMemoryStillReachTheRecordFile)
{
    char folder[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "rec", 0, path), 0u);
    ClearInProcessRecords();
    standin_set_record_file(path);
    standin_keep_records(0);
    standin_record_raw("{\"line\":\"file only\"}");
    const std::size_t during = standin_record_count();
    standin_keep_records(1);
    standin_record_raw("{\"line\":\"both\"}");
    standin_set_record_file(nullptr);

    EXPECT_EQ(during, 0u);
    ASSERT_EQ(standin_record_count(), 1u);
    EXPECT_STREQ(standin_record_line(0), "{\"line\":\"both\"}");
    char text[128] = {};
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD read = 0;
    ReadFile(file, text, sizeof text - 1, &read, nullptr);
    CloseHandle(file);
    DeleteFileA(path);
    EXPECT_STREQ(text, "{\"line\":\"file only\"}\n{\"line\":\"both\"}\n");
}

TEST(HeapCounter, CountsEveryWayToTheHeap)
{
    ASSERT_EQ(standin_heap_reset(), 1) << "the heap entries could not be hooked";
    HANDLE heap = GetProcessHeap();
    // Each measurement runs between two readings with nothing else that allocates in between.
    std::uint32_t idle0 = standin_heap_allocations();
    // A second reading with nothing in between shows that reading the counter does not itself
    // count as an allocation.
    std::uint32_t idle1 = standin_heap_allocations();
    void* block = HeapAlloc(heap, 0, 24);
    std::uint32_t afterHeapAlloc = standin_heap_allocations();
    block = HeapReAlloc(heap, 0, block, 4096);
    std::uint32_t afterReAlloc = standin_heap_allocations();
    // Releasing is not allocating: the counter stays at 2 across this call.
    HeapFree(heap, 0, block);
    std::uint32_t afterFree = standin_heap_allocations();
    void* m = std::malloc(40);
    std::uint32_t afterMalloc = standin_heap_allocations();
    m = std::realloc(m, 8000);
    std::uint32_t afterRealloc = standin_heap_allocations();
    std::free(m);
    // Kept in a volatile so that the optimiser cannot drop the new/delete pair.
    static std::vector<int>* volatile kept;
    kept = new std::vector<int>(100);
    std::uint32_t afterNew = standin_heap_allocations();
    delete kept;
    standin_heap_reset();
    std::uint32_t afterReset = standin_heap_allocations();

    EXPECT_EQ(idle0, 0u);
    EXPECT_EQ(idle1, 0u);
    EXPECT_EQ(afterHeapAlloc, 1u);
    EXPECT_EQ(afterReAlloc, 2u);
    EXPECT_EQ(afterFree, 2u);
    // Only growth is asked of malloc and realloc, not an exact number, so the C runtime may reach
    // the heap more than once for one call.
    EXPECT_GT(afterMalloc, afterFree);
    EXPECT_GT(afterRealloc, afterMalloc);
    EXPECT_GE(afterNew, afterRealloc + 2);  // the vector and its elements
    EXPECT_EQ(afterReset, 0u);
}

// Lifts the page protection for the copy and then puts it back. ASSERT_TRUE returns from this
// function only, so after a failure the calling test goes on with the bytes unwritten.
void WriteCode(std::uint8_t* at, const std::vector<std::uint8_t>& bytes)
{
    DWORD old;
    ASSERT_TRUE(VirtualProtect(at, bytes.size(), PAGE_EXECUTE_READWRITE, &old));
    std::memcpy(at, bytes.data(), bytes.size());
    VirtualProtect(at, bytes.size(), old, &old);
}

std::vector<std::uint8_t> CodeAt(const std::uint8_t* at, std::size_t n) { return {at, at + n}; }

// The first call, with no buffer, answers the size to allocate, and the second fills it. Each
// change is counted by its "module" key, and stepping p forward keeps strstr from finding the same
// key twice.
std::size_t ChangeCount()
{
    std::vector<char> json(standin_code_changes_json(nullptr, 0));
    standin_code_changes_json(json.data(), json.size());
    std::size_t n = 0;
    for (const char* p = json.data(); (p = std::strstr(p, "\"module\"")); ++p) ++n;
    return n;
}

TEST(CodeSwap, RestoreAndSwapMoveBetweenReferenceAndPresentCode)
{
    ASSERT_NE(LoadLibraryA("D2Client.dll"), nullptr);
    ASSERT_NE(LoadLibraryA("D2Win.dll"), nullptr);
    void* base = nullptr;
    const standin_site* a = standin_find_site("d2client.level_text", &base);
    const standin_site* b = standin_find_site("d2win.fill_area_call", nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* siteA = static_cast<std::uint8_t*>(base) + a->offset;
    auto* siteB = static_cast<std::uint8_t*>(standin_module("D2Win.dll")) + b->offset;
    // Copied before the first write, since every later comparison with the reference code rests on
    // these bytes.
    const std::vector<std::uint8_t> originalA = CodeAt(siteA, 5), originalB = CodeAt(siteB, 5);
    const std::vector<std::uint8_t> patched = {0xE9, 0x11, 0x22, 0x33, 0x44};

    EXPECT_EQ(standin_swap_code(), 1);  // nothing changed, nothing aside: no effect
    EXPECT_EQ(CodeAt(siteA, 5), originalA);
    WriteCode(siteA, patched);
    WriteCode(siteB, patched);
    EXPECT_EQ(ChangeCount(), 2u);

    EXPECT_EQ(standin_restore_code(), 1);
    EXPECT_EQ(CodeAt(siteA, 5), originalA);
    EXPECT_EQ(CodeAt(siteB, 5), originalB);
    EXPECT_EQ(ChangeCount(), 0u);
    EXPECT_EQ(standin_restore_code(), 1);  // already back: the patched code stays aside
    EXPECT_EQ(standin_swap_code(), 1);
    EXPECT_EQ(CodeAt(siteA, 5), patched);
    EXPECT_EQ(CodeAt(siteB, 5), patched);
    // Each swap exchanges present and set-aside code, so the sites go from patched to original
    // here and back to patched with the next call.
    EXPECT_EQ(standin_swap_code(), 1);
    EXPECT_EQ(CodeAt(siteA, 5), originalA);
    EXPECT_EQ(standin_swap_code(), 1);
    EXPECT_EQ(CodeAt(siteB, 5), patched);

    // Leaves both modules with their reference code for whatever runs later in this process.
    EXPECT_EQ(standin_restore_code(), 1);
    EXPECT_EQ(ChangeCount(), 0u);
}

} // namespace
