// The two plain debug logs.
#include <windows.h>

#include <gtest/gtest.h>

#include "messages/debug_log.h"
#include "messages_fixture.h"

namespace {

// Texts written to each log are read back from a scratch directory to show order and line ends,
// and a second test makes both files impossible to open.
TEST(DebugLog, TextsAreAppendedLineByLine)
{
    ScratchDirectory scratch;
    WriteDebugLog("uno");
    WriteDebugLog("dos");
    WriteDebugLog2("tres");
    WriteDebugLog2("cuatro");
    EXPECT_EQ(ReadText(scratch.path() + "\\debug_log.txt"), "uno\ndos\n");
    EXPECT_EQ(ReadText(scratch.path() + "\\debug_log2.txt"), "tres\ncuatro\n");
}

TEST(DebugLog, UnopenableFilesDropTheText)
{
    ScratchDirectory scratch;
    // Directories holding the logs' names make opening them fail; the test then only needs both
    // calls to return.
    ASSERT_TRUE(CreateDirectoryA("debug_log.txt", nullptr));
    ASSERT_TRUE(CreateDirectoryA("debug_log2.txt", nullptr));
    WriteDebugLog("perdido");
    WriteDebugLog2("perdido");
}

} // namespace
