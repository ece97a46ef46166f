#pragma once
// Applies a table of site changes (patch/site_change.h) through the patch cursor, row by row.
#include <windows.h>

#include <span>

#include "patch/site_change.h"

// An installer's list macros turned into the run-time addresses, in the lists' order.
#define SITE_TARGET_ADDRESS(name) reinterpret_cast<DWORD>(&name),
#define SITE_ROUTINE_ADDRESS(module, routine) reinterpret_cast<DWORD>(module::routine),

// The load address of the module a site lies in (its binding's Offset).
DWORD SiteModuleBase(SiteModule module);

// For each row in order: cursor on the row's site, then the row's checked change, with `targets` and
// `routines` the addresses of the table's lists of names. A mismatch ends the process inside the cursor,
// so the rows after it are not written.
void ApplySiteChanges(std::span<const SiteChange> changes, std::span<const DWORD> targets,
                      std::span<const DWORD> routines = {});
