#pragma once
// Applies a table of site changes (patch/site_tables.h) through the patch cursor, row by row.
#include <windows.h>

#include "patch/site_tables.h"

// The run-time address of a symbol that a table names; each installer answers for its own symbols.
using SiteAddress = DWORD (*)(SiteSymbol symbol);

// The load address of the module a site lies in (its binding's Offset).
DWORD SiteModuleBase(SiteModule module);

// For each row in order: cursor on the row's site, then the row's checked change. A mismatch ends the
// process inside the cursor, so the rows after it are not written.
void ApplySiteChanges(SiteTable table, SiteAddress address);
