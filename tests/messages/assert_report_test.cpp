// Fog::D2Assert: a box titled "Assert Error", then exit code 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "child.h"
#include "host/modules.h"
#include "standin.h"

namespace {

// A flag of 0 means the check passed. The count is compared with its earlier value, so boxes
// already counted in this process do not matter.
TEST(AssertReport, ClearFlagDoesNothing)
{
    const std::size_t boxes = standin_box_count();
    Fog::D2Assert(0, "ptChar == NULL", "m_MultiPages_LoadPlayerData", 57);
    EXPECT_EQ(standin_box_count(), boxes);
}

TEST(AssertReport, FailedCheckShowsTheBoxAndEndsWithOne)
{
    // Runs in a child because a failed check ends the process. Exit code 7 would appear only if
    // D2Assert returned, which separates that case from the expected 1.
    const ChildResult child = RunChild("failed", [] {
        Fog::D2Assert(1, "Too much stash", "m_MultiPages_D2StashFunctions", 120);
        std::exit(7);
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_TRUE(child.exitHandlersRan) << "the process ended without the C runtime's exit";
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].text, "m_MultiPages_D2StashFunctions\n120\nToo much stash");
    EXPECT_EQ(child.boxes[0].title, "Assert Error");
    EXPECT_EQ(child.boxes[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
    EXPECT_FALSE(child.boxes[0].wide);
}

// The source and line take up part of the limit: "src\n7\n" is 6 characters, which leaves room for
// 253 of the message's 400.
TEST(AssertReport, LongTextIsCutTo259Characters)
{
    const std::string message(400, 'm');
    const ChildResult child = RunChild("long", [&] { Fog::D2Assert(1, message.c_str(), "src", 7); });
    EXPECT_EQ(child.exitCode, 1);
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].text, ("src\n7\n" + message).substr(0, 259));
}

} // namespace
