#pragma once
// The bindings of D2Gdi (D2Gdi.dll), in the order D2Gdi::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Gdi::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2GdiRows[] = {
    // name                   value    kind      status
    {"ForegroundRenderWidth", 0xCA80, ByOffset, PublicSingleSource},
};
