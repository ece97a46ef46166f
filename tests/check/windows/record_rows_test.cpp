// The plug-in's patch records as built at load against the rows they are built from
// (src/features/patch_record_rows.h), which the checker lists: the same records in the rows' order, with the
// row's opcode, offsets and size, a target, and the module index naming the file of the
// game module the checker reads for the record.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "game_files.h"
#include "features/patch_records.h"
#include "record_rows.h"

using namespace gamecheck;

namespace {

PatchRecord* RecordNamed(std::string_view name)
{
    const struct {
        std::string_view name;
        PatchRecord* record;
    } records[] = {
        {"ValueTextRecord", ValueTextRecord}, {"LevelTextRecord", LevelTextRecord}, {"GameItemRecord", GameItemRecord},
        {"LifeTextRecord", LifeTextRecord},   {"ManaTextRecord", ManaTextRecord},
    };
    for (const auto& entry : records) {
        if (entry.name == name)
            return entry.record;
    }
    return nullptr;
}

}  // namespace

TEST(RecordRows, ThePluginsRecordsAreTheRows)
{
    ASSERT_EQ(PatchRegistry.size(), GameRecords.size());
    for (std::size_t i = 0; i < GameRecords.size(); ++i) {
        const GameRecord& row = GameRecords[i];
        const PatchRecord* record = RecordNamed(row.name);
        ASSERT_NE(record, nullptr) << row.name;
        EXPECT_EQ(PatchRegistry[i], record) << row.name << " is not record " << i;
        EXPECT_EQ(record->module, row.moduleIndex) << row.name;
        ASSERT_LT(record->module, static_cast<DWORD>(PatchModuleCount)) << row.name;
        EXPECT_EQ(LowerCase(PatchModuleNames[record->module]), LowerCase(InfoOf(row.module).file)) << row.name;
        EXPECT_EQ(record->opcode, row.opcode) << row.name;
        EXPECT_EQ(record->offsets[0], row.offset113c) << row.name;
        EXPECT_EQ(record->offsets[1], row.offset113d) << row.name;
        EXPECT_EQ(record->size, row.size) << row.name;
        EXPECT_NE(record->target, 0u) << row.name;
    }
}
