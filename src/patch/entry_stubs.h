#pragma once
// Entry stubs written to the register and stack layout of one game site each (text_stubs.S; the
// globe-text stubs are in features/orb_text.h). Only their addresses are used from C++.
extern "C" {
void LevelTextStub();  // D2Client+0x5B582, LevelTextRecord
void ValueTextStub();  // D2Client+0x5BBE0, ValueTextRecord
}
