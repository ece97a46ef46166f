#pragma once
// The bindings of D2Cmp (D2Cmp.dll), in the order D2Cmp::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Cmp::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2CmpRows[] = {
    // name          value  kind       status
    {"VD2FreeImage", 10065, ByOrdinal, Given},
};
