#pragma once
// The bindings of D2Glide (D2Glide.dll), in the order D2Glide::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Glide::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2GlideRows[] = {
    // name           value    kind      status
    {"WindowWidth",   0x20400, ByOffset, Unverified},
    {"WindowHeight",  0x20440, ByOffset, Unverified},
    {"SpritesInited", 0x20480, ByOffset, Unverified},
};
