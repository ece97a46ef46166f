// Damage reports becoming entries of the damage list.
#include <gtest/gtest.h>

#include "features/damage_list.h"
#include "features_fixture.h"
#include "host/switches.h"
#include "standin.h"

namespace {

using DamageListTest = FeaturesTest;

TEST_F(DamageListTest, AReportBecomesAnEntryAtTheBack)
{
    // The last argument packs the unit type above the colour: 0x0103 is type 1, colour 3.
    OnDamageMessage(41, 0x1234, 0x0103);  // monster, colour 3
    standin_set_tick(StartTick + 7);
    OnDamageMessage(42, 0x500, 0x0009);   // player, colour 9

    ASSERT_EQ(DamageList.size(), 2u);
    const DamageEntry& first = DamageList[0];
    EXPECT_EQ(first.unitType, 1);
    EXPECT_EQ(first.unitId, 41u);
    EXPECT_EQ(first.amount, 0x1234u);
    EXPECT_EQ(first.colour, 3);
    EXPECT_EQ(first.printFlag, 0);
    // An entry expires 400 ticks after the tick at which it was added, so the report at StartTick
    // + 7 expires at StartTick + 407.
    EXPECT_EQ(first.expiry, StartTick + 400);
    const DamageEntry& second = DamageList[1];
    EXPECT_EQ(second.unitType, 0);
    EXPECT_EQ(second.unitId, 42u);
    EXPECT_EQ(second.colour, 9);
    EXPECT_EQ(second.expiry, StartTick + 407);
}

TEST_F(DamageListTest, AHitOnAnotherKindOfUnitAddsNothing)
{
    // 0xFF in the high byte is neither player nor monster, so the amount must not matter, whether
    // zero or the largest positive one.
    for (DWORD amount : {0u, 0x100u, 0x7FFFFFFFu})
        AddDamageEntry(5, 0xFF02, amount);
    EXPECT_TRUE(DamageList.empty());
}

TEST_F(DamageListTest, ReportsAddNothingWhileTheDisplayIsOff)
{
    ShowDamageNumbers = 0;
    OnDamageMessage(41, 0x1234, 0x0103);
    EXPECT_TRUE(DamageList.empty());
}

TEST_F(DamageListTest, AddingHasNoLimit)
{
    // Adding keeps every entry in order of arrival; the limit of seven is applied later, by
    // DrawDamageNumbers.
    for (DWORD id = 1; id <= 100; ++id)
        AddDamageEntry(id, 0x0100, 0x100);
    ASSERT_EQ(DamageList.size(), 100u);
    EXPECT_EQ(DamageList.front().unitId, 1u);
    EXPECT_EQ(DamageList.back().unitId, 100u);
}

TEST_F(DamageListTest, ClearRemovesEveryEntry)
{
    AddDamageEntry(1, 0x0100, 0x100);
    AddDamageEntry(2, 0x0100, 0x100);
    ClearDamageList();
    EXPECT_TRUE(DamageList.empty());
}

TEST_F(DamageListTest, AnExpiryPastTheTickWrapWrapsToo)
{
    // 0xFFFFFF00 + 400 is 0x100000090, and the 32-bit tick keeps 0x90.
    standin_set_tick(0xFFFFFF00);
    AddDamageEntry(1, 0x0100, 0x100);
    ASSERT_EQ(DamageList.size(), 1u);
    EXPECT_EQ(DamageList[0].expiry, 0x90u);
}

}  // namespace
