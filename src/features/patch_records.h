#pragma once
// The plug-in's patch records (all 5-or-more-byte calls into entry stubs of D2Client or D2Game).
#include "patch/patch_record.h"

extern PatchRecord* ValueTextRecord;  // applied at start-up, second
extern PatchRecord* LevelTextRecord;  // applied at start-up, first
extern PatchRecord* GameItemRecord;   // dormant
extern PatchRecord* LifeTextRecord;   // dormant (InstallLifeTextRecord)
extern PatchRecord* ManaTextRecord;   // dormant
