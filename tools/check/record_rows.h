#pragma once
// The plug-in's version-keyed patch records (src/patch/patch_records.cpp), which the checker lists
// without checking: a record overwrites whatever its site holds and keeps it for putting back. The
// plug-in builds its records at load, with the addresses of its entry stubs, so this program keeps a
// copy of their fixed part; tests/check compares it with the plug-in's records.
#include <cstdint>
#include <span>
#include <string_view>

#include "game_modules.h"

namespace gamecheck {

struct RecordRow {
    std::string_view name;
    GameModule module;
    std::uint32_t moduleIndex;  // the record's index into the plug-in's module names
    std::uint32_t opcode;       // 0xE8: a call of the target, then no-operation bytes up to size
    std::int32_t offset113c;    // the site for game version index 0
    std::int32_t offset113d;    // and for index 1
    std::uint32_t size;
    std::string_view target;    // the plug-in's entry stub
    int startupOrder;           // 1, 2: applied at start-up in this order; 0: dormant
};

namespace record_rows {

inline constexpr RecordRow All[] = {
    {"ValueTextRecord", GameModule::D2Client, 0, 0xE8, 0x5BBE0, 0xB254C, 6, "ValueTextStub", 2},
    {"LevelTextRecord", GameModule::D2Client, 0, 0xE8, 0x5B582, 0xB254C, 7, "LevelTextStub", 1},
    {"GameItemRecord", GameModule::D2Game, 6, 0xE8, 0xAD291, 0, 5, "GameItemStub", 0},
    {"LifeTextRecord", GameModule::D2Client, 0, 0xE8, 0x276B5, 0xB254C, 5, "the life text stub", 0},
    {"ManaTextRecord", GameModule::D2Client, 0, 0xE8, 0x27767, 0xB254C, 5, "the mana text stub", 0},
};

}  // namespace record_rows

inline constexpr std::span<const RecordRow> RecordRows = record_rows::All;

}  // namespace gamecheck
