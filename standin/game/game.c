/* Game.exe: loads the modules the game loads at start, runs the set-up commands, takes the modules' code
 * as the reference for code changes, loads the plug-in (LoadLibraryA), then runs the remaining commands.
 * With --launched a launcher has loaded the plug-in before any of Game.exe's code ran, as into the real
 * game: Game.exe then finds the modules already loaded and loads no plug-in itself.
 * The command language is described in standin/README.md. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "game.h"

const char* const kStartModules[] = {"D2Client.dll", "D2Common.dll", "D2Game.dll", "D2gfx.dll", "D2Win.dll", "D2Lang.dll",
                                     "D2Net.dll", "Fog.dll", "Storm.dll", "D2Cmp.dll", "D2Launch.dll"};
const int kStartModuleCount = sizeof kStartModules / sizeof kStartModules[0];
const char* const kAllModules[] = {"D2Client.dll", "D2Common.dll", "D2Game.dll", "D2gfx.dll", "D2Win.dll",
                                   "D2Lang.dll", "D2Net.dll", "Fog.dll", "Storm.dll", "D2Cmp.dll", "D2Launch.dll",
                                   "D2DDraw.dll", "D2Direct3D.dll", "D2Gdi.dll", "D2Glide.dll"};
const int kAllModuleCount = sizeof kAllModules / sizeof kAllModules[0];

static void add_word(int* argc, char*** argv, const char* word, size_t n)
{
    *argv = (char**)realloc(*argv, (size_t)(*argc + 2) * sizeof **argv);
    char* w = (char*)malloc(n + 1);
    memcpy(w, word, n);
    w[n] = 0;
    (*argv)[(*argc)++] = w;
    (*argv)[*argc] = NULL;
}

/* Reads a command file: one command a line, words separated by blanks, # starts a comment line; a word
 * in double quotes keeps its blanks (a hover text), without the quotes. */
static int expand_file(const char* path, int* argc, char*** argv)
{
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '#') continue;
        while (*p) {
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
            if (!*p) break;
            if (*p == '"') {
                char* end = strchr(p + 1, '"');
                if (!end) end = p + strcspn(p, "\r\n");
                add_word(argc, argv, p + 1, (size_t)(end - p - 1));
                p = *end ? end + 1 : end;
            } else {
                size_t n = strcspn(p, " \t\r\n");
                add_word(argc, argv, p, n);
                p += n;
            }
        }
    }
    fclose(f);
    return 1;
}

static void load_plugin(game_state* g)
{
    fflush(stdout);
    g->plugin = LoadLibraryA(g->plugin_name);
    if (g->plugin) printf("plugin %s loaded at 0x%08lX\n", g->plugin_name, (unsigned long)(uintptr_t)g->plugin);
    else printf("plugin %s not loaded (error %lu)\n", g->plugin_name, (unsigned long)GetLastError());
    fflush(stdout);
}

/* The plug-in a launcher loaded: the one --plugin names, else any build. Everything it changed is
 * already in place before main runs; the modules' load-time code stays the reference. */
static void find_launched_plugin(game_state* g, int named)
{
    static const char* const kBuilds[] = {"Velmora.dll", "VelmoraStash.dll", "VelmoraDormant.dll"};
    for (int k = 0; k < 3 && !named && !GetModuleHandleA(g->plugin_name); ++k) g->plugin_name = kBuilds[k];
    g->plugin = GetModuleHandleA(g->plugin_name);
    report_launched(g);
}

/* Runs when the process ends through the C runtime's exit (main's return, or exit() from anywhere, the
 * plug-in's fatal paths included), not when it is cut short by ExitProcess or TerminateProcess. */
static void record_exit_handlers(void)
{
    standin_record_raw("{\"exit_handlers\":\"Game.exe\"}");
}

int main(int argc_in, char** argv_in)
{
    setvbuf(stdout, NULL, _IONBF, 0);
    standin_keep_records(0);  /* its records go to the record file; the process reads none back */
    standin_install_hooks();
    atexit(record_exit_handlers);

    /* The whole command line, with command files expanded in place. */
    int argc = 0;
    char** argv = (char**)calloc(1, sizeof *argv);
    for (int i = 1; i < argc_in; ++i) {
        if (strcmp(argv_in[i], "--commands") == 0 && i + 1 < argc_in) {
            if (!expand_file(argv_in[++i], &argc, &argv)) {
                fprintf(stderr, "cannot read %s\n", argv_in[i]);
                return 2;
            }
            continue;
        }
        argv = (char**)realloc(argv, (size_t)(argc + 2) * sizeof *argv);
        argv[argc++] = argv_in[i];
        argv[argc] = NULL;
    }

    game_state g;
    memset(&g, 0, sizeof g);
    g.plugin_name = "Velmora.dll";
    g.load_plugin = 1;
    int named = 0;
    /* The game's loader finds the sprite files of the game folder, or nothing. */
    standin_set_cellfile_result(NULL, STANDIN_CELL_FILE);
    /* Options that shape the run itself come first, wherever they are written. */
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--record") == 0 && i + 1 < argc) standin_set_record_file(argv[++i]);
        else if (strcmp(argv[i], "--no-plugin") == 0) g.load_plugin = 0;
        else if (strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) { g.plugin_name = argv[++i]; named = 1; }
        else if (strcmp(argv[i], "--launched") == 0) g.launched = 1;
        /* an injector's plug-in comes into the running game, not before it */
        else if (strcmp(argv[i], "--load-plugin") == 0) g.load_plugin = 0;
    }
    if (g.launched) find_launched_plugin(&g, named);

    for (int m = 0; m < kStartModuleCount; ++m)
        if (!LoadLibraryA(kStartModules[m])) printf("module %s not loaded (error %lu)\n", kStartModules[m], (unsigned long)GetLastError());

    int i = 0;
    for (; i < argc; ++i) {
        if (command_needs_plugin(argv[i])) break;
        if (g.launched && command_is_setup(argv[i])) {
            fprintf(stderr, "%s changes the game before the plug-in loads: with --launched it was loaded before Game.exe ran\n", argv[i]);
            return 2;
        }
        if (run_command(&g, argc, argv, &i, 0) < 0) return 2;
    }
    if (!g.launched) {
        standin_snapshot_code();
        if (g.load_plugin) load_plugin(&g);
    }
    for (; i < argc; ++i) {
        if (command_is_setup(argv[i])) {
            fprintf(stderr, "%s must come before the commands that run after the plug-in is loaded\n", argv[i]);
            return 2;
        }
        if (run_command(&g, argc, argv, &i, 1) < 0) return 2;
    }
    fflush(stdout);
    return 0;
}
