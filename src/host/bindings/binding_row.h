#pragma once
// One bound variable of a game module: its name, where its value lives and what the value rests on. Plain
// data with no dependency on Windows: each module's rows (src/host/bindings/<module>_rows.h) are filled by
// the module class's SetFunctions, in the rows' order, and read as they are by velmora-check.
#include <cstdint>
#include <string_view>

enum BindKind : unsigned char {
    ByOrdinal,  // value = export ordinal
    ByOffset,   // value = offset from the module's load address
};

enum ValueStatus : unsigned char {
    Given,               // fixed for the plug-in (a value the features depend on)
    Public,              // confirmed by public 1.13c pointer tables (docs/bindings.md names them)
    PublicSingleSource,  // given by one public 1.13c source only
    Unverified,          // chosen; the real module may differ
};

struct BindingRow {
    std::string_view name;  // the exported variable, without its class ("D2GetUnitStat" of D2Common)
    std::uint32_t value;
    BindKind kind;
    ValueStatus status;
};
