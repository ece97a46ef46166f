/* After-site checks and probes of raw routines, called from the modules' assembly helpers with the
 * registers in pushad order (edi, esi, ebp, esp, ebx, edx, ecx, eax) and, for checks, the flags after them.
 *
 * A check compares what the game still uses after a site with what it would hold had the site not been
 * changed: registers as they were just before the site (the frame that standin_site_begin keeps), the stack
 * pointer moved by what the site's own instruction does, and the slots the site's instruction writes. */
#include <stdio.h>
#include <string.h>

#include "control.h"

enum {
    CHECK_END = 0,
    CHECK_SAME = 1,      /* a = register: as before the site */
    CHECK_CONST = 2,     /* a = register, b = value */
    CHECK_ESP = 3,       /* a = signed change of the stack pointer over the site */
    CHECK_STACK32 = 4,   /* a = offset from the stack pointer after the site, b = value */
    CHECK_STACK8 = 5,    /* a = offset, b = byte */
    CHECK_DEREF = 6,     /* a = register, b = register: a holds the dword that b pointed to before the site */
    CHECK_STACKREF = 7,  /* a = register, b = offset: a holds the dword at that offset from the stack pointer */
    CHECK_COPY = 8,      /* a = register, b = register: a holds what b held before the site */
    CHECK_KEPT = 9,      /* a = mask of registers (bit = pushad index): each as before the site, and the
                          * site's frame filled with markers (standin_markers) */
    CHECK_STACKCOPY = 10, /* a = offset from the stack pointer after the site, b = register: that dword holds
                          * what b held before the site */
    CHECK_SHIFTED = 11,  /* a = register, b = register | shift << 8 | bits << 16: a holds what b held before
                          * the site shifted right (logical) by shift, its low `bits` bits kept (0: all) */
    CHECK_FROMSTACK = 12, /* a = register, b = offset: a holds the dword that lay at the site's stack pointer
                          * + b before the site (a register the site pops) */
    CHECK_SLOTKEPT = 13, /* a = offset from the stack pointer after the site: that dword holds what lay at
                          * the same address before the site */
    CHECK_OUTER = 14,    /* in a check: it belongs to the nearest frame begun as outer; frames begun
                          * above it by sites whose checks never ran (a stub that left the routine) are
                          * dropped first */
};

static const char* const kRegName[8] = {"edi", "esi", "ebp", "esp", "ebx", "edx", "ecx", "eax"};

#define SD_MAX_FRAMES 32
#define SD_STACK_SEEN 16       /* dwords of the stack kept from the site's stack pointer up */
static uint32_t g_frames[SD_MAX_FRAMES][9];
static uint32_t g_stacks[SD_MAX_FRAMES][SD_STACK_SEEN];
static int g_stack_seen[SD_MAX_FRAMES];
static int g_marked[SD_MAX_FRAMES];
static int g_outer[SD_MAX_FRAMES];
static int g_depth;
static int g_markers_laid;     /* markers filled since the last site began */
static uint32_t g_marker_serial;

/* Fills every register of the pushad block but esp and those in `except` with a marker of its own:
 * 0x4D000000 | register index << 20 | a serial fresh for each fill, so that a register a check finds
 * "as before" was kept, not refilled by chance with the same value. The next site to begin takes the
 * fill as its own. */
STANDIN_API void standin_markers(uint32_t* regs, uint32_t except)
{
    sd_lock();
    uint32_t serial = ++g_marker_serial & 0xFFFFF;
    g_markers_laid = 1;
    sd_unlock();
    for (uint32_t i = 0; i < 8; ++i)
        if (i != 3 && !(except & (1u << i))) regs[i] = 0x4D000000u | (i << 20) | serial;
}

static int readable(const void* p, size_t n) { return !IsBadReadPtr(p, n); }

static void site_begin(const uint32_t* regs, int outer)
{
    sd_lock();
    if (g_depth < SD_MAX_FRAMES) {
        memcpy(g_frames[g_depth], regs, sizeof g_frames[0]);
        g_marked[g_depth] = g_markers_laid;
        g_outer[g_depth] = outer;
        g_stack_seen[g_depth] = readable((const void*)regs[3], sizeof g_stacks[0]);
        if (g_stack_seen[g_depth]) memcpy(g_stacks[g_depth], (const void*)regs[3], sizeof g_stacks[0]);
    }
    g_markers_laid = 0;
    ++g_depth;
    sd_unlock();
}

STANDIN_API void standin_site_begin(const uint32_t* regs) { site_begin(regs, 0); }
STANDIN_API void standin_site_begin_outer(const uint32_t* regs) { site_begin(regs, 1); }

STANDIN_API void standin_site_check(const uint32_t* regs, const uint32_t* desc)
{
    uint32_t before[9] = {0}, stack[SD_STACK_SEEN] = {0};
    int have = 0, marked = 0, stack_seen = 0;
    sd_lock();
    int outer = 0;
    for (const uint32_t* d = desc + 1; d[0] != CHECK_END; d += 3) outer |= d[0] == CHECK_OUTER;
    if (outer) {
        while (g_depth > 1 && !(g_depth <= SD_MAX_FRAMES && g_outer[g_depth - 1])) --g_depth;
    }
    if (g_depth > 0) {
        --g_depth;
        if (g_depth < SD_MAX_FRAMES) {
            memcpy(before, g_frames[g_depth], sizeof before);
            marked = g_marked[g_depth];
            stack_seen = g_stack_seen[g_depth];
            memcpy(stack, g_stacks[g_depth], sizeof stack);
            have = 1;
        }
    }
    sd_unlock();
    if (!sd_recording()) return;

    char detail[512] = "";
    size_t used = 0;
    int ok = have;
    if (!have) used += snprintf(detail, sizeof detail, "no site frame; ");
    uint32_t esp = regs[3];
#define FAIL(...) do { ok = 0; if (used < sizeof detail) used += snprintf(detail + used, sizeof detail - used, __VA_ARGS__); } while (0)
    for (const uint32_t* d = desc + 1; have && d[0] != CHECK_END; d += 3) {
        uint32_t a = d[1], b = d[2];
        switch (d[0]) {
        case CHECK_OUTER:
            break;
        case CHECK_SAME:
            if (regs[a] != before[a]) FAIL("%s %08X, wanted %08X; ", kRegName[a], regs[a], before[a]);
            break;
        case CHECK_CONST:
            if (regs[a] != b) FAIL("%s %08X, wanted %08X; ", kRegName[a], regs[a], b);
            break;
        case CHECK_ESP:
            if (esp != before[3] + a) FAIL("esp %08X, wanted %08X; ", esp, before[3] + a);
            break;
        case CHECK_STACK32:
            if (!readable((void*)(esp + a), 4) || *(uint32_t*)(esp + a) != b)
                FAIL("[esp+%X] %08X, wanted %08X; ", a, readable((void*)(esp + a), 4) ? *(uint32_t*)(esp + a) : 0, b);
            break;
        case CHECK_STACK8:
            if (!readable((void*)(esp + a), 1) || *(uint8_t*)(esp + a) != (uint8_t)b)
                FAIL("byte [esp+%X] %02X, wanted %02X; ", a, readable((void*)(esp + a), 1) ? *(uint8_t*)(esp + a) : 0, b & 0xFF);
            break;
        case CHECK_DEREF: {
            uint32_t want = readable((void*)before[b], 4) ? *(uint32_t*)before[b] : 0xFFFFFFFF;
            if (regs[a] != want) FAIL("%s %08X, wanted [%s] %08X; ", kRegName[a], regs[a], kRegName[b], want);
            break;
        }
        case CHECK_STACKREF: {
            uint32_t want = readable((void*)(esp + b), 4) ? *(uint32_t*)(esp + b) : 0xFFFFFFFF;
            if (regs[a] != want) FAIL("%s %08X, wanted [esp+%X] %08X; ", kRegName[a], regs[a], b, want);
            break;
        }
        case CHECK_COPY:
            if (regs[a] != before[b]) FAIL("%s %08X, wanted %s %08X; ", kRegName[a], regs[a], kRegName[b], before[b]);
            break;
        case CHECK_KEPT:
            if (!marked) FAIL("no markers before the site; ");
            for (int r = 0; r < 8; ++r)
                if (r != 3 && (a & (1u << r)) && regs[r] != before[r])
                    FAIL("%s %08X, wanted %08X; ", kRegName[r], regs[r], before[r]);
            break;
        case CHECK_STACKCOPY:
            if (!readable((void*)(esp + a), 4) || *(uint32_t*)(esp + a) != before[b & 7])
                FAIL("[esp+%X] %08X, wanted %s %08X; ", a, readable((void*)(esp + a), 4) ? *(uint32_t*)(esp + a) : 0,
                     kRegName[b & 7], before[b & 7]);
            break;
        case CHECK_SHIFTED: {
            uint32_t bits = (b >> 16) & 0xFF, want = before[b & 7] >> ((b >> 8) & 31);
            if (bits && bits < 32) want &= (1u << bits) - 1;
            if (regs[a] != want) FAIL("%s %08X, wanted %08X from %s; ", kRegName[a], regs[a], want, kRegName[b & 7]);
            break;
        }
        case CHECK_FROMSTACK:
            if (!stack_seen || b >= sizeof stack || b % 4) FAIL("no stack seen at site + %X; ", b);
            else if (regs[a] != stack[b / 4])
                FAIL("%s %08X, wanted [site esp+%X] %08X; ", kRegName[a], regs[a], b, stack[b / 4]);
            break;
        case CHECK_SLOTKEPT: {
            uint32_t at = esp + a - before[3];
            if (!stack_seen || at >= sizeof stack || at % 4) FAIL("no stack seen at esp+%X; ", a);
            else if (!readable((void*)(esp + a), 4) || *(uint32_t*)(esp + a) != stack[at / 4])
                FAIL("[esp+%X] %08X, wanted %08X; ", a, readable((void*)(esp + a), 4) ? *(uint32_t*)(esp + a) : 0,
                     stack[at / 4]);
            break;
        }
        default:
            FAIL("unknown check %u; ", d[0]);
        }
    }
#undef FAIL
    sd_record_site_verdict((const char*)desc[0], ok, detail, marked);
}

/* A probe's description, laid down by the PROBE macro of the modules' assembly. */
typedef struct sd_probe_desc {
    const char* name;
    uint32_t stack_args;
    uint32_t arg_regs;     /* bit i: the register of pushad index i carries an argument */
    uint32_t (*behave)(const uint32_t* regs, const uint32_t* stack);
    uint32_t capture;      /* bytes to record behind a stack argument: (most << 8) | (size index + 1) << 4 |
                            * (pointer index + 1), indexes of stack arguments; without a size argument
                            * exactly `most` bytes */
} sd_probe_desc;

/* Records the probe, then leaves in regs what the routine gives back: its result in eax, and garbage in
 * every register a game routine of this kind may clobber (eax, ecx, edx and the argument registers), so
 * that a caller which relies on one of them is caught. */
STANDIN_API void standin_probe(uint32_t* regs, const sd_probe_desc* desc)
{
    const uint32_t* frame = (const uint32_t*)regs[3];
    const uint32_t* stack = frame + 1;
    const uint8_t* bytes = NULL;
    int nbytes = 0;
    if (desc->capture & 0x0F) {
        uint32_t index = (desc->capture & 0x0F) - 1;
        uint32_t size_index = (desc->capture >> 4) & 0x0F;
        uint32_t most = desc->capture >> 8;
        if (size_index && stack[size_index - 1] < most) most = stack[size_index - 1];
        nbytes = (int)most;
        bytes = (const uint8_t*)stack[index];
        if (!bytes || !readable(bytes, (size_t)nbytes)) { bytes = NULL; nbytes = 0; }
    }
    standin_record_probe(desc->name, regs, frame[0], stack, (int)desc->stack_args, bytes, nbytes);
    uint32_t result = desc->behave ? desc->behave(regs, stack) : 0;
    uint32_t clobber = desc->arg_regs | (1u << 5) | (1u << 6) | (1u << 7);
    for (int i = 0; i < 8; ++i)
        if (i != 3 && (clobber & (1u << i))) regs[i] = 0xBAD00000u | ((uint32_t)i << 8) | 0xEE;
    regs[7] = result;
}

/* A routine no live feature uses (the modules' ROUTINE macro): records its arguments in order. */
typedef struct sd_routine_desc {
    const char* name;
    uint32_t conv;  /* 0 stdcall, 1 fastcall, 2 cdecl */
    uint32_t nargs;
} sd_routine_desc;

STANDIN_API void standin_routine(uint32_t* regs, const sd_routine_desc* desc)
{
    if (!sd_recording()) return;
    const uint32_t* stack = (const uint32_t*)regs[3] + 1;
    sd_text t = {0};
    sd_text_printf(&t, "{\"call\":\"%s\",\"args\":[", desc->name);
    for (uint32_t i = 0; i < desc->nargs; ++i) {
        uint32_t v;
        if (desc->conv == 1 && i == 0) v = regs[6];
        else if (desc->conv == 1 && i == 1) v = regs[5];
        else v = stack[desc->conv == 1 ? i - 2 : i];
        sd_text_printf(&t, i ? ",%u" : "%u", v);
    }
    sd_text_put(&t, "],\"result\":0}");
    sd_record_line(&t);
}

/* The registers a game routine received (the modules' NOTE macro), recorded like a probe without
 * stack arguments; the routine goes on unchanged. */
STANDIN_API void standin_note(const uint32_t* regs, const sd_probe_desc* desc)
{
    const uint32_t* frame = (const uint32_t*)regs[3];
    standin_record_probe(desc->name, regs, frame[0], frame + 1, 0, NULL, 0);
}
