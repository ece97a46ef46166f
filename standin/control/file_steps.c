/* The steps of a character save's file writes, made visible and breakable: once a test asks for it, the
 * process's CreateFileA, CreateFileW, WriteFile, FlushFileBuffers, CloseHandle, MoveFileExA and DeleteFileA
 * are hooked at their entries, and every call on a file of a character's save (a name ending in ".d2x" or
 * ".d2~": the extended save files and the shared stash file; ".d2j" or ".d2j~": the shared stash's journal;
 * the game's own ".d2s") counts steps: one before the call, one in the middle of a write (half of its bytes
 * on disk), one after it. Other files go straight through. The modes:
 *   count      each step is recorded ({"file_step":N,"call":...,"when":...,"path":...});
 *   crash N    the process ends at once (TerminateProcess, no exit handlers, exit code 71) at step N;
 *   refuse     creating a stash file (".d2x", ".d2~", ".d2j", ".d2j~") for writing fails with ERROR_ACCESS_DENIED (a folder
 *              refusing writes); the game's file is written;
 *   disk-full  each write to a stash file puts half its bytes on disk, then fails with ERROR_DISK_FULL. */
#include <string.h>

#include "control.h"


typedef HANDLE(WINAPI* create_fn)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
typedef HANDLE(WINAPI* create_wide_fn)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
typedef BOOL(WINAPI* write_fn)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
typedef BOOL(WINAPI* handle_fn)(HANDLE);
typedef BOOL(WINAPI* delete_fn)(LPCSTR);

static int g_mode = -1; /* -1 not installed */
static long g_crash_step;
static long g_step;
static create_fn g_create;
static create_wide_fn g_create_wide;
static int g_in_narrow_create; /* the narrow entry may call the wide one: its steps are the narrow call's */
static write_fn g_write;
static handle_fn g_flush;
static handle_fn g_close;
static delete_fn g_delete;

#define TRACKED 16
static HANDLE g_handles[TRACKED];
static char g_paths[TRACKED][MAX_PATH];

static int is_stash_file(const char* path)
{
    if (!path) return 0;
    size_t n = strlen(path);
    return (n >= 4 && (_stricmp(path + n - 4, ".d2x") == 0 || _stricmp(path + n - 4, ".d2~") == 0 ||
                       _stricmp(path + n - 4, ".d2j") == 0)) ||
           (n >= 5 && _stricmp(path + n - 5, ".d2j~") == 0);
}

/* A file of a character's save: the stash's or the game's own. */
static int is_save_file(const char* path)
{
    if (!path) return 0;
    size_t n = strlen(path);
    return is_stash_file(path) || (n >= 4 && _stricmp(path + n - 4, ".d2s") == 0);
}

static int tracked(HANDLE h)
{
    for (int k = 0; k < TRACKED; ++k)
        if (g_handles[k] && g_handles[k] == h) return k;
    return -1;
}

/* The step's record goes out before the process may end, through the record file's own unhooked write. */
static void step(const char* call, const char* when, const char* path)
{
    ++g_step;
    if (g_mode == 0 || (g_mode == 1 && g_step == g_crash_step)) {
        sd_text t = {0};
        sd_text_printf(&t, "{\"file_step\":%ld,\"call\":\"%s\",\"when\":\"%s\",\"path\":", g_step, call, when);
        sd_text_narrow(&t, path);
        sd_text_put(&t, g_mode == 1 ? ",\"ended\":1}" : "}");
        sd_record_line(&t);
    }
    if (g_mode == 1 && g_step == g_crash_step) TerminateProcess(GetCurrentProcess(), 71);
}

static HANDLE WINAPI create_hook(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE model)
{
    if (!is_save_file(path)) return g_create(path, access, share, security, disposition, flags, model);
    step("CreateFileA", "before", path);
    if (g_mode == 2 && (access & GENERIC_WRITE) && is_stash_file(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        step("CreateFileA", "after", path);
        return INVALID_HANDLE_VALUE;
    }
    ++g_in_narrow_create;
    HANDLE h = g_create(path, access, share, security, disposition, flags, model);
    --g_in_narrow_create;
    DWORD error = GetLastError();
    if (h != INVALID_HANDLE_VALUE)
        for (int k = 0; k < TRACKED; ++k)
            if (!g_handles[k]) {
                g_handles[k] = h;
                lstrcpynA(g_paths[k], path, MAX_PATH);
                break;
            }
    step("CreateFileA", "after", path);
    SetLastError(error);
    return h;
}

/* The C runtime opens the game's file through the wide entry. */
static HANDLE WINAPI create_wide_hook(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                      DWORD disposition, DWORD flags, HANDLE model)
{
    char narrow[MAX_PATH];
    if (g_in_narrow_create || !path || !WideCharToMultiByte(CP_ACP, 0, path, -1, narrow, sizeof narrow, NULL, NULL) ||
        !is_save_file(narrow))
        return g_create_wide(path, access, share, security, disposition, flags, model);
    step("CreateFileW", "before", narrow);
    if (g_mode == 2 && (access & GENERIC_WRITE) && is_stash_file(narrow)) {
        SetLastError(ERROR_ACCESS_DENIED);
        step("CreateFileW", "after", narrow);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = g_create_wide(path, access, share, security, disposition, flags, model);
    DWORD error = GetLastError();
    if (h != INVALID_HANDLE_VALUE)
        for (int k = 0; k < TRACKED; ++k)
            if (!g_handles[k]) {
                g_handles[k] = h;
                lstrcpynA(g_paths[k], narrow, MAX_PATH);
                break;
            }
    step("CreateFileW", "after", narrow);
    SetLastError(error);
    return h;
}

static BOOL WINAPI write_hook(HANDLE h, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    int k = tracked(h);
    if (k < 0 || overlapped) return g_write(h, data, size, written, overlapped);
    step("WriteFile", "before", g_paths[k]);
    BOOL ok;
    DWORD error = 0;
    if (size > 1) {
        DWORD half = size / 2, done = 0, more = 0;
        ok = g_write(h, data, half, &done, NULL);
        step("WriteFile", "during", g_paths[k]);
        if (ok && g_mode == 3 && is_stash_file(g_paths[k])) {
            ok = FALSE;
            error = ERROR_DISK_FULL;
        } else if (ok) {
            ok = g_write(h, (const uint8_t*)data + half, size - half, &more, NULL);
            done += more;
        }
        if (written) *written = done;
        if (!error) error = GetLastError();
    } else {
        ok = g_write(h, data, size, written, NULL);
        error = GetLastError();
    }
    step("WriteFile", "after", g_paths[k]);
    SetLastError(error);
    return ok;
}

static BOOL WINAPI flush_hook(HANDLE h)
{
    int k = tracked(h);
    if (k < 0) return g_flush(h);
    step("FlushFileBuffers", "before", g_paths[k]);
    BOOL ok = g_flush(h);
    DWORD error = GetLastError();
    step("FlushFileBuffers", "after", g_paths[k]);
    SetLastError(error);
    return ok;
}

static BOOL WINAPI close_hook(HANDLE h)
{
    int k = tracked(h);
    if (k < 0) return g_close(h);
    char path[MAX_PATH];
    lstrcpynA(path, g_paths[k], MAX_PATH);
    step("CloseHandle", "before", path);
    g_handles[k] = NULL;
    BOOL ok = g_close(h);
    DWORD error = GetLastError();
    step("CloseHandle", "after", path);
    SetLastError(error);
    return ok;
}

/* MoveFileExA has no hot-patch entry in every Windows build; its replacement goes through
 * MoveFileWithProgressA, which does the same. */
static BOOL WINAPI move_hook(LPCSTR from, LPCSTR to, DWORD flags)
{
    int mine = is_save_file(to) || is_save_file(from);
    if (mine) step("MoveFileExA", "before", to);
    BOOL ok = MoveFileWithProgressA(from, to, NULL, NULL, flags);
    DWORD error = GetLastError();
    if (mine) step("MoveFileExA", "after", to);
    SetLastError(error);
    return ok;
}

static BOOL WINAPI delete_hook(LPCSTR path)
{
    if (!is_save_file(path)) return g_delete(path);
    step("DeleteFileA", "before", path);
    BOOL ok = g_delete(path);
    DWORD error = GetLastError();
    step("DeleteFileA", "after", path);
    SetLastError(error);
    return ok;
}

static uint8_t* entry_of(const char* name)
{
    return sd_real_entry((uint8_t*)GetProcAddress(GetModuleHandleA("kernel32.dll"), name));
}

/* The original stays callable through a trampoline that replays the hot-patch prologue. */
static void* hook(uint8_t* code, uint8_t* entry, void* with)
{
    sd_write_trampoline(code, entry);
    sd_write_jump(entry, with);
    return code;
}

/* Nothing is hooked unless every entry can be: a half-hooked process would write some files unseen. */
STANDIN_API int standin_set_file_steps(int mode, long crash_step)
{
    if (g_mode < 0) {
        static const char* const names[6] = {"CreateFileA", "WriteFile", "FlushFileBuffers", "CloseHandle",
                                             "DeleteFileA", "CreateFileW"};
        uint8_t* entries[6];
        for (int k = 0; k < 6; ++k) {
            entries[k] = entry_of(names[k]);
            if (!entries[k] || memcmp(entries[k], sd_hot_patch_prologue, 5) != 0) return 0;
        }
        uint8_t* move = entry_of("MoveFileExA");
        uint8_t* code = (uint8_t*)VirtualAlloc(NULL, 256, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
        if (!move || !code) return 0;
        g_create = (create_fn)hook(code, entries[0], (void*)create_hook);
        g_write = (write_fn)hook(code + 16, entries[1], (void*)write_hook);
        g_flush = (handle_fn)hook(code + 32, entries[2], (void*)flush_hook);
        g_close = (handle_fn)hook(code + 48, entries[3], (void*)close_hook);
        g_delete = (delete_fn)hook(code + 64, entries[4], (void*)delete_hook);
        g_create_wide = (create_wide_fn)hook(code + 80, entries[5], (void*)create_wide_hook);
        sd_write_jump(move, (void*)move_hook);
    }
    g_mode = mode;
    g_crash_step = crash_step;
    g_step = 0;
    return 1;
}

STANDIN_API long standin_file_step_count(void) { return g_step; }
