#pragma once
// The bindings of D2DDraw (D2DDraw.dll), in the order D2DDraw::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2DDraw::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2DDrawRows[] = {
    // name          value    kind      status
    {"WindowHeight", 0x101CC, ByOffset, PublicSingleSource},
};
