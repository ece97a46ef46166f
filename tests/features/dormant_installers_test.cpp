// The dormant installers of the features, called by nothing at start-up, run here in fresh processes.
//
// The stand-in's D2Client does not carry these two sites yet, so each child first lays the game's 1.13c
// bytes of the site into the stand-in's unused code at that offset (bytes as the game has them, written
// here by hand), then runs the installer over them.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "child.h"
#include "features/animated_image.h"
#include "features/value_floor.h"
#include "host/installers.h"
#include "host/modules.h"
#include "host/switches.h"
#include "stub_harness.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t* ClientCode(std::uint32_t offset)
{
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(Library<D2Client>::Offset + offset));
}

void LayBytes(std::uint32_t offset, const Bytes& bytes)
{
    std::memcpy(ClientCode(offset), bytes.data(), bytes.size());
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

// cmp esi, -100 / jg +5 / mov esi, -100, then a return of this test's own so that the site can be run.
const Bytes ValueFloorSite = {0x83, 0xFE, 0x9C, 0x7F, 0x05, 0xBE, 0x9C, 0xFF, 0xFF, 0xFF, 0xC3};
constexpr std::uint32_t ValueFloorOffset = 0xBD929;

// esi after running the site with esi = value.
std::int32_t RunValueFloorSite(std::int32_t value)
{
    StubRegisters registers{0, 0, 0, 0, static_cast<std::uint32_t>(value), 0, 0, 0x202, 0};
    std::vector<std::uint32_t> stack = {0};
    RunStub(reinterpret_cast<void (*)()>(ClientCode(ValueFloorOffset)), registers, stack);
    return static_cast<std::int32_t>(registers.esi);
}

// Exit codes of the children: 0 all as expected, others name the first thing that was not.
enum { Expected = 0, ClampedBefore = 2, WrongBytes = 3, ClampedAfter = 4, Written = 5 };

TEST(DormantInstallersTest, ValueFloorPatchLetsTheValueGoBelowMinus100)
{
    ChildResult child = RunChild("value floor", [] {
        D2Client::Init();
        Library<D2Client>::HookLibrary();
        LayBytes(ValueFloorOffset, ValueFloorSite);
        if (RunValueFloorSite(-500) != -100)
            std::exit(ClampedBefore);
        InstallValueFloorPatch();
        Bytes expected = CallTo(ValueFloorOffset, ValueFloorStub);
        expected.insert(expected.end(), {0x90, 0x90, 0x90, 0x90, 0x90, 0xC3});
        if (CodeAt(ValueFloorOffset, expected.size()) != expected)
            std::exit(WrongBytes);
        for (std::int32_t value : {-500, -100, -99, 7, INT_MIN})
            if (RunValueFloorSite(value) != value)
                std::exit(ClampedAfter);
    });
    EXPECT_EQ(child.exitCode, Expected) << child.output;
    EXPECT_TRUE(child.boxes.empty());
}

TEST(DormantInstallersTest, ValueFloorPatchWithItsSwitchOffWritesNothing)
{
    ChildResult child = RunChild("switch off", [] {
        D2Client::Init();
        Library<D2Client>::HookLibrary();
        LayBytes(ValueFloorOffset, ValueFloorSite);
        ValueFloorPatchActive = 0;
        InstallValueFloorPatch();
        if (CodeAt(ValueFloorOffset, ValueFloorSite.size()) != ValueFloorSite)
            std::exit(Written);
    });
    EXPECT_EQ(child.exitCode, Expected);
    EXPECT_TRUE(child.boxes.empty());
}

// call D2Client+0xD096 (the image draw) at D2Client+0x6B6B2.
const Bytes ImageDrawCall = {0xE8, 0xDF, 0x19, 0xFA, 0xFF};
constexpr std::uint32_t ImageDrawCallOffset = 0x6B6B2;

TEST(DormantInstallersTest, AnimatedImageRedirectsTheImageDrawCall)
{
    ChildResult child = RunChild("animated image", [] {
        D2Client::Init();
        Library<D2Client>::HookLibrary();
        LayBytes(ImageDrawCallOffset, ImageDrawCall);
        InstallAnimatedImage();
        InstallAnimatedImage();  // a second run finds its change in place
        if (CodeAt(ImageDrawCallOffset, 5) != CallTo(ImageDrawCallOffset, AnimatedImageStub))
            std::exit(WrongBytes);
    });
    EXPECT_EQ(child.exitCode, Expected);
    EXPECT_TRUE(child.boxes.empty());
}

TEST(DormantInstallersTest, AnimatedImageWithItsSwitchOffWritesNothing)
{
    ChildResult child = RunChild("switch off", [] {
        D2Client::Init();
        Library<D2Client>::HookLibrary();
        LayBytes(ImageDrawCallOffset, ImageDrawCall);
        AnimatedImageActive = 0;
        InstallAnimatedImage();
        if (CodeAt(ImageDrawCallOffset, 5) != ImageDrawCall)
            std::exit(Written);
    });
    EXPECT_EQ(child.exitCode, Expected);
}

TEST(DormantInstallersTest, AnUnexpectedCallStopsTheGame)
{
    ChildResult child = RunChild("other call", [] {
        D2Client::Init();
        Library<D2Client>::HookLibrary();
        LayBytes(ImageDrawCallOffset, {0xE8, 0x00, 0x00, 0x00, 0x00});
        InstallAnimatedImage();
    });
    EXPECT_EQ(child.exitCode, 1);
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].title, "Memory Warning");
    EXPECT_EQ(child.boxes[0].text.rfind("Error: DWORD FFFA19DF wanted but 00000000 found", 0), 0u)
        << child.boxes[0].text;
}

}  // namespace
