#pragma once
// The plug-in's version-keyed patch records, which the checker lists without checking: a record overwrites
// whatever its site holds and keeps it for putting back. The rows are the plug-in's own
// (src/features/patch_record_rows.h), compiled in as they are; this header only names each row's module.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "game_modules.h"
#include "features/patch_record_rows.h"

namespace gamecheck {

namespace record_rows {
GameModule NotAGameModule();  // never defined: a record of a module the checker does not read fails to compile
}

// The game module of a record's module index, as the plug-in's PatchModuleNames has it.
constexpr GameModule ModuleOfRecord(std::uint32_t moduleIndex)
{
    switch (moduleIndex) {
    case 0: return GameModule::D2Client;  // "D2CLIENT.dll"
    case 6: return GameModule::D2Game;    // "D2GAME.dll"
    }
    return record_rows::NotAGameModule();
}

// One row of the plug-in's, with its module.
struct GameRecord {
    std::string_view name;
    GameModule module{};
    std::uint32_t moduleIndex = 0;
    std::uint32_t opcode = 0;
    std::int32_t offset113c = 0;
    std::int32_t offset113d = 0;
    std::uint32_t size = 0;
    std::string_view target;
    int startupOrder = 0;
};

namespace record_rows {

inline constexpr std::array<GameRecord, std::size(PatchRecordRows)> All = [] {
    std::array<GameRecord, std::size(PatchRecordRows)> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PatchRecordRow& row = PatchRecordRows[i];
        all[i] = {row.name,       ModuleOfRecord(row.module), row.module, row.opcode, row.offset113c,
                  row.offset113d, row.size, row.target, row.startupOrder};
    }
    return all;
}();

}  // namespace record_rows

inline constexpr std::span<const GameRecord> GameRecords = record_rows::All;

}  // namespace gamecheck
