/* Fog.dll: the memory release that the sprite release calls, recorded; only cell files the loader handed
 * out reach it here, so anything else fails a verdict. */
#include "module.h"

void* __fastcall fog_D2FogMemDeAlloc(void* memory, const char* file, uint32_t line, uint32_t unused)
    SD_SYMBOL(fog_D2FogMemDeAlloc);
void* __fastcall fog_D2FogMemDeAlloc(void* memory, const char* file, uint32_t line, uint32_t unused)
{
    standin_record_call("Fog::D2FogMemDeAlloc", "pauu", memory, file, line, unused);
    standin_dealloc_cellfile(memory);
    return NULL;
}

SD_MODULE("Fog.dll", NULL, 0)
