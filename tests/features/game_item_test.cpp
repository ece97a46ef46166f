// The dormant stack reset: ResetStackQuantity, the stub of its record, and the record at the stand-in
// server's item handling (D2Game+0xAD291).
#include <gtest/gtest.h>

#include <cstdlib>

#include "child.h"
#include "features/game_item.h"
#include "features_fixture.h"
#include "host/modules.h"
#include "patch/game_version.h"
#include "features/patch_records.h"
#include "features/record_stubs.h"
#include "standin.h"
#include "stub_harness.h"

namespace {

// The pointer as the 32-bit word that the records and the stub's stack slots hold, so that the two
// can be compared.
std::uint32_t Address(const void* p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

constexpr std::uint32_t ItemClass = 321;        // has an item text record, byte 306 = 2
constexpr std::uint32_t ClassWithoutText = 322;  // has none
constexpr std::uint32_t Client = 0x5A5A0000;    // the player's NetClient

// Each test starts with a player who has a client and with a stack that meets every condition of
// the reset. A test of a refusal therefore has to break just one condition.
class ResetStackQuantityTest : public FeaturesTest {
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        standin_set_item_txt(ItemClass, 2);
        player = AddPlayer();
        // The client is a marker number cast to a pointer; the tests look for the same number in
        // the recorded updates.
        standin_set_net_client(player, reinterpret_cast<void*>(Client));
        item = Stack();
    }

    // A stack of 20 items of ItemClass whose own type is `type`.
    static void* Stack(std::uint32_t type = 10)
    {
        // Type 10 is one the reset accepts, while 18 is refused. Stat 70 is the quantity, and each
        // stack gets an id of its own.
        static std::uint32_t nextId = 900;
        standin_item record = {};
        record.types[0] = type;
        void* stack = standin_add_item(ItemClass, nextId++, &record);
        standin_set_stat(stack, 70, 0, 20);
        return stack;
    }

    int Reset(DWORD value = 1) { return ResetStackQuantity(value, static_cast<UnitAny*>(item)); }
    // True if either half of a reset happened since the last Forget: the stat set on the server or
    // the update sent to the client.
    bool Changed() { return !CallsTo("D2Common::D2SetUnitStat2").empty() || !CallsTo("D2Game::VD2UpdateClientItemStat").empty(); }

    UnitAny* player = nullptr;
    void* item = nullptr;
};

// The answer 0 means the stack was emptied, 1 that it was left alone. Stat 70 is set to 0, and the
// update carries the same stat and value, with the item in eax and the other four arguments on the
// stack.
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
    EXPECT_EQ(updates[0].arg(0), Client);
    EXPECT_EQ(updates[0].arg(1), 1u);
    EXPECT_EQ(updates[0].arg(2), 70u);
    EXPECT_EQ(updates[0].arg(3), 0u);
}

// Conditions are broken one at a time and put right before the next, so each answer of 1 has one
// cause. Nothing is forgotten in between, so the closing check covers all the refusals together.
TEST_F(ResetStackQuantityTest, LeavesTheItemAloneWhenAnyConditionFails)
{
    EXPECT_EQ(Reset(0), 1);
    EXPECT_EQ(ResetStackQuantity(1, nullptr), 1);
    // A zero value and a null item are refused before any game routine is called, even a query. It
    // also shows that SetUp itself leaves no records.
    EXPECT_TRUE(Calls().empty());

    EXPECT_EQ(ResetStackQuantity(1, static_cast<UnitAny*>(Stack(18))), 1);

    standin_set_unit_class(item, ClassWithoutText);
    EXPECT_EQ(Reset(), 1);
    standin_set_unit_class(item, ItemClass);

    // The item text byte has to be above 1: 0 and 1 are refused, and the 2 put back afterwards is
    // what the emptying test runs with.
    for (std::uint8_t stackByte : {0, 1}) {
        standin_set_item_txt(ItemClass, stackByte);
        EXPECT_EQ(Reset(), 1) << int{stackByte};
    }
    standin_set_item_txt(ItemClass, 2);

    for (std::int32_t quantity : {1, 0, -5}) {
        standin_set_stat(item, 70, 0, quantity);
        EXPECT_EQ(Reset(), 1) << quantity;
    }
    // Lifts the quantity off the refused values 1, 0 and -5 before the client and then the player
    // are taken away.
    standin_set_stat(item, 70, 0, 2);

    standin_set_net_client(player, nullptr);
    EXPECT_EQ(Reset(), 1);
    standin_set_net_client(player, reinterpret_cast<void*>(Client));
    standin_set_player(nullptr);
    EXPECT_EQ(Reset(), 1);

    EXPECT_FALSE(Changed());
}

// GameItemStub: ResetStackQuantity(second slot, top slot) with every register and the flags kept.
TEST_F(ResetStackQuantityTest, TheStubKeepsEveryRegisterAndTheFlags)
{
    // Every register holds a different pattern, so a swapped or lost one shows. The flags 0x8C3
    // have overflow, sign, zero and carry set and parity clear, a mix that ordinary arithmetic in
    // the stub would hardly leave behind.
    const StubRegisters before{0xA1A1A1A1, 0xC1C1C1C1, 0xD1D1D1D1, 0xB1B1B1B1, 0x51515151, 0xD7D7D7D7,
                               0xE1E1E1E1, 0x8C3, 0};
    for (std::uint32_t value : {0u, 1u}) {
        SCOPED_TRACE(value);
        StubRegisters registers = before;
        // The item is in the top slot and the value below it. The third word is a guard; it and
        // both arguments must still be there afterwards, since the stub takes nothing off the
        // stack.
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

// The record applied at the server's item handling: the handler gets the value the game passes beside
// the item, the game's own handling no longer runs, and the game goes on as before the call.
TEST_F(ResetStackQuantityTest, TheRecordHandsTheGamesValueAndItemToTheHandler)
{
    // Any value but zero empties the stack: 7 works as 1 does, and 0 leaves the 20 in place.
    const struct {
        std::uint32_t value;
        std::int32_t quantityAfter;
    } cases[] = {{0, 20}, {1, 0}, {7, 0}};
    // The record rewrites the server's code, so it is applied in a child process and the code of
    // this one stays as it was.
    ChildResult child = RunChild("item stack", [&cases] {
        Library<D2Game>::HookLibrary();
        GameVersion = 0;
        GameItemRecord->Apply();
        // Counts up with the cases, so exit code 12 would mean the third one, value 7.
        int failure = 10;
        for (const auto& c : cases) {
            void* stack = Stack();
            standin_set_stack_value(c.value);
            standin_run("item_stack", reinterpret_cast<std::uintptr_t>(stack));
            if (standin_stat(stack, 70, 0) != c.quantityAfter)
                std::exit(failure);
            ++failure;
        }
    });
    EXPECT_EQ(child.exitCode, 0) << "10 + the first case whose quantity was not as expected\n" << child.output;
    EXPECT_TRUE(child.boxes.empty());
    // The routine the game would have called for its own handling must not be reached in any of
    // the cases.
    EXPECT_TRUE(child.callsTo("D2Game+0xAD3A0").empty());
    auto updates = child.callsTo("D2Game::VD2UpdateClientItemStat");
    // Values 1 and 7 send one update each; value 0 sends none.
    ASSERT_EQ(updates.size(), 2u);
    for (const RecordedCall& update : updates)
        EXPECT_EQ(update.arg(0), Client);
    std::size_t checks = 0;
    for (const Verdict& verdict : child.verdicts) {
        EXPECT_TRUE(verdict.ok) << verdict.check << ": " << verdict.detail;
        EXPECT_TRUE(verdict.markers) << verdict.check;
        checks += verdict.check == "d2game.item_stack";
    }
    // One check after the site for each of the three cases, so a run that never came back to the
    // game's code is noticed too.
    EXPECT_EQ(checks, 3u);
}

}  // namespace
