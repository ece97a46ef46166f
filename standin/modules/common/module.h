/* What every stand-in module's C part shares. */
#ifndef STANDIN_MODULE_H
#define STANDIN_MODULE_H

#include <windows.h>

#include "standin.h"

/* Gives a C routine the exact symbol its module's layout file or .def names (no decoration). */
#define SD_SYMBOL(name) __asm__("_" #name)

/* Registers the module with the control module (snapshot of its code, its sites, its runnable routines). */
void sd_module_attach(HINSTANCE instance, const char* file_name, const standin_entry* entries, size_t count);
void sd_module_detach(HINSTANCE instance);

/* The standard entry of a stand-in module. */
#define SD_MODULE(file_name, entries, count)                                         \
    BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)           \
    {                                                                                \
        (void)reserved;                                                              \
        if (reason == DLL_PROCESS_ATTACH) sd_module_attach(instance, file_name, entries, count); \
        if (reason == DLL_PROCESS_DETACH) sd_module_detach(instance);                \
        return TRUE;                                                                 \
    }

#endif
