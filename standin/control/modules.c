/* The stand-in modules as the control module knows them: each registers itself at load with its sites and
 * its runnable game routines, and its code section is copied right then, before any plug-in can have
 * touched it. Code changes are the byte runs that differ from that copy, widened to the sites they hit. */
#include <stdlib.h>
#include <string.h>

#include "control.h"

/* Keeps a locked table of registered modules, each with a reference copy of its code section, and
   compares, restores or swaps live code against it. Registration fills a slot, takes the copy and
   then writes the stored variables that belong to that module. Restore and swap both go through
   exchange, which saves the present code before write_code patches it. The change report walks
   live code and copy side by side and names the sites involved. Variables sit in a second table,
   so they can be set before their module loads. */
typedef struct sd_module {
    HMODULE base;
    char name[64];
    uint8_t* code;        /* start of the code section */
    uint32_t code_rva, code_size;
    uint8_t* snapshot;
    uint8_t* other;       /* standin_swap_code: the code put aside by the last swap (NULL: none yet) */
    const standin_site* sites;
    size_t site_count;
    const standin_entry* entries;
    size_t entry_count;
} sd_module;

#define SD_MAX_MODULES 32
static sd_module g_modules[SD_MAX_MODULES];
static size_t g_module_count;

static void snapshot(sd_module* m)
{
    free(m->snapshot);
    m->snapshot = (uint8_t*)malloc(m->code_size);
    memcpy(m->snapshot, m->code, m->code_size);
}

STANDIN_API void standin_register_module(void* module, const char* file_name, const standin_site* sites,
                                         size_t site_count, const standin_entry* entries, size_t entry_count)
{
    uint8_t* base = (uint8_t*)module;
    /* The 32-bit value at 0x3C of a loaded PE image is the offset of its NT headers, from which
       the code section's place and size are read below. */
    uint8_t* nt = base + *(int32_t*)(base + 0x3C);
    sd_lock();
    sd_module* m = NULL;
    for (size_t i = 0; i < g_module_count; ++i)
        if (g_modules[i].base == (HMODULE)module) m = &g_modules[i];
    /* A module already known by its base reuses its slot. With 32 modules registered, another gets
       no slot, but its variables are still applied below. */
    if (!m && g_module_count < SD_MAX_MODULES) m = &g_modules[g_module_count++];
    if (m) {
        m->base = (HMODULE)module;
        strncpy(m->name, file_name, sizeof m->name - 1);
        m->code_rva = *(uint32_t*)(nt + 0x2C);   /* BaseOfCode */
        m->code_size = *(uint32_t*)(nt + 0x1C);  /* SizeOfCode */
        m->code = base + m->code_rva;
        /* Only the pointers are kept, so the site and entry tables must outlive the registration. */
        m->sites = sites;
        m->site_count = site_count;
        m->entries = entries;
        m->entry_count = entry_count;
        free(m->other);
        m->other = NULL;
        /* Must follow the assignments of code and code_size, which say what to copy. */
        snapshot(m);
    }
    sd_unlock();
    /* Called after the unlock, as sd_apply_vars takes the lock itself. */
    sd_apply_vars(file_name, module);
}

STANDIN_API void standin_unregister_module(void* module)
{
    sd_lock();
    for (size_t i = 0; i < g_module_count; ++i)
        if (g_modules[i].base == (HMODULE)module) {
            free(g_modules[i].snapshot);
            free(g_modules[i].other);
            g_modules[i] = g_modules[--g_module_count];
            break;
        }
    sd_unlock();
}

/* Makes the present code the new reference: changes made so far drop out of the report, and a
   later restore returns to this state. Code put aside for a swap is kept. */
STANDIN_API void standin_snapshot_code(void)
{
    sd_lock();
    for (size_t i = 0; i < g_module_count; ++i) snapshot(&g_modules[i]);
    sd_unlock();
}

/* Puts `code` into the module's code section, writing only the bytes that differ. */
static int write_code(sd_module* m, const uint8_t* code)
{
    DWORD old;
    if (memcmp(m->code, code, m->code_size) == 0) return 1;
    if (!VirtualProtect(m->code, m->code_size, PAGE_EXECUTE_READWRITE, &old)) return 0;
    /* Code pages are not normally writable, hence the protection change around this loop. */
    for (uint32_t k = 0; k < m->code_size; ++k)
        if (m->code[k] != code[k]) m->code[k] = code[k];
    VirtualProtect(m->code, m->code_size, old, &old);
    /* Without the flush the processor could go on running stale instructions. */
    FlushInstructionCache(GetCurrentProcess(), m->code, m->code_size);
    return 1;
}

/* Writes `code` into the module and keeps the code it replaces aside, for the next swap. */
static int exchange(sd_module* m, const uint8_t* code)
{
    /* The copy has to be taken before the write. If the write fails it is discarded and m->other
       stays as it was. */
    uint8_t* present = (uint8_t*)malloc(m->code_size);
    memcpy(present, m->code, m->code_size);
    if (!write_code(m, code)) {
        free(present);
        return 0;
    }
    free(m->other);
    m->other = present;
    return 1;
}

STANDIN_API int standin_restore_code(void)
{
    int ok = 1;
    sd_lock();
    for (size_t i = 0; i < g_module_count; ++i) {
        sd_module* m = &g_modules[i];
        /* Unchanged modules are skipped, because an exchange would replace their aside code with a
           copy of the reference. A failure clears ok but the remaining modules are still tried. */
        if (memcmp(m->code, m->snapshot, m->code_size) != 0) ok &= exchange(m, m->snapshot);
    }
    sd_unlock();
    return ok;
}

/* Toggles each module between two versions. With reference A, live code B and nothing aside, the
   first swap writes A and keeps B; the second writes B and keeps A. */
STANDIN_API int standin_swap_code(void)
{
    int ok = 1;
    sd_lock();
    for (size_t i = 0; i < g_module_count; ++i) {
        sd_module* m = &g_modules[i];
        /* The first swap of a module has nothing aside yet: its reference code stands in. */
        if (!m->other && memcmp(m->code, m->snapshot, m->code_size) == 0) continue;
        uint8_t* aside = m->other;
        /* Ownership moves to the local pointer; otherwise exchange would free the same block that
           is freed after it succeeds. */
        m->other = NULL;
        if (exchange(m, aside ? aside : m->snapshot)) {
            free(aside);
        } else {
            /* The failed exchange stored nothing, so the aside code goes back for another try. */
            m->other = aside;
            ok = 0;
        }
    }
    sd_unlock();
    return ok;
}

/* Offsets count from the module base, not from the code section. The end is exclusive, and if
   sites overlap the first in the table wins. */
static const standin_site* site_at(const sd_module* m, uint32_t offset)
{
    for (size_t i = 0; i < m->site_count; ++i)
        if (offset >= m->sites[i].offset && offset < m->sites[i].offset + m->sites[i].size) return &m->sites[i];
    return NULL;
}

static void put_change(sd_text* t, int* first, const sd_module* m, uint32_t from, uint32_t to, const standin_site* s)
{
    sd_text_printf(t, "%s{\"module\":\"%s\",\"offset\":%u,\"site\":\"%s\",\"old\":\"", *first ? "" : ",", m->name,
                   from, s ? s->name : "");
    /* Both byte arrays start at the code section, so code_rva is taken off the module offset. */
    sd_text_hex(t, m->snapshot + (from - m->code_rva), to - from);
    sd_text_put(t, "\",\"new\":\"");
    sd_text_hex(t, m->code + (from - m->code_rva), to - from);
    sd_text_put(t, "\"}");
    *first = 0;
}

void sd_code_changes(sd_text* t)
{
    int first = 1;
    sd_text_put(t, "[");
    sd_lock();
    for (size_t i = 0; i < g_module_count; ++i) {
        const sd_module* m = &g_modules[i];
        MEMORY_BASIC_INFORMATION mbi;
        /* A module whose code is no longer committed memory is left out, since reading it would
           fault. */
        if (!VirtualQuery(m->code, &mbi, sizeof mbi) || mbi.State != MEM_COMMIT) continue;
        uint32_t k = 0;
        while (k < m->code_size) {
            if (m->code[k] == m->snapshot[k]) { ++k; continue; }
            /* A run: differing bytes with gaps of less than 4 equal bytes, widened to the sites it touches. */
            uint32_t from = k, to = k + 1, gap = 0;
            /* With differences at 10 and 13, the two equal bytes between them are bridged and the
               run is 10 up to, not including, 14. */
            for (uint32_t j = to; j < m->code_size && gap < 4; ++j) {
                if (m->code[j] != m->snapshot[j]) { to = j + 1; gap = 0; } else ++gap;
            }
            uint32_t rfrom = from + m->code_rva, rto = to + m->code_rva;
            const standin_site* s = site_at(m, rfrom);
            if (s && s->offset < rfrom) rfrom = s->offset;
            /* rto is exclusive, so the run's last byte is at rto - 1. */
            const standin_site* e = site_at(m, rto - 1);
            if (e && e->offset + e->size > rto) rto = e->offset + e->size;
            /* One entry a site, so a run over two adjacent sites is reported as two. */
            uint32_t at = rfrom;
            /* Take a site at 0x1010 of size 5 and a run from 0x1012 to 0x1018. The start widens to
               0x1010, giving one entry for 0x1010 to 0x1015 under the site's name and one for
               0x1015 to 0x1018 with an empty name. */
            while (at < rto) {
                const standin_site* here = site_at(m, at);
                uint32_t end = here ? here->offset + here->size : at + 1;
                if (!here) {
                    while (end < rto && !site_at(m, end)) ++end;
                }
                if (end > rto) end = rto;
                put_change(t, &first, m, at, end, here);
                at = end;
            }
            /* Resumes after the widened end, so the rest of a site already reported is not
               reported again. */
            k = rto - m->code_rva;
        }
    }
    sd_unlock();
    sd_text_put(t, "]");
}

STANDIN_API size_t standin_code_changes_json(char* buf, size_t cap)
{
    sd_text t = {0};
    sd_code_changes(&t);
    /* The full size including the terminator is returned even when the text is cut, so a caller
       can ask with a null buffer first. For "[]" that is 3, and a cap of 2 yields "[". */
    size_t need = t.len + 1;
    if (buf && cap) {
        size_t n = t.len < cap - 1 ? t.len : cap - 1;
        memcpy(buf, t.data, n);
        buf[n] = 0;
    }
    sd_text_free(&t);
    return need;
}

STANDIN_API int standin_run(const char* entry, uintptr_t arg)
{
    standin_entry_fn fn = NULL;
    sd_lock();
    for (size_t i = 0; i < g_module_count && !fn; ++i)
        for (size_t j = 0; j < g_modules[i].entry_count; ++j)
            if (strcmp(g_modules[i].entries[j].name, entry) == 0) fn = g_modules[i].entries[j].run;
    sd_unlock();
    /* The routine runs outside the lock, so it does not hold up other threads that need the
       tables. An unknown name gives -1. */
    return fn ? fn(arg) : -1;
}

STANDIN_API void* standin_module(const char* file_name)
{
    void* base = NULL;
    sd_lock();
    for (size_t i = 0; i < g_module_count; ++i)
        if (_stricmp(g_modules[i].name, file_name) == 0) base = g_modules[i].base;
    sd_unlock();
    return base;
}

/* Returns a pointer into the module's own site table, or null. *module is written only on a match,
   so callers should set it beforehand. */
STANDIN_API const standin_site* standin_find_site(const char* name, void** module)
{
    const standin_site* found = NULL;
    sd_lock();
    for (size_t i = 0; i < g_module_count && !found; ++i)
        for (size_t j = 0; j < g_modules[i].site_count; ++j)
            if (strcmp(g_modules[i].sites[j].name, name) == 0) {
                found = &g_modules[i].sites[j];
                if (module) *module = g_modules[i].base;
                break;
            }
    sd_unlock();
    return found;
}

STANDIN_API void standin_record_code_changes(void)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    sd_text_put(&t, "{\"changes\":");
    sd_code_changes(&t);
    sd_text_put(&t, "}");
    sd_record_line(&t);
}

/* Module variables set before or after their module loads: written now when it is loaded, and again by
 * sd_apply_vars when it is. */
typedef struct { char module[64]; uint32_t offset, value; } sd_var;
static sd_var g_vars[128];
static size_t g_var_count;

static void write_var(void* base, uint32_t offset, uint32_t value)
{
    uint32_t* p = (uint32_t*)((uint8_t*)base + offset);
    /* An address that cannot be written is skipped silently; the stored value remains for the next
       registration. */
    if (!IsBadWritePtr(p, 4)) *p = value;
}

STANDIN_API void standin_set_var32(const char* file_name, uint32_t offset, uint32_t value)
{
    sd_lock();
    size_t i;
    for (i = 0; i < g_var_count; ++i)
        if (g_vars[i].offset == offset && _stricmp(g_vars[i].module, file_name) == 0) break;
    /* i is either the matching entry, which is overwritten, or the first unused one. When all 128
       are taken a new variable is not stored, though it still reaches a module that is loaded now. */
    if (i < sizeof g_vars / sizeof g_vars[0]) {
        strncpy(g_vars[i].module, file_name, sizeof g_vars[i].module - 1);
        g_vars[i].offset = offset;
        g_vars[i].value = value;
        if (i == g_var_count) ++g_var_count;
    }
    sd_unlock();
    void* base = standin_module(file_name);
    if (base) write_var(base, offset, value);
}

void sd_apply_vars(const char* file_name, void* base)
{
    sd_lock();
    for (size_t i = 0; i < g_var_count; ++i)
        if (_stricmp(g_vars[i].module, file_name) == 0) write_var(base, g_vars[i].offset, g_vars[i].value);
    sd_unlock();
}

/* Reports the stored setting, not the module's memory. *value is left alone when 0 is returned. */
int sd_var_value(const char* file_name, uint32_t offset, uint32_t* value)
{
    int found = 0;
    sd_lock();
    for (size_t i = 0; i < g_var_count; ++i)
        if (g_vars[i].offset == offset && _stricmp(g_vars[i].module, file_name) == 0) {
            *value = g_vars[i].value;
            found = 1;
        }
    sd_unlock();
    return found;
}

void sd_vars_reset(void)
{
    sd_lock();
    /* Only forgets the settings; values already written into modules stay there. */
    g_var_count = 0;
    sd_unlock();
}
