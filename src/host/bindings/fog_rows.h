#pragma once
// The bindings of Fog (Fog.dll), in the order Fog::SetFunctions fills them. Plain data: the plug-in
// pairs each row with its exported variable Fog::<name>; velmora-check reads the same rows.
#include "host/bindings/binding_row.h"

inline constexpr BindingRow FogRows[] = {
    // name                     value  kind       status
    {"D2FogAssert",             10024, ByOrdinal, PublicSingleSource},
    {"D2FogMemAlloc",           10042, ByOrdinal, Public},
    {"D2FogMemDeAlloc",         10043, ByOrdinal, Given},
    {"D2AllocMem",              10045, ByOrdinal, PublicSingleSource},
    {"D2FreeMem",               10046, ByOrdinal, PublicSingleSource},
    {"D2FogGetSavePath",        10115, ByOrdinal, Unverified},
    {"D2EncodeValue",           10128, ByOrdinal, PublicSingleSource},
    {"D2DecodeValue",           10130, ByOrdinal, PublicSingleSource},
    {"D2Fog10212",              10212, ByOrdinal, Unverified},
    {"D2GetInstructionPointer", 10265, ByOrdinal, Unverified},
};
