/* The heap allocation counter for benchmarks: every RtlAllocateHeap and RtlReAllocateHeap call in the
 * process since the last reset. HeapAlloc and HeapReAlloc are forwarded to these two, and the C runtime's
 * malloc, realloc and operator new end in them, so one hook each counts every heap allocation.
 *
 * The hooks go in on first use, hot-patch style: a jump to the counter in the five padding bytes before the
 * entry, then one atomic 2-byte write of a short jump back to it over the entry's first instruction, so a
 * thread running through the entry at that moment sees either the old or the new code. The trampoline
 * replays that first instruction and continues after it. */
#include <string.h>

#include "control.h"

typedef void* (WINAPI* sd_alloc_fn)(HANDLE heap, ULONG flags, SIZE_T size);
typedef void* (WINAPI* sd_realloc_fn)(HANDLE heap, ULONG flags, void* block, SIZE_T size);

static volatile LONG g_allocations;
static volatile LONG g_install_state; /* 0 not tried, 1 counting, 2 not hookable */
static sd_alloc_fn g_alloc;
static sd_realloc_fn g_realloc;
/* Set on a thread while it is inside RtlReAllocateHeap, which allocates through RtlAllocateHeap when a
 * block moves: one HeapReAlloc counts once. */
static DWORD g_in_realloc = TLS_OUT_OF_INDEXES;

static void* WINAPI counted_alloc(HANDLE heap, ULONG flags, SIZE_T size)
{
    DWORD error = GetLastError(); /* TlsGetValue clears it; an allocation must not */
    if (!TlsGetValue(g_in_realloc)) InterlockedIncrement(&g_allocations);
    SetLastError(error);
    return g_alloc(heap, flags, size);
}

static void* WINAPI counted_realloc(HANDLE heap, ULONG flags, void* block, SIZE_T size)
{
    InterlockedIncrement(&g_allocations);
    TlsSetValue(g_in_realloc, (void*)1);
    void* result = g_realloc(heap, flags, block, size);
    DWORD error = GetLastError();
    TlsSetValue(g_in_realloc, NULL);
    SetLastError(error);
    return result;
}

/* First instructions an entry may start with, each at least 2 bytes and position independent. */
static const struct { uint8_t bytes[4]; uint8_t size; } kFirstInstructions[] = {
    {{0x8B, 0xFF}, 2},             /* mov edi, edi */
    {{0x8D, 0x4C, 0x24, 0x04}, 4}, /* lea ecx, [esp + 4] (a stack-realigning entry) */
    {{0x89, 0xFF}, 2},             /* mov edi, edi (other encoding) */
};

/* The five bytes before the entry must be padding nothing runs into: int3 or nop filler, or the tail of
 * the 6-byte nop 8D B6 00 00 00 00 that aligns Wine's entries. */
static int padding_before(const uint8_t* entry)
{
    const uint8_t* p = entry - 5;
    int filler = 1;
    for (int i = 0; i < 5; ++i)
        if (p[i] != 0xCC && p[i] != 0x90) filler = 0;
    if (filler) return 1;
    static const uint8_t nop6[6] = {0x8D, 0xB6, 0x00, 0x00, 0x00, 0x00};
    return memcmp(entry - 6, nop6, 6) == 0;
}

/* The size of the entry's first instruction when the entry can be hooked, else 0. */
static int hookable(const uint8_t* entry)
{
    /* The 2-byte write is atomic only within one cache line. */
    if (!entry || ((uintptr_t)entry & 63) == 63 || IsBadReadPtr(entry - 6, 12) || !padding_before(entry)) return 0;
    for (size_t i = 0; i < sizeof kFirstInstructions / sizeof kFirstInstructions[0]; ++i)
        if (memcmp(entry, kFirstInstructions[i].bytes, kFirstInstructions[i].size) == 0) return kFirstInstructions[i].size;
    return 0;
}

/* The trampoline goes into *original before the entry jumps to the counter, which calls through it. */
static int hook(uint8_t* entry, void* counter, void** original)
{
    int size = hookable(entry);
    if (!size) return 0;
    uint8_t* tr = (uint8_t*)VirtualAlloc(NULL, 16, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    if (!tr) return 0;
    memcpy(tr, entry, (size_t)size);
    tr[size] = 0xE9;
    *(int32_t*)(tr + size + 1) = (int32_t)((entry + size) - (tr + size + 5));
    FlushInstructionCache(GetCurrentProcess(), tr, 16);
    DWORD old;
    if (!VirtualProtect(entry - 5, 7, PAGE_EXECUTE_READWRITE, &old)) {
        VirtualFree(tr, 0, MEM_RELEASE);
        return 0;
    }
    *original = tr;
    entry[-5] = 0xE9;
    *(int32_t*)(entry - 4) = (int32_t)((uint8_t*)counter - entry);
    __atomic_store_n((volatile uint16_t*)entry, (uint16_t)0xF9EB, __ATOMIC_SEQ_CST); /* EB F9: jmp entry - 5 */
    VirtualProtect(entry - 5, 7, old, &old);
    FlushInstructionCache(GetCurrentProcess(), entry - 5, 7);
    return 1;
}

static int install(void)
{
    LONG state = g_install_state;
    if (state) return state == 1;
    sd_lock();
    if (!g_install_state) {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        uint8_t* a = ntdll ? (uint8_t*)GetProcAddress(ntdll, "RtlAllocateHeap") : NULL;
        uint8_t* r = ntdll ? (uint8_t*)GetProcAddress(ntdll, "RtlReAllocateHeap") : NULL;
        /* Both or neither: a counter that sees half the allocations would mislead, so both entries are
         * checked before either is touched. */
        g_in_realloc = TlsAlloc();
        int ok = g_in_realloc != TLS_OUT_OF_INDEXES && hookable(a) && hookable(r) && hook(a, (void*)counted_alloc, (void**)&g_alloc) &&
                 hook(r, (void*)counted_realloc, (void**)&g_realloc);
        g_install_state = ok ? 1 : 2;
    }
    sd_unlock();
    return g_install_state == 1;
}

STANDIN_API int standin_heap_reset(void)
{
    int ok = install();
    InterlockedExchange(&g_allocations, 0);
    return ok;
}

STANDIN_API uint32_t standin_heap_allocations(void)
{
    install();
    return (uint32_t)g_allocations;
}
