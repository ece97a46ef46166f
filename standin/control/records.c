/* Records of what the plug-in did: JSON lines in memory and, when set, appended to the record file. Each
 * line goes to the file with one WriteFile, so a process that ends in the middle of anything keeps every
 * line written before. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "control.h"

/* Turns events such as calls, probes, verdicts and observations into one-line JSON objects. Each
   recorder builds its object piece by piece in an sd_text, a buffer that grows as text is
   appended, and ends by handing it to sd_record_line, which takes the buffer over and stores it,
   writes it out or drops it. One critical section guards the line list and the file handle;
   pools.c and skills.c take the same lock for their own tables, so sd_records_init has to run
   before the first sd_lock. */
static CRITICAL_SECTION g_lock;
static char** g_lines;
static size_t g_count, g_cap;
static HANDLE g_file = INVALID_HANDLE_VALUE;
static volatile LONG g_recording = 1;
/* Whether lines stay in memory for the process to read back (an in-process test or proof does); Game.exe
 * reads none, so there they only go to the record file: a run of millions of routine calls (a save file of
 * millions of pages) costs the process no memory the game would not spend. */
static volatile LONG g_keep = 1;

/* Recorders ask this before building their text, so switched-off recording costs them no
   formatting. */
int sd_recording(void) { return g_recording != 0; }

STANDIN_API void standin_set_recording(int on) { InterlockedExchange(&g_recording, on ? 1 : 0); }

STANDIN_API void standin_keep_records(int keep) { InterlockedExchange(&g_keep, keep ? 1 : 0); }

void sd_lock(void) { EnterCriticalSection(&g_lock); }
void sd_unlock(void) { LeaveCriticalSection(&g_lock); }

void sd_records_init(void) { InitializeCriticalSection(&g_lock); }

/* Keeps the text NUL-terminated after each append, hence the extra byte in the size check.
   Capacity starts at 256 and doubles until it fits: with len 250, cap 256 and n 300, 551 bytes are
   needed, so cap goes to 512 and then 1024. */
void sd_text_putn(sd_text* t, const char* s, size_t n)
{
    if (t->len + n + 1 > t->cap) {
        size_t cap = t->cap ? t->cap * 2 : 256;
        while (cap < t->len + n + 1) cap *= 2;
        t->data = (char*)realloc(t->data, cap);
        t->cap = cap;
    }
    memcpy(t->data + t->len, s, n);
    t->len += n;
    t->data[t->len] = 0;
}

void sd_text_put(sd_text* t, const char* s) { sd_text_putn(t, s, strlen(s)); }

void sd_text_printf(sd_text* t, const char* format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return;
    /* vsnprintf returns the length the full text would have had, so the copy is clamped to what
       buf holds: a 600-character result appends 511. Text of unbounded length goes through
       sd_text_put or put_unit instead. */
    sd_text_putn(t, buf, (size_t)n < sizeof buf ? (size_t)n : sizeof buf - 1);
}

static void put_unit(sd_text* t, unsigned u)
{
    if (u == '"') sd_text_put(t, "\\\"");
    else if (u == '\\') sd_text_put(t, "\\\\");
    else if (u >= 0x20 && u < 0x7F) { char c = (char)u; sd_text_putn(t, &c, 1); }
    else sd_text_printf(t, "\\u%04X", u);
}

void sd_text_narrow(sd_text* t, const char* s)
{
    if (!s) { sd_text_put(t, "0"); return; }
    sd_text_put(t, "{\"a\":\"");
    /* The cast keeps bytes from 0x80 up from being sign-extended, which would print more than four
       hex digits. */
    for (; *s; ++s) put_unit(t, (unsigned char)*s);
    sd_text_put(t, "\"}");
}

void sd_text_wide(sd_text* t, const uint16_t* s)
{
    if (!s) { sd_text_put(t, "0"); return; }
    sd_text_put(t, "{\"w\":\"");
    for (; *s; ++s) put_unit(t, *s);
    sd_text_put(t, "\"}");
}

void sd_text_hex(sd_text* t, const uint8_t* bytes, size_t n)
{
    /* Written in chunks without a formatted print per byte: messages of the network run to hundreds of
     * bytes each. */
    static const char kDigits[] = "0123456789ABCDEF";
    char chunk[256];
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        chunk[used++] = kDigits[bytes[i] >> 4];
        chunk[used++] = kDigits[bytes[i] & 15];
        /* Two digits are added per byte and the chunk size is even, so this equality is hit
           exactly after 128 bytes. */
        if (used == sizeof chunk) {
            sd_text_putn(t, chunk, used);
            used = 0;
        }
    }
    if (used) sd_text_putn(t, chunk, used);
}

void sd_text_free(sd_text* t)
{
    free(t->data);
    t->data = NULL;
    t->len = t->cap = 0;
}

/* Consumes the text on each path: it is freed or moved into g_lines, and t is left empty, so the
   caller has nothing to free. */
void sd_record_line(sd_text* t)
{
    if (!sd_recording()) {
        sd_text_free(t);
        return;
    }
    if (!t->data) return;
    sd_lock();
    if (!g_keep) {
        if (g_file != INVALID_HANDLE_VALUE) {
            DWORD written;
            /* The line end joins the text before the write so that both go out in a single
               WriteFile. */
            sd_text_putn(t, "\n", 1);
            WriteFile(g_file, t->data, (DWORD)t->len, &written, NULL);
        }
        sd_unlock();
        sd_text_free(t);
        return;
    }
    if (g_count == g_cap) {
        g_cap = g_cap ? g_cap * 2 : 256;
        g_lines = (char**)realloc(g_lines, g_cap * sizeof *g_lines);
    }
    /* The list owns the buffer from here on; standin_clear_records frees it. */
    g_lines[g_count++] = t->data;
    if (g_file != INVALID_HANDLE_VALUE) {
        DWORD written;
        sd_text_putn(t, "\n", 1);
        /* Appending the newline may have moved the buffer: at len 255 and cap 256 it needs 257
           bytes and reallocates. The stored pointer is therefore refreshed. */
        g_lines[g_count - 1] = t->data;
        WriteFile(g_file, t->data, (DWORD)t->len, &written, NULL);
        /* Cuts the newline off again, as lines read back from memory carry no line end. */
        t->data[t->len - 1] = 0;
    }
    sd_unlock();
    t->data = NULL;
    t->len = t->cap = 0;
}

STANDIN_API void standin_set_record_file(const char* path)
{
    sd_lock();
    if (g_file != INVALID_HANDLE_VALUE) CloseHandle(g_file);
    g_file = INVALID_HANDLE_VALUE;
    /* Append access with OPEN_ALWAYS keeps what an existing file holds. If opening fails, the
       handle is INVALID_HANDLE_VALUE, the same as no file set. */
    if (path && *path)
        g_file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    sd_unlock();
}

STANDIN_API size_t standin_record_count(void) { return g_count; }

STANDIN_API const char* standin_record_line(size_t index)
{
    const char* line = NULL;
    sd_lock();
    if (index < g_count) line = g_lines[index];
    sd_unlock();
    return line;
}

/* Frees the lines, so pointers from standin_record_line die here. The pointer array and its
   capacity stay for reuse. */
STANDIN_API void standin_clear_records(void)
{
    sd_lock();
    for (size_t i = 0; i < g_count; ++i) free(g_lines[i]);
    g_count = 0;
    sd_unlock();
}

STANDIN_API void standin_record_raw(const char* json)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    sd_text_put(&t, json);
    sd_record_line(&t);
}

/* Takes the va_list by pointer so that each va_arg advances the caller's list too. */
static void put_value(sd_text* t, char kind, va_list* ap)
{
    switch (kind) {
    case 'a': sd_text_narrow(t, va_arg(*ap, const char*)); break;
    case 'w': sd_text_wide(t, va_arg(*ap, const uint16_t*)); break;
    /* Signed values are written as their unsigned 32-bit pattern: -1 appears as 4294967295. */
    case 'i': sd_text_printf(t, "%u", (unsigned)va_arg(*ap, int)); break;
    default: sd_text_printf(t, "%u", (unsigned)va_arg(*ap, uint32_t)); break;
    }
}

/* Walks kinds once, in step with the variadic values. For "ui=u;p" the loop writes two arguments
   and stops at '=', the result takes 'u', k moves two on to ';', and the last value goes into
   "seen". */
STANDIN_API void standin_record_call(const char* routine, const char* kinds, ...)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    va_list ap;
    const char* k = kinds;
    sd_text_put(&t, "{\"call\":\"");
    sd_text_put(&t, routine);
    sd_text_put(&t, "\",\"args\":[");
    va_start(ap, kinds);
    for (int first = 1; *k && *k != '=' && *k != ';'; ++k, first = 0) {
        if (!first) sd_text_put(&t, ",");
        put_value(&t, *k, &ap);
    }
    sd_text_put(&t, "]");
    if (*k == '=') {
        sd_text_put(&t, ",\"result\":");
        /* A bare '=' at the end of kinds reads its result as 'u'; k then moves one step only, so
           it stops on the terminator. */
        put_value(&t, k[1] ? k[1] : 'u', &ap);
        k += k[1] ? 2 : 1;
    }
    if (*k == ';') {
        sd_text_put(&t, ",\"seen\":[");
        for (int first = 1; *++k; first = 0) {
            if (!first) sd_text_put(&t, ",");
            put_value(&t, *k, &ap);
        }
        sd_text_put(&t, "]");
    }
    va_end(ap);
    sd_text_put(&t, "}");
    sd_record_line(&t);
}

STANDIN_API void standin_record_probe(const char* routine, const uint32_t* r, uint32_t ret,
                                      const uint32_t* stack, int n, const uint8_t* bytes, int nbytes)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    /* pushad order edi, esi, ebp, esp, ebx, edx, ecx, eax; recorded as eax, ecx, edx, ebx, esp, ebp, esi, edi */
    sd_text_printf(&t, "{\"call\":\"%s\",\"regs\":[%u,%u,%u,%u,%u,%u,%u,%u],\"ret\":%u,\"args\":[", routine,
                   r[7], r[6], r[5], r[4], r[3], r[2], r[1], r[0], ret);
    for (int i = 0; i < n; ++i) sd_text_printf(&t, i ? ",%u" : "%u", stack[i]);
    sd_text_put(&t, "]");
    if (bytes && nbytes > 0) {
        sd_text_put(&t, ",\"bytes\":\"");
        sd_text_hex(&t, bytes, (size_t)nbytes);
        sd_text_put(&t, "\"");
    }
    sd_text_put(&t, "}");
    sd_record_line(&t);
}

static void record_verdict(const char* check, int ok, const char* detail, int markers)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    sd_text_printf(&t, "{\"verdict\":\"%s\",\"ok\":%s,\"detail\":", check, ok ? "true" : "false");
    sd_text_put(&t, "\"");
    /* The detail is escaped unit by unit, which also keeps it clear of the 512-byte limit of
       sd_text_printf. NULL is written as an empty string. */
    for (const char* d = detail ? detail : ""; *d; ++d) put_unit(&t, (unsigned char)*d);
    sd_text_put(&t, "\"");
    /* A negative value leaves "markers" out, which is how standin_record_verdict calls this. */
    if (markers >= 0) sd_text_put(&t, markers ? ",\"markers\":true" : ",\"markers\":false");
    sd_text_put(&t, "}");
    sd_record_line(&t);
}

STANDIN_API void standin_record_verdict(const char* check, int ok, const char* detail)
{
    record_verdict(check, ok, detail, -1);
}

void sd_record_site_verdict(const char* check, int ok, const char* detail, int markers)
{
    record_verdict(check, ok, detail, markers);
}

STANDIN_API void standin_record_observation(const char* name, const uint16_t* wide_text)
{
    if (!sd_recording()) return;
    sd_text t = {0};
    sd_text_printf(&t, "{\"observe\":\"%s\",\"text\":", name);
    sd_text_wide(&t, wide_text);
    sd_text_put(&t, "}");
    sd_record_line(&t);
}

