#pragma once
// The bindings of D2Net (D2Net.dll), in the order D2Net::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Net::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2NetRows[] = {
    // name                     value  kind       status
    {"D2NetSendPacketToClient", 10002, ByOrdinal, PublicSingleSource},
    {"D2SendToServer",          10024, ByOrdinal, Public},
};
