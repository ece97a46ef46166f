#pragma once
// The fixed part of the plug-in's patch records: module, the site for each game version, size, opcode and
// the entry stub called. Plain data with no dependency on Windows: patch_records.cpp builds one record a
// row (in the rows' order, which is the order of PatchRegistry), and velmora-check lists the same rows.
#include <cstdint>
#include <string_view>

struct PatchRecordRow {
    std::string_view name;     // the record's variable (patch_records.h)
    std::uint32_t opcode;      // 0xE8: a call of the target, then no-operation bytes up to size
    std::uint32_t module;      // index into PatchModuleNames: 0 D2CLIENT.dll, 6 D2GAME.dll
    std::int32_t offset113c;   // the site for game version index 0
    std::int32_t offset113d;   // and for index 1 (the stubs are written for the 1.13c sites)
    std::uint32_t size;        // bytes overwritten
    std::string_view target;   // the plug-in's entry stub
    int startupOrder;          // 1, 2: ApplyStartupRecords applies it, in this order; 0: dormant
};

inline constexpr PatchRecordRow PatchRecordRows[] = {
    // name              opcode  module  1.13c    1.13d    size  target                      start-up
    {"ValueTextRecord",  0xE8,   0,      0x5BBE0, 0xB254C, 6,    "ValueTextStub",            2},
    {"LevelTextRecord",  0xE8,   0,      0x5B582, 0xB254C, 7,    "LevelTextStub",            1},
    {"GameItemRecord",   0xE8,   6,      0xAD291, 0,       5,    "GameItemStub",             0},
    {"LifeTextRecord",   0xE8,   0,      0x276B5, 0xB254C, 5,    "LifeTextStub",             0},
    {"ManaTextRecord",   0xE8,   0,      0x27767, 0xB254C, 5,    "ManaTextStub",             0},
};

namespace patch_record_rows {
const PatchRecordRow& NoRowOfThatName();  // never defined: naming a missing row fails to compile
}

// The row of the record with that name, looked up while compiling.
consteval const PatchRecordRow& PatchRecordRowNamed(std::string_view name)
{
    for (const PatchRecordRow& row : PatchRecordRows) {
        if (row.name == name)
            return row;
    }
    return patch_record_rows::NoRowOfThatName();
}
