/*
 * Registers a module with its entries and the site table lying between two external symbols, whose
 * distance is the count, and unregisters it by instance.
 */
#include "module.h"

extern const standin_site standin_sites_begin[];
extern const standin_site standin_sites_end[];

void sd_module_attach(HINSTANCE instance, const char* file_name, const standin_entry* entries, size_t count)
{
    standin_register_module(instance, file_name, standin_sites_begin,
                            (size_t)(standin_sites_end - standin_sites_begin), entries, count);
}

void sd_module_detach(HINSTANCE instance) { standin_unregister_module(instance); }
