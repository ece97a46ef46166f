// The dormant stack reset: ResetStackQuantity and the stub of its record.
#include <gtest/gtest.h>

#include <cstring>

#include "features/game_item.h"
#include "features_fixture.h"
#include "host/modules.h"
#include "standin.h"
#include "stub_harness.h"

namespace {

std::uint32_t Address(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The stand-in answers 0 for the item type and has no item text records: the tests put their own
// answers behind the two bindings for as long as they run.
DWORD FakeItemType = 0;
alignas(4) std::uint8_t FakeItemText[400];
bool HaveItemText = true;

DWORD __stdcall AnswerItemType(UnitAny*)
{
    return FakeItemType;
}

ItemBIN* __stdcall AnswerItemText(DWORD)
{
    return HaveItemText ? reinterpret_cast<ItemBIN*>(FakeItemText) : nullptr;
}

class ResetStackQuantityTest : public FeaturesTest {
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        savedItemType = D2Common::D2ITEMS_GetItemType;
        savedItemText = D2Common::D2GetItemTxt;
        D2Common::D2ITEMS_GetItemType = AnswerItemType;
        D2Common::D2GetItemTxt = AnswerItemText;
        FakeItemType = 10;
        HaveItemText = true;
        std::memset(FakeItemText, 0, sizeof FakeItemText);
        FakeItemText[306] = 2;

        player = AddPlayer();
        PlayerClient() = reinterpret_cast<NetClient*>(0x5A5A0000);
        item = standin_add_unit(STANDIN_UNIT_ITEM, 321, 900);
        standin_set_stat(item, 70, 0, 20);
    }
    void TearDown() override
    {
        D2Common::D2ITEMS_GetItemType = savedItemType;
        D2Common::D2GetItemTxt = savedItemText;
        FeaturesTest::TearDown();
    }

    // The player's NetClient, at offset 156 of the player data (UnitAny offset 20).
    NetClient*& PlayerClient()
    {
        std::uint8_t* data = *reinterpret_cast<std::uint8_t**>(reinterpret_cast<std::uint8_t*>(player) + 20);
        return *reinterpret_cast<NetClient**>(data + 156);
    }

    int Reset(DWORD value = 1) { return ResetStackQuantity(value, static_cast<UnitAny*>(item)); }
    bool Changed() { return !CallsTo("D2Common::D2SetUnitStat2").empty() || !CallsTo("D2Game::VD2UpdateClientItemStat").empty(); }

    decltype(D2Common::D2ITEMS_GetItemType) savedItemType = nullptr;
    decltype(D2Common::D2GetItemTxt) savedItemText = nullptr;
    UnitAny* player = nullptr;
    void* item = nullptr;
};

TEST_F(ResetStackQuantityTest, EmptiesAStackAndTellsTheClient)
{
    EXPECT_EQ(Reset(), 0);
    auto sets = CallsTo("D2Common::D2SetUnitStat2");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].arg(0), Address(item));
    EXPECT_EQ(sets[0].arg(1), 70u);
    EXPECT_EQ(sets[0].arg(2), 0u);
    EXPECT_EQ(sets[0].arg(3), 0u);
    auto updates = CallsTo("D2Game::VD2UpdateClientItemStat");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].eax, Address(item));
    ASSERT_EQ(updates[0].args.size(), 4u);
    EXPECT_EQ(updates[0].arg(0), 0x5A5A0000u);
    EXPECT_EQ(updates[0].arg(1), 1u);
    EXPECT_EQ(updates[0].arg(2), 70u);
    EXPECT_EQ(updates[0].arg(3), 0u);
}

TEST_F(ResetStackQuantityTest, LeavesTheItemAloneWhenAnyConditionFails)
{
    EXPECT_EQ(Reset(0), 1);
    EXPECT_EQ(ResetStackQuantity(1, nullptr), 1);
    EXPECT_TRUE(Calls().empty());

    FakeItemType = 18;
    EXPECT_EQ(Reset(), 1);
    FakeItemType = 10;

    HaveItemText = false;
    EXPECT_EQ(Reset(), 1);
    HaveItemText = true;

    for (std::uint8_t stackByte : {0, 1}) {
        FakeItemText[306] = stackByte;
        EXPECT_EQ(Reset(), 1) << int{stackByte};
    }
    FakeItemText[306] = 2;

    for (std::int32_t quantity : {1, 0, -5}) {
        standin_set_stat(item, 70, 0, quantity);
        EXPECT_EQ(Reset(), 1) << quantity;
    }
    standin_set_stat(item, 70, 0, 2);

    PlayerClient() = nullptr;
    EXPECT_EQ(Reset(), 1);
    standin_set_player(nullptr);
    EXPECT_EQ(Reset(), 1);

    EXPECT_FALSE(Changed());
}

// GameItemStub: ResetStackQuantity(second slot, top slot) with every register and the flags kept.
TEST_F(ResetStackQuantityTest, TheStubKeepsEveryRegisterAndTheFlags)
{
    const StubRegisters before{0xA1A1A1A1, 0xC1C1C1C1, 0xD1D1D1D1, 0xB1B1B1B1, 0x51515151, 0xD7D7D7D7,
                               0xE1E1E1E1, 0x8C3, 0};
    for (std::uint32_t value : {0u, 1u}) {
        SCOPED_TRACE(value);
        StubRegisters registers = before;
        std::vector<std::uint32_t> stack = {Address(item), value, 0x33333333};
        Forget();
        RunStub(GameItemStub, registers, stack);
        EXPECT_EQ(registers.eax, before.eax);
        EXPECT_EQ(registers.ecx, before.ecx);
        EXPECT_EQ(registers.edx, before.edx);
        EXPECT_EQ(registers.ebx, before.ebx);
        EXPECT_EQ(registers.esi, before.esi);
        EXPECT_EQ(registers.edi, before.edi);
        EXPECT_EQ(registers.ebp, before.ebp);
        EXPECT_EQ(registers.flags & ArithmeticFlags, before.flags & ArithmeticFlags);
        EXPECT_EQ(registers.espMoved, 0);
        EXPECT_EQ(stack, (std::vector<std::uint32_t>{Address(item), value, 0x33333333}));
        EXPECT_EQ(Changed(), value != 0);
    }
}

}  // namespace
