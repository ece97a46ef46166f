#pragma once
// The bindings of D2Gfx (D2gfx.dll), in the order D2Gfx::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Gfx::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2GfxRows[] = {
    // name                     value    kind       status
    {"D2GetResolution",         10031,   ByOrdinal, Public},
    {"D2DrawLine",              10010,   ByOrdinal, Public},
    {"D2FillArea",              10014,   ByOrdinal, Given},
    {"D2DrawImage",             10041,   ByOrdinal, Given},
    {"D2DrawVerticalCropImage", 10074,   ByOrdinal, Given},
    {"RenderMode",              0x11258, ByOffset,  Public},
    {"WindowWidth",             0x20400, ByOffset,  Unverified},
    {"WindowHeight",            0x20440, ByOffset,  Unverified},
};
