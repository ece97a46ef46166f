#pragma once
// Shared ground of the feature tests: the plug-in's bindings of the stand-in game, a fresh stand-in world
// and a fixed tick count per test, and short ways to read what the stand-in recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/game_types.h"
#include "records.h"

// The tick count every test starts at (the stand-in's GetTickCount answers it until changed).
constexpr std::uint32_t StartTick = 1000000;

class FeaturesTest : public testing::Test {
protected:
    static void SetUpTestSuite();  // binds every stand-in module the features call
    void SetUp() override;         // fresh world (800 x 600, no player), no records, StartTick, empty list
    void TearDown() override;      // the sprites back to the game, the switches as at load

    // The calls recorded since the test began (or since Forget), all or to one routine.
    static std::vector<RecordedCall> Calls();
    static std::vector<RecordedCall> CallsTo(const std::string& routine);
    // The routines called, in order, leaving out the queries the handlers ask along the way.
    static std::vector<std::string> Draws();
    static void Forget();

    // A player unit with a path, life and mana stats set in the game's 1/256 units.
    static UnitAny* AddPlayer(std::int32_t life = 256 * 40, std::int32_t maxLife = 256 * 80,
                              std::int32_t mana = 256 * 30, std::int32_t maxMana = 256 * 60);
};

// The ASCII or UTF-16 text as the stand-in records wide texts.
std::u16string U16(const std::wstring& text);

// The game's colour escape U+00FF, "c", digit.
std::u16string ColourEscape(int digit);
