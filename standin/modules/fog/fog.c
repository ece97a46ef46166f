/* Fog.dll: the game's memory (pools counted by the control module, so a leak or a double free shows) and
 * its save folder. The sprite release's D2FogMemDeAlloc of a cell file is judged by the cell-file loader:
 * anything it did not hand out fails a verdict. */
#include <string.h>

#include "module.h"

/* A caller's source file name is recorded as text when it can be read, as a pointer otherwise. */
static int text_ok(const char* file) { return !file || !IsBadStringPtrA(file, 260); }

/* Ordinal 10042: void* __fastcall (DWORD size, const char* file, DWORD line, DWORD) */
void* __fastcall fog_D2FogMemAlloc(uint32_t size, const char* file, uint32_t line, uint32_t unused)
    SD_SYMBOL(fog_D2FogMemAlloc);
void* __fastcall fog_D2FogMemAlloc(uint32_t size, const char* file, uint32_t line, uint32_t unused)
{
    void* memory = standin_pool_alloc(STANDIN_FOG_MEMORY, size);
    standin_record_call("Fog::D2FogMemAlloc", text_ok(file) ? "uauu=p" : "upuu=p", size, file, line, unused, memory);
    return memory;
}

/* Ordinal 10043: void* __fastcall (void* memory, const char* file, DWORD line, DWORD) */
void* __fastcall fog_D2FogMemDeAlloc(void* memory, const char* file, uint32_t line, uint32_t unused)
    SD_SYMBOL(fog_D2FogMemDeAlloc);
void* __fastcall fog_D2FogMemDeAlloc(void* memory, const char* file, uint32_t line, uint32_t unused)
{
    standin_record_call("Fog::D2FogMemDeAlloc", text_ok(file) ? "pauu" : "ppuu", memory, file, line, unused);
    if (standin_fog_dealloc(memory) < 0) standin_dealloc_cellfile(memory);
    return NULL;
}

/* Ordinal 10045: void* __fastcall (void* pool, DWORD size, const char* file, DWORD line, DWORD) */
void* __fastcall fog_D2AllocMem(void* pool, uint32_t size, const char* file, uint32_t line, uint32_t unused)
    SD_SYMBOL(fog_D2AllocMem);
void* __fastcall fog_D2AllocMem(void* pool, uint32_t size, const char* file, uint32_t line, uint32_t unused)
{
    void* memory = standin_pool_alloc(pool, size);
    standin_record_call("Fog::D2AllocMem", text_ok(file) ? "puauu=p" : "pupuu=p", pool, size, file, line, unused, memory);
    return memory;
}

/* Ordinal 10046: void __fastcall (void* pool, void* memory, const char* file, DWORD line, DWORD) */
void __fastcall fog_D2FreeMem(void* pool, void* memory, const char* file, uint32_t line, uint32_t unused)
    SD_SYMBOL(fog_D2FreeMem);
void __fastcall fog_D2FreeMem(void* pool, void* memory, const char* file, uint32_t line, uint32_t unused)
{
    standin_record_call("Fog::D2FreeMem", text_ok(file) ? "ppauu" : "pppuu", pool, memory, file, line, unused);
    standin_pool_free(pool, memory);
}

/* Ordinal 10115: DWORD __fastcall (char* buffer, DWORD size): the save folder, ending in a backslash,
 * made if missing; answers its length, 0 (and an empty text) when it does not fit. */
uint32_t __fastcall fog_D2FogGetSavePath(char* buffer, uint32_t size) SD_SYMBOL(fog_D2FogGetSavePath);
uint32_t __fastcall fog_D2FogGetSavePath(char* buffer, uint32_t size)
{
    char folder[600];
    size_t n = standin_save_folder(folder, sizeof folder);
    uint32_t answer = 0;
    if (n < sizeof folder) CreateDirectoryA(folder, NULL);
    if (buffer && size && !IsBadWritePtr(buffer, size)) {
        if (n < size && n < sizeof folder) {
            memcpy(buffer, folder, n + 1);
            answer = (uint32_t)n;
        } else buffer[0] = 0;
    }
    standin_record_call("Fog::D2FogGetSavePath", "pu=u", buffer, size, answer);
    return answer;
}

SD_MODULE("Fog.dll", NULL, 0)
