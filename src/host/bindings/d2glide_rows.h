#pragma once
// The bindings of D2Glide (D2Glide.dll), in the order D2Glide::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Glide::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2GlideRows[] = {
    // name           value    kind      status
    {"WindowWidth",   0x15A68, ByOffset, PublicSingleSource},
    {"WindowHeight",  0x15B04, ByOffset, PublicSingleSource},
    {"SpritesInited", 0x20480, ByOffset, Unverified},
};
