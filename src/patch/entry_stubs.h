#pragma once
// Entry stubs written to the register and stack layout of one game site each (text_stubs.S,
// dormant_record_stubs.S). Only their addresses are used from C++.
extern "C" {
void LevelTextStub();  // D2Client+0x5B582, LevelTextRecord
void ValueTextStub();  // D2Client+0x5BBE0, ValueTextRecord

// Placeholders for the targets of the dormant globe-text records; each only returns.
void LifeTextStubPlaceholder();
void ManaTextStubPlaceholder();
}
