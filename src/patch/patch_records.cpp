// The record table. PatchRegistry comes first so that it exists before the records append to it.
#include "patch/patch_records.h"

#include "host/installers.h"
#include "features/game_item.h"
#include "patch/entry_stubs.h"

std::vector<PatchRecord*> PatchRegistry;

namespace {

constexpr DWORD Call = 0xE8;
constexpr DWORD D2ClientModule = 0;
constexpr DWORD D2GameModule = 6;

DWORD Stub(void (*stub)())
{
    return reinterpret_cast<DWORD>(stub);
}

}  // namespace

// The 1.13d offsets are those the records carry; the stubs are written for the 1.13c sites.
//                                         opcode module          1.13c    1.13d    target                              size
PatchRecord* ValueTextRecord = new PatchRecord(Call, D2ClientModule, 0x5BBE0, 0xB254C, Stub(ValueTextStub), 6);
PatchRecord* LevelTextRecord = new PatchRecord(Call, D2ClientModule, 0x5B582, 0xB254C, Stub(LevelTextStub), 7);
PatchRecord* GameItemRecord = new PatchRecord(Call, D2GameModule, 0xAD291, 0, Stub(GameItemStub), 5);
PatchRecord* LifeTextRecord = new PatchRecord(Call, D2ClientModule, 0x276B5, 0xB254C, Stub(LifeTextStubPlaceholder), 5);
PatchRecord* ManaTextRecord = new PatchRecord(Call, D2ClientModule, 0x27767, 0xB254C, Stub(ManaTextStubPlaceholder), 5);

void ApplyStartupRecords()
{
    LevelTextRecord->Apply();  // the first apply detects the game version
    ValueTextRecord->Apply();
}
