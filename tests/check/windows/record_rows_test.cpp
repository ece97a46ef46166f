// The checker's copy of the patch records against the plug-in's records, as built at load: the same
// records in the same order, with the same module, opcode, offsets and size.
#include <gtest/gtest.h>

#include <string>

#include "game_files.h"
#include "patch/patch_records.h"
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

TEST(RecordRows, TheCopyIsThePluginsRecords)
{
    ASSERT_EQ(PatchRegistry.size(), RecordRows.size());
    for (std::size_t i = 0; i < RecordRows.size(); ++i) {
        const RecordRow& row = RecordRows[i];
        const PatchRecord* record = RecordNamed(row.name);
        ASSERT_NE(record, nullptr) << row.name;
        EXPECT_EQ(PatchRegistry[i], record) << row.name << " is not record " << i;
        EXPECT_EQ(record->module, row.moduleIndex) << row.name;
        EXPECT_EQ(LowerCase(PatchModuleNames[record->module]), LowerCase(InfoOf(row.module).file)) << row.name;
        EXPECT_EQ(record->opcode, row.opcode) << row.name;
        EXPECT_EQ(record->offsets[0], row.offset113c) << row.name;
        EXPECT_EQ(record->offsets[1], row.offset113d) << row.name;
        EXPECT_EQ(record->size, row.size) << row.name;
    }
}
