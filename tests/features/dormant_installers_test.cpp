// The dormant installers of the features, called by nothing at start-up, run here in fresh processes over
// the stand-in's own sites: the value floor in D2Client's routine at +0xBD900 (its value handed on to
// +0xBDA00) and the animated image draw in the routine at +0x6B600 (its draw reaching D2Gfx::D2DrawImage).
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "child.h"
#include "features/animated_image.h"
#include "features/value_floor.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "standin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t* ClientCode(std::uint32_t offset)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(Library<D2Client>::Offset + offset));
}

Bytes CodeAt(std::uint32_t offset, std::size_t size)
{
    return Bytes(ClientCode(offset), ClientCode(offset) + size);
}

Bytes CallTo(std::uint32_t offset, void (*target)())
{
    std::uint32_t displacement = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target)) -
                                 (Library<D2Client>::Offset + offset + 5);
    Bytes bytes = {0xE8};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(displacement >> (8 * i)));
    return bytes;
}

void OpenClientCode()
{
    D2Client::Init();
    D2Gfx::Init();
    Library<D2Client>::HookLibrary();
}

// cmp esi, -100 / jg +5 / mov esi, -100
const Bytes ValueFloorSite = {0x83, 0xFE, 0x9C, 0x7F, 0x05, 0xBE, 0x9C, 0xFF, 0xFF, 0xFF};
constexpr std::uint32_t ValueFloorOffset = 0xBD929;

// call D2Client+0xD096 (the image draw) at D2Client+0x6B6B2.
const Bytes ImageDrawCall = {0xE8, 0xDF, 0x19, 0xFA, 0xFF};
constexpr std::uint32_t ImageDrawCallOffset = 0x6B6B2;

void FloorValue(std::int32_t value)
{
    standin_run("floor_value", static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)));
}

// The values the game handed on after its floor, in order.
std::vector<std::int32_t> UsedValues(const ChildResult& child)
{
    std::vector<std::int32_t> values;
    for (const RecordedCall& use : child.callsTo("D2Client+0xBDA00"))
        values.push_back(static_cast<std::int32_t>(use.arg(0)));
    return values;
}

// Every after-site check reached passed, and there were `count` of `check`.
void ExpectChecksPassed(const ChildResult& child, const std::string& check, std::size_t count)
{
    std::size_t seen = 0;
    for (const Verdict& verdict : child.verdicts) {
        EXPECT_TRUE(verdict.ok) << verdict.check << ": " << verdict.detail;
        EXPECT_TRUE(verdict.markers) << verdict.check;
        seen += verdict.check == check;
    }
    EXPECT_EQ(seen, count) << check;
}

// Exit codes of the children: 0 all as expected, others name the first thing that was not.
enum { Expected = 0, WrongBytes = 3, Written = 5 };

TEST(DormantInstallersTest, ValueFloorPatchLetsTheValueGoBelowMinus100)
{
    ChildResult child = RunChild("value floor", [] {
        OpenClientCode();
        FloorValue(-500);
        InstallValueFloorPatch();
        Bytes expected = CallTo(ValueFloorOffset, ValueFloorStub);
        expected.insert(expected.end(), 5, 0x90);
        if (CodeAt(ValueFloorOffset, expected.size()) != expected)
            std::exit(WrongBytes);
        for (std::int32_t value : {-500, -100, -99, 7, INT_MIN})
            FloorValue(value);
    });
    EXPECT_EQ(child.exitCode, Expected) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    // The game's floor first, then every value as it came.
    EXPECT_EQ(UsedValues(child), (std::vector<std::int32_t>{-100, -500, -100, -99, 7, INT_MIN}));
    ExpectChecksPassed(child, "d2client.value_floor", 6);
}

TEST(DormantInstallersTest, ValueFloorPatchWithItsSwitchOffWritesNothing)
{
    ChildResult child = RunChild("switch off", [] {
        OpenClientCode();
        ValueFloorPatchActive = 0;
        InstallValueFloorPatch();
        if (CodeAt(ValueFloorOffset, ValueFloorSite.size()) != ValueFloorSite)
            std::exit(Written);
    });
    EXPECT_EQ(child.exitCode, Expected);
    EXPECT_TRUE(child.boxes.empty());
    EXPECT_TRUE(child.changes.empty());
}

TEST(DormantInstallersTest, AnimatedImageRedirectsTheImageDrawCall)
{
    // The game's frame 7 left in the descriptor; after the change the frame follows the clock.
    const struct {
        std::uint32_t count, tick, frame;
    } draws[] = {
        {68, 4000, 32}, {5, 440, 1}, {5, 39, 0},
        {1, 440, 7},  // one frame: nothing to step through
        {0, 440, 7},  // no frames: the frame stays and nothing is divided by zero
    };
    ChildResult child = RunChild("animated image", [&draws] {
        OpenClientCode();
        standin_set_tick(4000);
        standin_set_animated_image(7, 68);
        standin_run("draw_animated_image", 0);
        InstallAnimatedImage();
        InstallAnimatedImage();  // a second run finds its change in place
        if (CodeAt(ImageDrawCallOffset, 5) != CallTo(ImageDrawCallOffset, AnimatedImageStub))
            std::exit(WrongBytes);
        for (const auto& draw : draws) {
            standin_set_tick(draw.tick);
            standin_set_animated_image(7, draw.count);
            standin_run("draw_animated_image", 0);
        }
    });
    EXPECT_EQ(child.exitCode, Expected) << child.output;
    EXPECT_TRUE(child.boxes.empty());
    std::vector<std::uint32_t> expected = {7};
    for (const auto& draw : draws)
        expected.push_back(draw.frame);
    std::vector<std::uint32_t> frames;
    for (const RecordedCall& call : child.callsTo("D2Gfx::D2DrawImage")) {
        EXPECT_EQ(call.arg(1), 400u);
        EXPECT_EQ(call.arg(2), 300u);
        EXPECT_EQ(call.arg(3), 0xFFFFFFFFu);
        EXPECT_EQ(call.arg(4), 5u);
        frames.push_back(call.seen.empty() ? 0xDEADu : call.seen[0].value);
    }
    EXPECT_EQ(frames, expected);
    ExpectChecksPassed(child, "d2client.animated_image", expected.size());
}

TEST(DormantInstallersTest, AnimatedImageWithItsSwitchOffWritesNothing)
{
    ChildResult child = RunChild("switch off", [] {
        OpenClientCode();
        AnimatedImageActive = 0;
        InstallAnimatedImage();
        if (CodeAt(ImageDrawCallOffset, 5) != ImageDrawCall)
            std::exit(Written);
    });
    EXPECT_EQ(child.exitCode, Expected);
    EXPECT_TRUE(child.changes.empty());
}

// Other bytes at a site: the mismatch box, and the game ends.
TEST(DormantInstallersTest, UnexpectedBytesAtASiteStopTheGame)
{
    const struct {
        const char* name;
        std::uint32_t offset;
        Bytes poke;
        void (*install)();
        const char* text;
    } cases[] = {
        {"other call", ImageDrawCallOffset + 1, {0x00, 0x00, 0x00, 0x00}, InstallAnimatedImage,
         "Error: DWORD FFFA19DF wanted but 00000000 found"},
        {"other compare", ValueFloorOffset, {0x90}, InstallValueFloorPatch, "Error: BYTE 83 wanted but 90 found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult child = RunChild(c.name, [&c] {
            OpenClientCode();
            std::memcpy(ClientCode(c.offset), c.poke.data(), c.poke.size());
            c.install();
        });
        EXPECT_EQ(child.exitCode, 1);
        ASSERT_EQ(child.boxes.size(), 1u);
        EXPECT_EQ(child.boxes[0].title, "Memory Warning");
        EXPECT_EQ(child.boxes[0].text.rfind(c.text, 0), 0u) << child.boxes[0].text;
    }
}

}  // namespace
