#pragma once
// The bindings of Storm (Storm.dll), in the order Storm::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable Storm::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow StormRows[] = {
    // name                valuekind       status
    {"D2StormMPQOpenFile", 268, ByOrdinal, PublicSingleSource},
    {"D2Storm503",         503, ByOrdinal, Unverified},
    {"D2FreeWinMessage",   511, ByOrdinal, Given},
};
