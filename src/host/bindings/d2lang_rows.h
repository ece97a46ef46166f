#pragma once
// The bindings of D2Lang (D2Lang.dll), in the order D2Lang::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Lang::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2LangRows[] = {
    // name                  value  kind       status
    {"D2GetStringFromIndex", 10003, ByOrdinal, Public},
};
