#pragma once
// The entry stubs the patch records call, each written to the register and stack layout of its game site.
// Only their addresses are used from C++.
extern "C" {
void LevelTextStub();  // D2Client+0x5B582, LevelTextRecord (text_stubs.S)
void ValueTextStub();  // D2Client+0x5BBE0, ValueTextRecord (text_stubs.S)
void GameItemStub();   // D2Game+0xAD291, GameItemRecord: keeps every general register and the flags
                       // (game_item_stub.S)
void LifeTextStub();   // D2Client+0x276B5, LifeTextRecord (orb_text_stubs.S)
void ManaTextStub();   // D2Client+0x27767, ManaTextRecord (orb_text_stubs.S)
}
