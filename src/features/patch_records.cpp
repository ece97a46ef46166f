// The feature's patch records, one a row of PatchRecordRows, each appended to PatchRegistry as it is made.
#include "features/patch_records.h"

#include "features/patch_record_rows.h"
#include "features/record_stubs.h"
#include "host/installers.h"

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
