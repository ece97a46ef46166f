#pragma once
// The bindings of D2Win (D2Win.dll), in the order D2Win::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable D2Win::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow D2WinRows[] = {
    // name                  value    kind       status
    {"D2GetPixelLen",        10028,   ByOrdinal, Given},
    {"D2PrintPopup",         10085,   ByOrdinal, Public},
    {"D2LoadCellFile",       10111,   ByOrdinal, Given},
    {"D2PrintString",        10150,   ByOrdinal, Given},
    {"D2DisplayBlendedText", 10013,   ByOrdinal, PublicSingleSource},
    {"D2SetFontSize",        10184,   ByOrdinal, Given},
    {"D2CreateTextBox",      10017,   ByOrdinal, Unverified},
    {"D2PrintLineOnTextBox", 10098,   ByOrdinal, Unverified},
    {"GetTextWidthFileNo",   10177,   ByOrdinal, Given},
    {"D2UnloadCellFile",     10126,   ByOrdinal, Public},
    {"D2SetTextFont",        0x12FE0, ByOffset,  Given},
};
