/* What Game.exe reports: the plug-in's start-up (bindings, opened code sections, changed sites), the
 * code changes, and what stays after the plug-in is unloaded. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"

/* Each name goes into "Library<%s>::Offset" in report_startup, so its spelling and case must match
   the plug-in's export exactly. */
static const char* const kBindings[] = {"D2Client", "D2Game", "D2Common", "D2Lang", "D2Gfx", "D2Net", "D2Win", "Fog",
                                        "D2Cmp", "Storm", "D2Launch", "D2DDraw", "D2Direct3D", "D2Gdi", "D2Glide", "TDAgg3"};

/* Only the low byte picks the name, so modifier bits such as PAGE_GUARD are dropped: 0x120 still
   reads as PAGE_EXECUTE_READ. */
const char* protection_name(DWORD p)
{
    switch (p & 0xFF) {
    case PAGE_NOACCESS: return "PAGE_NOACCESS";
    case PAGE_READONLY: return "PAGE_READONLY";
    case PAGE_READWRITE: return "PAGE_READWRITE";
    case PAGE_WRITECOPY: return "PAGE_WRITECOPY";
    case PAGE_EXECUTE: return "PAGE_EXECUTE";
    case PAGE_EXECUTE_READ: return "PAGE_EXECUTE_READ";
    case PAGE_EXECUTE_READWRITE: return "PAGE_EXECUTE_READWRITE";
    case PAGE_EXECUTE_WRITECOPY: return "PAGE_EXECUTE_WRITECOPY";
    default: return "other";
    }
}

/* Reads the 32-bit PE headers of a mapped module: the LONG at 0x3C leads to the NT headers, whose
   BaseOfCode is relative to the load address. A module at 0x10000000 with BaseOfCode 0x1000 gives
   a start of 0x10001000. Nothing checks the signatures, so the handle must be a loaded image. */
void code_section(HMODULE module, BYTE** start, DWORD* size)
{
    BYTE* base = (BYTE*)module;
    BYTE* nt = base + *(LONG*)(base + 0x3C);
    *start = base + *(DWORD*)(nt + 0x2C);
    *size = *(DWORD*)(nt + 0x1C);
}

static void print_protections(const char* what)
{
    for (int m = 0; m < kAllModuleCount; ++m) {
        HMODULE h = GetModuleHandleA(kAllModules[m]);
        if (!h) continue;
        BYTE* start;
        DWORD size;
        code_section(h, &start, &size);
        MEMORY_BASIC_INFORMATION mbi;
        /* VirtualQuery describes the run of like pages that holds the start address, so the line
           speaks for the beginning of the code section, not for its whole size. */
        const char* p = VirtualQuery(start, &mbi, sizeof mbi) ? protection_name(mbi.Protect) : "unknown";
        printf("%s %s at 0x%08lX: %s\n", what, kAllModules[m], (unsigned long)(uintptr_t)start, p);
    }
}

/* One line per changed site: "changed D2Client.dll+0x29294 d2client.draw_damage_call: E8 F7 ... -> E8 ...". */
static void print_changes(const char* what)
{
    char* json = NULL;
    /* The call without a buffer answers the size to allocate; the second call fills it. */
    size_t need = standin_code_changes_json(NULL, 0);
    json = (char*)malloc(need);
    standin_code_changes_json(json, need);
    int count = 0;
    /* Searching again from p + 1 steps off the current match, or strstr would find the same record
       forever. */
    for (const char* p = strstr(json, "{\"module\":"); p; p = strstr(p + 1, "{\"module\":")) {
        char module[64] = "", site[96] = "", old_hex[512] = "", new_hex[512] = "";
        unsigned offset = 0;
        /* A %[ conversion needs at least one character, so an empty site name stops this scan
           after two fields and the second form takes over. Each width is one below its buffer,
           leaving room for the terminator. */
        if (sscanf(p, "{\"module\":\"%63[^\"]\",\"offset\":%u,\"site\":\"%95[^\"]\",\"old\":\"%511[^\"]\",\"new\":\"%511[^\"]\"", module,
                   &offset, site, old_hex, new_hex) < 5) {
            /* an unnamed run has an empty site name */
            sscanf(p, "{\"module\":\"%63[^\"]\",\"offset\":%u,\"site\":\"\",\"old\":\"%511[^\"]\",\"new\":\"%511[^\"]\"", module,
                   &offset, old_hex, new_hex);
        }
        printf("%s %s+0x%X%s%s:", what, module, offset, site[0] ? " " : "", site);
        /* Prints the hex digits in pairs, "E8F7" as " E8 F7"; a lone last digit is left out. */
        for (size_t k = 0; old_hex[k] && old_hex[k + 1]; k += 2) printf(" %c%c", old_hex[k], old_hex[k + 1]);
        printf(" ->");
        for (size_t k = 0; new_hex[k] && new_hex[k + 1]; k += 2) printf(" %c%c", new_hex[k], new_hex[k + 1]);
        printf("\n");
        ++count;
    }
    printf("%s sites: %d\n", what, count);
    free(json);
}

void report_startup(game_state* g)
{
    printf("Velmora start-up report\n");
    for (size_t k = 0; k < sizeof kBindings / sizeof *kBindings; ++k) {
        char name[64];
        snprintf(name, sizeof name, "Library<%s>::Offset", kBindings[k]);
        /* The export is a variable, so GetProcAddress gives the address of the offset, not its
           value. Without a plug-in every name is reported as having no export. */
        const DWORD* offset = g->plugin ? (const DWORD*)GetProcAddress(g->plugin, name) : NULL;
        if (!offset) printf("bound %s: no export %s\n", kBindings[k], name);
        else if (*offset == 0) printf("bound %s: not bound\n", kBindings[k]);
        else printf("bound %s at 0x%08lX\n", kBindings[k], (unsigned long)*offset);
    }
    print_protections("code");
    print_changes("changed");
    standin_record_code_changes();
}

/* Counts the change records without listing them and, unlike the other reports, does not call
   standin_record_code_changes. */
void report_launched(game_state* g)
{
    printf("command line: %s\n", GetCommandLineA());
    if (g->plugin)
        printf("plugin %s loaded at 0x%08lX before Game.exe's code ran\n", g->plugin_name, (unsigned long)(uintptr_t)g->plugin);
    else
        printf("plugin %s not in the process when Game.exe's code began\n", g->plugin_name);
    size_t need = standin_code_changes_json(NULL, 0);
    char* json = (char*)malloc(need);
    standin_code_changes_json(json, need);
    int count = 0;
    for (const char* p = strstr(json, "{\"module\":"); p; p = strstr(p + 1, "{\"module\":")) ++count;
    free(json);
    printf("sites changed before Game.exe's code ran: %d\n", count);
    /* Redirected output is buffered, so the flush gets these lines out before anything later can
       end the process. */
    fflush(stdout);
}

void report_changes(void)
{
    print_changes("changed");
    standin_record_code_changes();
}

/* Frees the plug-in first, so the protections and changes printed afterwards are those that
   outlast the call. */
void report_unload(game_state* g)
{
    if (g->plugin) {
        BOOL ok = FreeLibrary(g->plugin);
        printf("plugin unloaded: %s\n", ok ? "yes" : "no");
        /* Cleared even when FreeLibrary fails, so a second call reports "not loaded" and never
           frees the handle twice. */
        g->plugin = NULL;
    } else {
        printf("plugin unloaded: not loaded\n");
    }
    print_protections("after-unload code");
    print_changes("kept");
    standin_record_code_changes();
}
