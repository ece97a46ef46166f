/* The answers the stand-in's cell-file loads give, by a part of the file's path: a test makes a sprite file
 * missing or broken without touching the folder. */
#include <string.h>

#include "control.h"

typedef struct { char match[260]; int any; int result; } sd_cell_rule;
static sd_cell_rule g_cell_rules[32];
static size_t g_cell_rule_count;

STANDIN_API void standin_set_cellfile_result(const char* match, int result)
{
    sd_lock();
    if (g_cell_rule_count < sizeof g_cell_rules / sizeof g_cell_rules[0]) {
        sd_cell_rule* r = &g_cell_rules[g_cell_rule_count++];
        r->any = match == NULL;
        strncpy(r->match, match ? match : "", sizeof r->match - 1);
        r->match[sizeof r->match - 1] = 0;
        r->result = result;
    }
    sd_unlock();
}

STANDIN_API int standin_cellfile_result(const char* path)
{
    int result = STANDIN_CELL_OK;
    sd_lock();
    for (size_t i = 0; i < g_cell_rule_count; ++i)
        if (g_cell_rules[i].any || (path && strstr(path, g_cell_rules[i].match))) result = g_cell_rules[i].result;
    sd_unlock();
    return result;
}

void sd_cell_rules_reset(void)
{
    sd_lock();
    g_cell_rule_count = 0;
    sd_unlock();
}
