/* Process-wide hooks: MessageBoxA/W record the box (with the stand-in code changed so far) and answer
 * IDOK without showing anything, so a fatal path of the plug-in runs to its exit unattended; GetTickCount
 * answers the controlled tick once a test has set one; GetKeyState answers the world's keys (all up at
 * load: standin_set_key). Each entry is overwritten with a 5-byte jump. */
#include <string.h>

#include "control.h"

const uint8_t sd_hot_patch_prologue[5] = {0x8B, 0xFF, 0x55, 0x8B, 0xEC}; /* mov edi,edi; push ebp; mov ebp,esp */

static volatile LONG g_installed;
static volatile LONG g_tick_set;
static volatile LONG g_tick;
static volatile LONG g_boxes;
static uint8_t* g_tick_trampoline;
static volatile LONG g_keys_down[256];

/* Follows the import-style jumps a system entry may start with (jmp [slot], jmp rel32). */
uint8_t* sd_real_entry(uint8_t* p)
{
    for (int i = 0; i < 4 && p; ++i) {
        if (p[0] == 0xFF && p[1] == 0x25) p = **(uint8_t***)(p + 2);
        else if (p[0] == 0xE9) p = p + 5 + *(int32_t*)(p + 1);
        else break;
    }
    return p;
}

int sd_write_jump(uint8_t* at, void* to)
{
    DWORD old;
    if (!VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old)) return 0;
    at[0] = 0xE9;
    *(int32_t*)(at + 1) = (int32_t)((uint8_t*)to - (at + 5));
    VirtualProtect(at, 5, old, &old);
    FlushInstructionCache(GetCurrentProcess(), at, 5);
    return 1;
}

void sd_write_trampoline(uint8_t* code, uint8_t* entry)
{
    memcpy(code, sd_hot_patch_prologue, 5);
    code[5] = 0xE9;
    *(int32_t*)(code + 6) = (int32_t)((entry + 5) - (code + 10));
}

static void record_box(const char* api, const char* text, const char* title, const uint16_t* wtext,
                       const uint16_t* wtitle, UINT flags)
{
    InterlockedIncrement(&g_boxes);
    if (!sd_recording()) return;
    sd_text t = {0};
    sd_text_printf(&t, "{\"box\":{\"api\":\"%s\",\"text\":", api);
    if (wtext || wtitle) sd_text_wide(&t, wtext); else sd_text_narrow(&t, text);
    sd_text_put(&t, ",\"title\":");
    if (wtext || wtitle) sd_text_wide(&t, wtitle); else sd_text_narrow(&t, title);
    sd_text_printf(&t, ",\"flags\":%u},\"changes\":", (unsigned)flags);
    sd_code_changes(&t);
    sd_text_put(&t, "}");
    sd_record_line(&t);
}

static int WINAPI box_a(HWND owner, LPCSTR text, LPCSTR title, UINT flags)
{
    (void)owner;
    record_box("A", text, title, NULL, NULL, flags);
    return IDOK;
}

static int WINAPI box_w(HWND owner, LPCWSTR text, LPCWSTR title, UINT flags)
{
    static const uint16_t empty[1] = {0};
    (void)owner;
    record_box("W", NULL, NULL, text ? (const uint16_t*)text : empty, title ? (const uint16_t*)title : empty, flags);
    return IDOK;
}

static DWORD WINAPI tick(void)
{
    if (g_tick_set) return (DWORD)g_tick;
    if (g_tick_trampoline) return ((DWORD(WINAPI*)(void))g_tick_trampoline)();
    return (DWORD)GetTickCount64();
}

/* A key held down answers with the high bit set (negative), as Windows does; never the real keyboard. */
static SHORT WINAPI key_state(int key)
{
    return (key >= 0 && key < 256 && g_keys_down[key]) ? (SHORT)0xFF80 : 0;
}

STANDIN_API int standin_install_hooks(void)
{
    if (InterlockedExchange(&g_installed, 1)) return 1;
    HMODULE user32 = LoadLibraryA("user32.dll");
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    uint8_t* a = sd_real_entry((uint8_t*)GetProcAddress(user32, "MessageBoxA"));
    uint8_t* w = sd_real_entry((uint8_t*)GetProcAddress(user32, "MessageBoxW"));
    uint8_t* t = sd_real_entry((uint8_t*)GetProcAddress(kernel32, "GetTickCount"));
    uint8_t* k = sd_real_entry((uint8_t*)GetProcAddress(user32, "GetKeyState"));
    int ok = 1;
    /* The box and key replacements never call the original, so any entry may be overwritten. */
    ok &= a && sd_write_jump(a, (void*)box_a);
    ok &= w && sd_write_jump(w, (void*)box_w);
    ok &= k && sd_write_jump(k, (void*)key_state);
    if (t) {
        /* The real count stays reachable through a trampoline that replays the hot-patch prologue; an
         * entry without it is still hooked, and then the count comes from GetTickCount64. */
        if (memcmp(t, sd_hot_patch_prologue, 5) == 0) {
            uint8_t* tr = (uint8_t*)VirtualAlloc(NULL, 16, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
            if (tr) {
                sd_write_trampoline(tr, t);
                g_tick_trampoline = tr;
            }
        }
        ok &= sd_write_jump(t, (void*)tick);
    } else {
        ok = 0;
    }
    return ok;
}

STANDIN_API void standin_set_tick(uint32_t value)
{
    InterlockedExchange(&g_tick, (LONG)value);
    InterlockedExchange(&g_tick_set, 1);
}

STANDIN_API void standin_release_tick(void) { InterlockedExchange(&g_tick_set, 0); }

STANDIN_API size_t standin_box_count(void) { return (size_t)g_boxes; }

STANDIN_API void standin_set_key(int key, int down)
{
    if (key >= 0 && key < 256) InterlockedExchange(&g_keys_down[key], down ? 1 : 0);
}

STANDIN_API void standin_release_keys(void)
{
    for (int key = 0; key < 256; ++key) InterlockedExchange(&g_keys_down[key], 0);
}
