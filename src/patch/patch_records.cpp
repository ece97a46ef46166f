// The record table. PatchRegistry comes first so that it exists before the records append to it.
#include "patch/patch_records.h"

#include "host/installers.h"
#include "features/game_item.h"
#include "features/orb_text.h"
#include "patch/entry_stubs.h"
#include "patch/patch_record_rows.h"

std::vector<PatchRecord*> PatchRegistry;

namespace {

// The record of a row, calling stub: the row's target.
PatchRecord* RecordOf(const PatchRecordRow& row, void (*stub)())
{
    return new PatchRecord(row.opcode, row.module, row.offset113c, row.offset113d, reinterpret_cast<DWORD>(stub),
                           row.size);
}

}  // namespace

// In the order of PatchRecordRows.
PatchRecord* ValueTextRecord = RecordOf(PatchRecordRowNamed("ValueTextRecord"), ValueTextStub);
PatchRecord* LevelTextRecord = RecordOf(PatchRecordRowNamed("LevelTextRecord"), LevelTextStub);
PatchRecord* GameItemRecord = RecordOf(PatchRecordRowNamed("GameItemRecord"), GameItemStub);
PatchRecord* LifeTextRecord = RecordOf(PatchRecordRowNamed("LifeTextRecord"), LifeTextStub);
PatchRecord* ManaTextRecord = RecordOf(PatchRecordRowNamed("ManaTextRecord"), ManaTextStub);

void ApplyStartupRecords()
{
    LevelTextRecord->Apply();  // the first apply detects the game version
    ValueTextRecord->Apply();
}
