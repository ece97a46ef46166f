/* The command language of Game.exe (see standin/README.md). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"

static const char* const kSetupCommands[] = {"--load", "--poke", "--lock-code"};
/* No name stands in both lists, and --set, --mark, --record and --plugin stand in neither. A new
   command of run_command that needs the plugin has to be added here for command_needs_plugin to
   know it. */
static const char* const kPluginCommands[] = {"--thread", "--unload", "--run", "--report-changes", "--startup-report",
                                              "--save-character", "--end-game", "--load-character", "--join-character",
                                              "--load-plugin"};

/* A hover text from the command line: UTF-8, with \n for a line break, \uXXXX for any UTF-16 code unit
 * (\u00FF the game's colour escape) and \\ for a backslash. */
static void wide_text(const char* s, uint16_t* out, size_t cap)
{
    /* n counts UTF-16 units, not characters. The loop condition keeps one unit free for the
       closing zero, so a text too long for out is cut. */
    size_t n = 0;
    const unsigned char* p = (const unsigned char*)s;
    while (*p && n + 1 < cap) {
        uint32_t c = *p++;
        /* An escape that matches none of these three forms falls through with c still the
           backslash, which is then written as it stands. */
        if (c == '\\' && *p == 'n') { c = '\n'; ++p; }
        else if (c == '\\' && *p == '\\') { ++p; }
        else if (c == '\\' && *p == 'u' && strspn((const char*)p + 1, "0123456789abcdefABCDEF") >= 4) {
            char hex[5] = {(char)p[1], (char)p[2], (char)p[3], (char)p[4], 0};
            c = (uint32_t)strtoul(hex, NULL, 16);
            p += 5;
        } else if (c >= 0xC0) {
            /* The lead byte tells how many continuation bytes follow, and the mask keeps its
               payload bits. For C3 A9, more is 1, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives
               0xE9. */
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3F >> more;
            /* Stops at the first byte that is not a continuation byte, the closing zero included,
               so a sequence cut short never reads past the string. */
            for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
        }
        /* Code points above the 16-bit range need a surrogate pair. 0x1F600 leaves 0xF600 after
           the subtraction, which gives 0xD83D and 0xDE00. The high half goes out here, the low
           half through the common store below. */
        if (c >= 0x10000) {
            /* A pair needs two units besides the closing zero; without that room the text ends
               here rather than with half a pair. */
            if (n + 2 >= cap) break;
            out[n++] = (uint16_t)(0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        out[n++] = (uint16_t)c;
    }
    out[n] = 0;
}

/* A record line of its own in the record file, so a reader can tell the frames of a run apart. */
static void record_mark(const char* name)
{
    char line[600];
    size_t n = (size_t)snprintf(line, sizeof line, "{\"mark\":\"");
    /* One round adds at most two bytes, and the closing quote, brace and zero take three more, so
       the margin of 8 keeps the line complete. A longer name is cut. */
    for (const char* c = name; *c && n + 8 < sizeof line; ++c) {
        /* Control bytes may not stand raw in a JSON string, so they are dropped; quotes and
           backslashes get a backslash in front. */
        if ((unsigned char)*c < 0x20) continue;
        if (*c == '"' || *c == '\\') line[n++] = '\\';
        line[n++] = *c;
    }
    snprintf(line + n, sizeof line - n, "\"}");
    standin_record_raw(line);
}

/* Compares whole names with case, so --load matches but --load-plugin and --load-character do not. */
int command_is_setup(const char* name)
{
    for (size_t k = 0; k < sizeof kSetupCommands / sizeof *kSetupCommands; ++k)
        if (strcmp(name, kSetupCommands[k]) == 0) return 1;
    return 0;
}

/* Tells by name alone; neither the arguments of the command nor the state of the plugin is looked
   at. */
int command_needs_plugin(const char* name)
{
    for (size_t k = 0; k < sizeof kPluginCommands / sizeof *kPluginCommands; ++k)
        if (strcmp(name, kPluginCommands[k]) == 0) return 1;
    return 0;
}

/* Base 0 takes decimal, 0x hex and leading-zero octal, so 010 is 8. A word that is no number gives
   0. A minus sign wraps: -5 becomes 0xFFFFFFFB, which a cast to int32_t turns back into -5. */
static uint32_t number(const char* s) { return (uint32_t)strtoul(s, NULL, 0); }

/* i is the index of the last word already used, and the n arguments must follow it. With argc 5
   and i 2, two arguments fit (4 < 5) and three do not. Callers test the name first, so the message
   comes only for the command that was meant. */
static int need(int argc, int i, int n, const char* what)
{
    if (i + n < argc) return 1;
    fprintf(stderr, "%s needs %d argument(s)\n", what, n);
    return 0;
}

/* The module handle is its load address, which lets offsets be added to it. No reference is taken,
   so nothing has to be released; the result is null for a module that is not loaded. */
static BYTE* module_base(const char* name) { return (BYTE*)GetModuleHandleA(name); }

/* Writes the bytes given as hex pairs at an offset from the module's actual load address, so a
   relocated module is hit at the right place. 90C3 writes two bytes; an odd last digit is ignored. */
static int poke(const char* module, uint32_t offset, const char* hex)
{
    BYTE* base = module_base(module);
    if (!base) { fprintf(stderr, "--poke: %s is not loaded\n", module); return -1; }
    size_t n = strlen(hex) / 2;
    BYTE* at = base + offset;
    DWORD old;
    /* Code pages are normally not writable, so the protection is opened for the write. Execute
       stays allowed because other code on the same pages may be running. */
    if (!VirtualProtect(at, n, PAGE_EXECUTE_READWRITE, &old)) return -1;
    for (size_t k = 0; k < n; ++k) {
        char byte[3] = {hex[2 * k], hex[2 * k + 1], 0};
        at[k] = (BYTE)strtoul(byte, NULL, 16);
    }
    /* The last parameter must be a valid pointer or the call fails, hence old is reused for the
       value no longer needed. */
    VirtualProtect(at, n, old, &old);
    /* Makes sure the processor does not go on running stale instructions after the code bytes have
       changed. */
    FlushInstructionCache(GetCurrentProcess(), at, n);
    printf("poked %s+0x%X: %s\n", module, offset, hex);
    return 0;
}

/* Makes the module's code section impossible to re-protect: SizeOfCode of its in-memory header becomes
 * larger than the address space behind it, so VirtualProtect over the section fails. */
static int lock_code(const char* module)
{
    BYTE* base = module_base(module);
    if (!base) { fprintf(stderr, "--lock-code: %s is not loaded\n", module); return -1; }
    /* The DOS header holds the offset of the PE header at 0x3C. From there SizeOfCode lies at
       0x1C: 4 bytes of signature, 20 of file header, and 4 into the optional header. */
    BYTE* nt = base + *(LONG*)(base + 0x3C);
    DWORD* size_of_code = (DWORD*)(nt + 0x1C);
    DWORD old;
    /* The header page is normally read-only as well, so it is opened for this one field and then
       put back. */
    if (!VirtualProtect(size_of_code, 4, PAGE_READWRITE, &old)) return -1;
    *size_of_code = 0x7FFF0000;
    VirtualProtect(size_of_code, 4, old, &old);
    printf("locked %s code\n", module);
    return 0;
}

/* Lets keys such as stat or position work without a --set player before them. The player made here
   has class 0 and id 1; one already set is returned unchanged, so repeated calls make no second
   unit. */
static void* player_or_new(void)
{
    void* p = standin_player();
    if (!p) {
        p = standin_add_unit(STANDIN_UNIT_PLAYER, 0, 1);
        standin_set_player(p);
    }
    return p;
}

/* On entry *i stands on --set. Keys with one argument advance *i as they read it; the others read
   at offsets from the key and advance afterwards by their count. Both ways must end on the last
   argument used, or the next command would be read from the wrong word. */
static int set_world(game_state* g, int argc, char** argv, int* i)
{
    if (!need(argc, *i, 1, "--set")) return -1;
    const char* key = argv[++*i];
    if (strcmp(key, "player") == 0) { player_or_new(); return 0; }
    if (strcmp(key, "game-player") == 0) {
        /* the player, its data record made by the game (D2Common+0x30980, from the game's pool) */
        int r = standin_run("new_player_data", (uintptr_t)player_or_new());
        /* The result is only printed; the command succeeds whatever it is. */
        printf("game-player: %d\n", r);
        return 0;
    }
    if (strcmp(key, "no-player") == 0) { standin_set_player(NULL); return 0; }
    /* When arguments are missing, need prints its message and the test fails, so control runs on
       past the other keys towards the message at the end. */
    if (strcmp(key, "stat") == 0 && need(argc, *i, 2, "--set stat")) {
        standin_set_stat(player_or_new(), number(argv[*i + 1]), 0, (int32_t)number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "state") == 0 && need(argc, *i, 2, "--set state")) {
        standin_set_state(player_or_new(), number(argv[*i + 1]), (int)number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "position") == 0 && need(argc, *i, 2, "--set position")) {
        standin_set_position(player_or_new(), number(argv[*i + 1]), number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "screen") == 0 && need(argc, *i, 2, "--set screen")) {
        standin_set_screen(number(argv[*i + 1]), number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "tick") == 0 && need(argc, *i, 1, "--set tick")) {
        standin_set_tick(number(argv[++*i]));
        return 0;
    }
    if (strcmp(key, "key") == 0 && need(argc, *i, 2, "--set key")) {
        standin_set_key((int)number(argv[*i + 1]), (int)number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "panel") == 0 && need(argc, *i, 2, "--set panel")) {
        standin_set_panel(number(argv[*i + 1]), (int)number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "cellfile") == 0 && need(argc, *i, 2, "--set cellfile")) {
        /* A star on the command line becomes a null match. */
        const char* match = strcmp(argv[*i + 1], "*") == 0 ? NULL : argv[*i + 1];
        const char* r = argv[*i + 2];
        /* -1 marks an unknown word, so the STANDIN_CELL values must not be negative. */
        int result = strcmp(r, "null") == 0 ? STANDIN_CELL_NULL
                     : strcmp(r, "one") == 0  ? STANDIN_CELL_ONE
                     : strcmp(r, "file") == 0 ? STANDIN_CELL_FILE
                     : strcmp(r, "ok") == 0   ? STANDIN_CELL_OK
                                              : -1;
        if (result < 0) {
            fprintf(stderr, "--set cellfile: %s is none of file, ok, null, one\n", r);
            return -1;
        }
        standin_set_cellfile_result(match, result);
        *i += 2;
        return 0;
    }
    if (strcmp(key, "var") == 0 && need(argc, *i, 3, "--set var")) {
        standin_set_var32(argv[*i + 1], number(argv[*i + 2]), number(argv[*i + 3]));
        *i += 3;
        return 0;
    }
    if (strcmp(key, "unit") == 0 && need(argc, *i, 5, "--set unit")) {
        /* TYPE CLASS ID X Y */
        void* u = standin_add_unit(number(argv[*i + 1]), number(argv[*i + 2]), number(argv[*i + 3]));
        standin_set_position(u, number(argv[*i + 4]), number(argv[*i + 5]));
        *i += 5;
        return 0;
    }
    if (strcmp(key, "netclient") == 0 && need(argc, *i, 1, "--set netclient")) {
        /* "local": the game's first NetClient, the local client's */
        const char* value = argv[++*i];
        /* Any other word is read as a number and used as the pointer value itself, so 0 sets a
           null client. */
        standin_set_net_client(player_or_new(), strcmp(value, "local") == 0 ? standin_net_client(0)
                                                                             : (void*)(uintptr_t)number(value));
        return 0;
    }
    if (strcmp(key, "hover") == 0 && need(argc, *i, 1, "--set hover")) {
        /* Static, so the text outlives this call. Each --set hover overwrites the same buffer,
           which holds 1023 units and the closing zero. */
        static uint16_t text[0x400];
        wide_text(argv[++*i], text, sizeof text / sizeof *text);
        standin_set_hover_text(text);
        return 0;
    }
    if (strcmp(key, "itemtxt") == 0 && need(argc, *i, 2, "--set itemtxt")) {
        /* The second number is cut to its low byte: 255 stays 255, 256 becomes 0. */
        standin_set_item_txt(number(argv[*i + 1]), (uint8_t)number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "image") == 0 && need(argc, *i, 2, "--set image")) {
        standin_set_animated_image(number(argv[*i + 1]), number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "stack-value") == 0 && need(argc, *i, 1, "--set stack-value")) {
        standin_set_stack_value(number(argv[++*i]));
        return 0;
    }
    if (strcmp(key, "clients") == 0 && need(argc, *i, 1, "--set clients")) {
        standin_set_net_clients(number(argv[++*i]));
        return 0;
    }
    if (strcmp(key, "damage") == 0 && need(argc, *i, 7, "--set damage")) {
        /* PHYSICAL FIRE LIGHTNING MAGIC COLD POISON TOTAL */
        int32_t v[7];
        for (int k = 0; k < 7; ++k) v[k] = (int32_t)strtol(argv[*i + 1 + k], NULL, 0);
        standin_set_damage(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        *i += 7;
        return 0;
    }
    /* Both keys change the item made last by item, inv-item or cursor-item, so one of those has to
       come first. This stands before the argument checks, and a missing item is therefore reported
       first. */
    if ((strcmp(key, "item-class") == 0 || strcmp(key, "item-stat") == 0) && !g->last_item) {
        fprintf(stderr, "--set %s: no item set yet\n", key);
        return -1;
    }
    if (strcmp(key, "item-class") == 0 && need(argc, *i, 1, "--set item-class")) {
        standin_set_unit_class(g->last_item, number(argv[++*i]));
        return 0;
    }
    if (strcmp(key, "item-stat") == 0 && need(argc, *i, 2, "--set item-stat")) {
        standin_set_stat(g->last_item, number(argv[*i + 1]), 0, (int32_t)number(argv[*i + 2]));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "player-name") == 0 && need(argc, *i, 1, "--set player-name")) {
        standin_set_player_name(standin_player(), argv[++*i]);
        return 0;
    }
    if (strcmp(key, "save-folder") == 0 && need(argc, *i, 1, "--set save-folder")) {
        standin_set_save_folder(argv[++*i]);
        return 0;
    }
    if (strcmp(key, "file-steps") == 0 && need(argc, *i, 1, "--set file-steps")) {
        /* count, crash N, refuse or disk-full: the steps of the extended save file's writes */
        const char* mode = argv[++*i];
        /* -1 marks an unknown mode. It is tested before standin_set_file_steps below, so that
           function never gets it. */
        int m = strcmp(mode, "count") == 0 ? 0 : strcmp(mode, "crash") == 0 ? 1 : strcmp(mode, "refuse") == 0 ? 2
              : strcmp(mode, "disk-full") == 0 ? 3 : -1;
        long at = 0;
        if (m == 1) {
            /* *i now stands on the mode word, so the count starts there; crash alone takes a
               further number, and the other modes pass 0. */
            if (!need(argc, *i, 1, "--set file-steps crash")) return -1;
            at = (long)number(argv[++*i]);
        }
        if (m < 0 || !standin_set_file_steps(m, at)) {
            fprintf(stderr, "--set file-steps %s: unknown mode or the file entries cannot be hooked\n", mode);
            return -1;
        }
        return 0;
    }
    if (strcmp(key, "game-flag") == 0 && need(argc, *i, 1, "--set game-flag")) {
        standin_set_game_flag(number(argv[++*i]));
        return 0;
    }
    if (strcmp(key, "hireling") == 0 && need(argc, *i, 2, "--set hireling")) {
        /* CLASS ID: a monster unit, the player's hireling */
        if (!standin_player()) {
            fprintf(stderr, "--set hireling: no player\n");
            return -1;
        }
        standin_set_hireling(standin_player(), standin_add_unit(STANDIN_UNIT_MONSTER, number(argv[*i + 1]),
                                                                number(argv[*i + 2])));
        *i += 2;
        return 0;
    }
    if (strcmp(key, "inv-item") == 0 && need(argc, *i, 8, "--set inv-item")) {
        /* OWNER (player, hireling) CLASS SERIAL PAGE X Y QUALITY UNIQUE: through D2InvAddItem's grid */
        void* owner = strcmp(argv[*i + 1], "hireling") == 0 ? standin_hireling(standin_player()) : standin_player();
        if (!owner) {
            fprintf(stderr, "--set inv-item: no %s\n", argv[*i + 1]);
            return -1;
        }
        standin_item item;
        /* Clears the whole record first, so fields not set here, such as the types, reach
           standin_add_item as zero. */
        memset(&item, 0, sizeof item);
        item.has_position = 1;
        item.serial = number(argv[*i + 3]);
        item.quality = number(argv[*i + 7]);
        item.unique_index = number(argv[*i + 8]);
        /* Ids follow the length of the item list: with two items listed, the new one gets id 102. */
        g->last_item = standin_add_item(number(argv[*i + 2]), 100 + (uint32_t)g->item_count, &item);
        /* Once the array is full, a new item is still last_item but cannot be reached as item:N. */
        if (g->item_count < (int)(sizeof g->items / sizeof g->items[0])) g->items[g->item_count++] = g->last_item;
        /* The argument order changes here: the command line gives PAGE X Y, the call takes X, Y
           and then the page. */
        int placed = standin_inv_add(standin_inventory_of(owner), g->last_item, number(argv[*i + 5]),
                                     number(argv[*i + 6]), number(argv[*i + 4]));
        /* A refusal is not a failure of the command. The item still exists, stays last_item and
           keeps its place in the list. */
        printf("inv-item %s: %s\n", argv[*i + 3], placed ? "placed" : "refused");
        *i += 8;
        return 0;
    }
    if (strcmp(key, "cursor-item") == 0 && need(argc, *i, 2, "--set cursor-item")) {
        /* CLASS SERIAL: a new item on the player's cursor */
        if (!standin_player()) {
            fprintf(stderr, "--set cursor-item: no player\n");
            return -1;
        }
        standin_item item;
        memset(&item, 0, sizeof item);
        item.has_position = 1;
        item.serial = number(argv[*i + 2]);
        g->last_item = standin_add_item(number(argv[*i + 1]), 100 + (uint32_t)g->item_count, &item);
        if (g->item_count < (int)(sizeof g->items / sizeof g->items[0])) g->items[g->item_count++] = g->last_item;
        /* The item is made and listed before it is offered to the cursor, so a refused one can
           still be named by later commands. */
        int placed = standin_set_cursor_item(standin_inventory_of(standin_player()), g->last_item);
        printf("cursor-item %s: %s\n", argv[*i + 2], placed ? "placed" : "refused");
        *i += 2;
        return 0;
    }
    if (strcmp(key, "item") == 0 && need(argc, *i, 7, "--set item")) {
        /* TYPES (comma list, 0 for none) PAGE NODE COLUMN ROW UNIQUE FAILS */
        standin_item item;
        memset(&item, 0, sizeof item);
        char types[128];
        /* strtok writes into its string, so it works on a copy. strncpy adds no zero when the list
           fills the buffer, hence the one set next. */
        strncpy(types, argv[*i + 1], sizeof types - 1);
        types[sizeof types - 1] = 0;
        int k = 0;
        /* At most eight types are taken. 3,45 fills the first two entries and leaves the others at
           the zero from memset. */
        for (char* t = strtok(types, ","); t && k < 8; t = strtok(NULL, ",")) item.types[k++] = number(t);
        item.page = number(argv[*i + 2]);
        item.node_page = number(argv[*i + 3]);
        item.has_position = 1;
        item.column = number(argv[*i + 4]);
        item.row = number(argv[*i + 5]);
        item.unique_index = number(argv[*i + 6]);
        item.requirements_fail = (int)number(argv[*i + 7]);
        g->last_item = standin_add_item(0, 100 + (uint32_t)g->item_count, &item);
        /* The player's own items: its inventory chain holds them (the belt counts walk it). */
        if (standin_player()) standin_give_item(standin_player(), g->last_item);
        if (g->item_count < (int)(sizeof g->items / sizeof g->items[0])) g->items[g->item_count++] = g->last_item;
        *i += 7;
        return 0;
    }
    /* A positive result means the key was not taken and the search goes on; 0 or -1 is the final
       answer for this key. */
    int place = set_place_key(g, key, argc, argv, i);
    if (place <= 0) return place;
    int value = set_value_key(g, key, argc, argv, i);
    if (value <= 0) return value;
    /* Also reached by a known key whose arguments were too few, after need has printed how many it
       wants. */
    fprintf(stderr, "--set: unknown or incomplete key %s\n", key);
    return -1;
}

/* Ends at once. Starting and ending a thread is enough for Windows to send thread attach and
   detach calls to the loaded DLLs that have not turned them off. */
static DWORD WINAPI thread_body(LPVOID arg)
{
    (void)arg;
    return 0;
}

/* Does one command and returns 0 or -1. A command with too few arguments fails its test and drops
   through to the last message, so each branch that matches must return. */
int run_command(game_state* g, int argc, char** argv, int* i, int after_plugin)
{
    const char* c = argv[*i];
    (void)after_plugin;
    /* Nothing is done with these here, but their value is stepped over so that it is not taken for
       a command. */
    if (strcmp(c, "--record") == 0 || strcmp(c, "--plugin") == 0) { ++*i; return 0; }
    if (strcmp(c, "--no-plugin") == 0 || strcmp(c, "--launched") == 0) return 0;
    /* The real game's own switches (-w, -direct, -txt, ...) reach the stand-in through a launcher. */
    if (c[0] == '-' && c[1] != '-' && c[1] && !(c[1] >= '0' && c[1] <= '9')) {
        printf("game switch %s\n", c);
        return 0;
    }
    if (strcmp(c, "--mark") == 0 && need(argc, *i, 1, c)) {
        record_mark(argv[++*i]);
        printf("mark %s\n", argv[*i]);
        return 0;
    }
    if (strcmp(c, "--load") == 0 && need(argc, *i, 1, c)) {
        const char* name = argv[++*i];
        /* The handle is not freed, so the module stays loaded and later --poke and --lock-code
           commands can find it by name. A failed load is printed but does not fail the command. */
        HMODULE m = LoadLibraryA(name);
        printf("loaded %s: %s\n", name, m ? "yes" : "no");
        return 0;
    }
    if (strcmp(c, "--poke") == 0 && need(argc, *i, 3, c)) {
        int r = poke(argv[*i + 1], number(argv[*i + 2]), argv[*i + 3]);
        *i += 3;
        return r;
    }
    if (strcmp(c, "--lock-code") == 0 && need(argc, *i, 1, c)) return lock_code(argv[++*i]);
    if (strcmp(c, "--set") == 0) return set_world(g, argc, argv, i);
    if (strcmp(c, "--thread") == 0) {
        HANDLE t = CreateThread(NULL, 0, thread_body, NULL, 0, NULL);
        if (t) {
            /* Waits for the thread to end, so its line is printed, and the next command run, only
               after that. */
            WaitForSingleObject(t, INFINITE);
            CloseHandle(t);
        }
        printf("thread %s\n", t ? "joined" : "not started");
        return 0;
    }
    if (strcmp(c, "--unload") == 0) { report_unload(g); return 0; }
    if (strcmp(c, "--report-changes") == 0) { report_changes(); return 0; }
    if (strcmp(c, "--startup-report") == 0) { report_startup(g); return 0; }
    if (strcmp(c, "--save-character") == 0) {
        /* the game's save of the player: its file, and the image for its client */
        int r = standin_run("save_character", (uintptr_t)standin_player());
        printf("saved character: %d\n", r);
        /* Only -1 fails the command; any other result is just printed. The character commands and
           --run below keep the same rule. */
        return r == -1 ? -1 : 0;
    }
    if (strcmp(c, "--end-game") == 0) {
        /* the client's and the server's release of the player's items, then its player data */
        void* p = standin_player();
        /* The release of the client's items comes first, and end_character runs only if it
           returned 0. Without a player nothing is run, 1 is printed and the command succeeds. */
        int r = p ? standin_run("release_client_items", (uintptr_t)p) : 1;
        if (p && r == 0) r = standin_run("end_character", (uintptr_t)p);
        printf("ended game: %d\n", r);
        return r == -1 ? -1 : 0;
    }
    if ((strcmp(c, "--load-character") == 0 || strcmp(c, "--join-character") == 0) && need(argc, *i, 1, c)) {
        /* the game loads the named character (it opens it, or takes it as it joins, after the client has
         * looked for its own file); a loaded character enters the game */
        int join = strcmp(c, "--join-character") == 0;
        const char* name = argv[++*i];
        /* A join starts without a player, and the file lookup by name comes before the join
           itself; its result is not used. */
        if (join) {
            standin_set_player(NULL);
            standin_run("character_file_named", (uintptr_t)name);
        }
        int r = standin_run(join ? "join_character" : "load_character", (uintptr_t)name);
        /* The player is asked for again here, after the load, because the load may have set a new
           one. Any result but 0 skips the entry into the game. */
        if (r == 0) standin_run("enter_game", (uintptr_t)standin_player());
        printf("loaded character %s: %d\n", name, r);
        return r == -1 ? -1 : 0;
    }
    if (strcmp(c, "--load-plugin") == 0) return load_plugin_now(g, argc, argv, i);
    if (strcmp(c, "--run") == 0 && need(argc, *i, 1, c)) {
        const char* routine = argv[++*i];
        /* A positive result means the name is not one of those routines, and it goes on to
           standin_run. */
        int own = run_value_routine(routine);
        if (own <= 0) return own;
        uintptr_t arg = 0;
        /* The argument is optional: the next word is taken unless it starts with two dashes. A
           word with one dash, such as -1, therefore counts as the argument and not as a game
           switch. */
        if (*i + 1 < argc && strncmp(argv[*i + 1], "--", 2) != 0) {
            const char* a = argv[++*i];
            if (strcmp(a, "player") == 0) arg = (uintptr_t)standin_player();
            else if (strcmp(a, "item") == 0) arg = (uintptr_t)g->last_item;
            else if (strncmp(a, "item:", 5) == 0) {
                /* Items are counted from 1, so item:1 is items[0]. atoi gives 0 for a word that is
                   no number, which the range check refuses. */
                int n = atoi(a + 5);
                if (n < 1 || n > g->item_count) {
                    fprintf(stderr, "--run %s %s: there are %d items\n", routine, a, g->item_count);
                    return -1;
                }
                arg = (uintptr_t)g->items[n - 1];
            } else if (strncmp(a, "serial:", 7) == 0) {
                arg = (uintptr_t)standin_find_item_by_serial(number(a + 7));
                if (!arg) {
                    fprintf(stderr, "--run %s %s: no item has that serial\n", routine, a);
                    return -1;
                }
            } else if (strncmp(a, "unit:", 5) == 0) {
                /* the unit of that id, of any type */
                uint32_t id = number(a + 5);
                /* Tries types 0 to 5 and stops at the first hit, so when two units share an id,
                   the one with the lower type is used. */
                for (uint32_t type = 0; type <= 5 && !arg; ++type) arg = (uintptr_t)standin_find_unit(id, type);
                if (!arg) {
                    fprintf(stderr, "--run %s %s: no unit has that id\n", routine, a);
                    return -1;
                }
            } else arg = number(a);
        }
        int r = standin_run(routine, arg);
        printf("ran %s: %d\n", routine, r);
        return r == -1 ? -1 : 0;
    }
    fprintf(stderr, "unknown or incomplete command %s\n", c);
    return -1;
}
