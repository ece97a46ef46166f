#pragma once
// The bindings of D2Direct3D (D2Direct3D.dll), in the order D2Direct3D::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Direct3D::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2Direct3DRows[] = {
    // name          value    kind      status
    {"WindowWidth",  0x1AB44, ByOffset, PublicSingleSource},
    {"WindowHeight", 0x1AFD4, ByOffset, PublicSingleSource},
};
