// The entry stubs of the dormant installers, run the way their game sites would reach them.
#include <gtest/gtest.h>

#include <climits>

#include "features/animated_image.h"
#include "features/value_floor.h"
#include "features_fixture.h"
#include "standin.h"
#include "stub_harness.h"

namespace {

using DormantStubsTest = FeaturesTest;

const StubRegisters GameRegisters{0xA1A1A1A1, 0xC1C1C1C1, 0xD1D1D1D1, 0xB1B1B1B1, 0x51515151, 0xD7D7D7D7,
                                  0xE1E1E1E1, 0x202, 0};

// The game's stack at its call of the image draw: the six arguments, then the draw descriptor with its
// frame word 0x28 bytes above the arguments' start and its frame count 0x58 bytes above it.
constexpr std::size_t FrameSlot = 0x28 / 4, CountSlot = 0x58 / 4;
constexpr std::uint32_t UntouchedFrame = 0xABCD;

std::vector<std::uint32_t> ImageDrawStack(std::uint32_t count)
{
    std::vector<std::uint32_t> stack(CountSlot + 2, 0x77777777);
    const std::uint32_t arguments[] = {0, 120, 340, 0xFFFFFFFF, 5, 0};
    std::copy(std::begin(arguments), std::end(arguments), stack.begin());
    stack[FrameSlot] = UntouchedFrame;
    stack[CountSlot] = count;
    return stack;
}

TEST_F(DormantStubsTest, AnimatedImageStepsOneFrameEvery40Milliseconds)
{
    const struct {
        std::uint32_t count, tick, frame;
    } cases[] = {
        {5, 0, 0},   {5, 39, 0},   {5, 40, 1},   {5, 440, 1},  {68, 4000, 32},
        {2, 0xFFFFFFFF, (0xFFFFFFFFu / 40) % 2},
        {1, 440, UntouchedFrame},  // one frame: nothing to step through
        {0, 440, UntouchedFrame},  // no frames: the word stays and nothing is divided by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " frames at tick " << c.tick);
        standin_set_tick(c.tick);
        StubRegisters registers = GameRegisters;
        std::vector<std::uint32_t> stack = ImageDrawStack(c.count);
        Forget();
        RunStub(AnimatedImageStub, registers, stack);

        EXPECT_EQ(stack[FrameSlot], c.frame);
        EXPECT_EQ(stack[CountSlot], c.count);
        EXPECT_EQ(registers.ebx, GameRegisters.ebx);
        EXPECT_EQ(registers.esi, GameRegisters.esi);
        EXPECT_EQ(registers.edi, GameRegisters.edi);
        EXPECT_EQ(registers.ebp, GameRegisters.ebp);
        EXPECT_EQ(registers.espMoved, 24);  // the image draw took its six arguments

        auto draws = CallsTo("D2Gfx::D2DrawImage");
        ASSERT_EQ(draws.size(), 1u);
        const std::uint32_t arguments[] = {0, 120, 340, 0xFFFFFFFF, 5, 0};
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(draws[0].arg(i), arguments[i]) << i;
    }
}

TEST_F(DormantStubsTest, ValueFloorStubNeverChangesTheValue)
{
    for (std::int32_t value : {INT_MIN, INT_MIN + 1, -1000000, -101, -100, -99, 0, 5, INT_MAX}) {
        SCOPED_TRACE(value);
        StubRegisters registers = GameRegisters;
        registers.esi = static_cast<std::uint32_t>(value);
        std::vector<std::uint32_t> stack = {0x11111111, 0x22222222};
        RunStub(ValueFloorStub, registers, stack);
        EXPECT_EQ(static_cast<std::int32_t>(registers.esi), value);
        EXPECT_EQ(registers.eax, GameRegisters.eax);
        EXPECT_EQ(registers.ecx, GameRegisters.ecx);
        EXPECT_EQ(registers.edx, GameRegisters.edx);
        EXPECT_EQ(registers.ebx, GameRegisters.ebx);
        EXPECT_EQ(registers.edi, GameRegisters.edi);
        EXPECT_EQ(registers.ebp, GameRegisters.ebp);
        EXPECT_EQ(registers.espMoved, 0);
        EXPECT_EQ(stack, (std::vector<std::uint32_t>{0x11111111, 0x22222222}));
    }
}

}  // namespace
