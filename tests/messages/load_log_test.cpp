// The load log "patchload_wr.log" in the current directory.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "messages/d2string.h"
#include "messages/load_log.h"
#include "messages_fixture.h"
#include "process.h"

namespace {

// These tests drive D2String::LogMsg in prepared current directories and read the log back,
// splitting it with Lines and taking the stamp apart with StampOf. ComposeLogPath is also tested
// directly for the length at which a path is refused. Cases that change to another directory or
// end in a failed assertion run through RunChild, so the exit code and message boxes can be
// checked from outside. The scratch directory has to be entered before logging, because the log
// goes to whatever directory is current.
const char LogName[] = "patchload_wr.log";

// The final line break does not produce an extra empty entry: "a\nb\n" gives two lines, and an
// empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The stamp of a log line as a time, or -1 when the line does not start with one.
std::time_t StampOf(const std::string& line, std::string* message)
{
    // Two blanks separate the stamp from the message, so a third blank would already belong to the
    // message. The whole line has to match.
    static const std::regex stamp(R"(^Time:(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})  (.*)$)");
    std::smatch m;
    if (!std::regex_match(line, m, stamp))
        return -1;
    std::tm local = {};
    // std::tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
    local.tm_year = std::stoi(m[1]) - 1900;
    local.tm_mon = std::stoi(m[2]) - 1;
    local.tm_mday = std::stoi(m[3]);
    local.tm_hour = std::stoi(m[4]);
    local.tm_min = std::stoi(m[5]);
    local.tm_sec = std::stoi(m[6]);
    // A negative value lets mktime work out whether daylight saving applied; a fixed 0 would put
    // summer stamps an hour off.
    local.tm_isdst = -1;
    *message = m[7];
    return std::mktime(&local);
}

TEST(LoadLog, LineIsStampedWithTheLocalTime)
{
    ScratchDirectory scratch;
    // The stamp has whole seconds, as these two readings have, so it must lie between them, both
    // ends included, even if the second changes during the call.
    const std::time_t before = std::time(nullptr);
    D2String::LogMsg("Bad index fct %d for %08X", 10005, 0x6FAB0000u);
    const std::time_t after = std::time(nullptr);

    const std::string text = ReadText(scratch.path() + "\\" + LogName);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 1u);
    std::string message;
    const std::time_t stamp = StampOf(lines[0], &message);
    EXPECT_GE(stamp, before) << lines[0];
    EXPECT_LE(stamp, after) << lines[0];
    EXPECT_EQ(message, "Bad index fct 10005 for 6FAB0000");
}

TEST(LoadLog, EachCallAppendsItsOwnStampedLine)
{
    ScratchDirectory scratch;
    {
        // A line already in the file shows that logging appends and does not truncate.
        std::FILE* file = std::fopen(LogName, "w");
        std::fputs("earlier line\n", file);
        std::fclose(file);
    }
    D2String::LogMsg("primera");
    D2String::LogMsg("segunda %s", "linea");

    const auto lines = Lines(ReadText(scratch.path() + "\\" + LogName));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
    std::string first, second;
    EXPECT_NE(StampOf(lines[1], &first), -1) << lines[1];
    EXPECT_NE(StampOf(lines[2], &second), -1) << lines[2];
    EXPECT_EQ(first, "primera");
    EXPECT_EQ(second, "segunda linea");
}

TEST(LoadLog, LineBreakInTheMessageContinuesWithoutAStamp)
{
    // Only the start of a call gets a stamp, so a reader of the log must expect lines for which
    // StampOf returns -1.
    ScratchDirectory scratch;
    D2String::LogMsg("loadStash -> Bad tag\nof stash");
    const auto lines = Lines(ReadText(scratch.path() + "\\" + LogName));
    ASSERT_EQ(lines.size(), 2u);
    std::string message;
    EXPECT_NE(StampOf(lines[0], &message), -1);
    EXPECT_EQ(message, "loadStash -> Bad tag");
    EXPECT_EQ(lines[1], "of stash");
}

// A drive root already ends in a backslash.
TEST(LoadLog, DriveRootGetsTheFileDirectlyInIt)
{
    const std::string rootLog = std::string("C:\\") + LogName;
    // The drive root is shared, not a scratch directory. A log that was already there is kept, and
    // the test counts one line more than before; a missing file reads as empty and counts as 0.
    const bool existed = FileExists(rootLog);
    const std::size_t before = Lines(ReadText(rootLog)).size();
    const ChildResult child = RunChild("root", [] {
        SetCurrentDirectoryA("C:\\");
        D2String::LogMsg("raiz");
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_TRUE(child.boxes.empty());
    const auto lines = Lines(ReadText(rootLog));
    ASSERT_EQ(lines.size(), before + 1);
    std::string message;
    EXPECT_NE(StampOf(lines.back(), &message), -1);
    EXPECT_EQ(message, "raiz");
    if (!existed)
        DeleteFileA(rootLog.c_str());
}

// A directory that ends in a backslash needs only the 16 characters of the name, so 243 characters
// still fit: 243 + 16 + 1 = 260. Without that backslash 243 would need 261 bytes and is refused.
struct PathCase {
    std::string directory;
    std::string expected;  // empty: refused
};

class LogPaths : public testing::TestWithParam<PathCase> {};

TEST_P(LogPaths, AreComposedInto260Bytes)
{
    char path[LogPathBufferSize];
    // The filler shows that a refused path is still written as an empty string: without a NUL at
    // the front the comparison below would see '#' characters.
    std::memset(path, '#', sizeof path);
    EXPECT_EQ(ComposeLogPath(GetParam().directory.c_str(), path), !GetParam().expected.empty());
    EXPECT_EQ(std::string(path), GetParam().expected);
}

// "\" and the 16-character name take 17 bytes and the terminator one: 242 characters of directory fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogPaths,
    testing::Values(PathCase{"C:\\", "C:\\patchload_wr.log"},
                    PathCase{"C:\\Diablo II", "C:\\Diablo II\\patchload_wr.log"},
                    PathCase{"C:\\" + std::string(239, 'd'), "C:\\" + std::string(239, 'd') + "\\patchload_wr.log"},
                    PathCase{"C:\\" + std::string(240, 'd'), ""},
                    PathCase{"C:\\" + std::string(239, 'd') + "\\", "C:\\" + std::string(239, 'd') + "\\patchload_wr.log"},
                    PathCase{"C:\\" + std::string(257, 'd'), ""}));

// A directory of exactly `length` characters below base, made of components of at most 64.
std::string MakeDirectoryOfLength(std::string base, std::size_t length)
{
    while (base.size() < length) {
        // One character is set aside for the backslash. From a base of 100 to a length of 242, the
        // rounds add 65, 65 and 12 characters, giving 165, 230 and 242. A base already longer than
        // the length comes back unchanged.
        const std::size_t room = length - base.size() - 1;
        base += "\\" + std::string(room > 64 ? 64 : room, 'd');
        if (room < 2 && base.size() < length)
            base += "e";
    }
    MakeDirectories(base);
    return base;
}

TEST(LoadLog, CurrentDirectoryTooLongForThePathIsNotWrittenTo)
{
    ScratchDirectory scratch;
    const std::string fits = MakeDirectoryOfLength(scratch.path() + "\\f", 242);
    const std::string tooLong = MakeDirectoryOfLength(scratch.path() + "\\t", 243);
    // If the scratch path is itself too long, the helper cannot reach these lengths, and the test
    // stops here before it draws a wrong conclusion.
    ASSERT_EQ(fits.size(), 242u);
    ASSERT_EQ(tooLong.size(), 243u);

    for (const std::string& directory : {fits, tooLong}) {
        const ChildResult child = RunChild(directory == fits ? "fits" : "too_long", [&] {
            // A separate exit code tells a directory that could not be entered from a failure
            // inside LogMsg.
            if (!SetCurrentDirectoryA(directory.c_str()))
                std::exit(9);
            D2String::LogMsg("largo");
        });
        EXPECT_EQ(child.exitCode, 0) << directory.size();
        EXPECT_TRUE(child.boxes.empty()) << directory.size();
    }
    // The two blanks before the text are the end of the stamp, so this finds a message that is
    // exactly "largo".
    EXPECT_NE(ReadText(fits + "\\" + LogName).find("  largo\n"), std::string::npos);
    EXPECT_FALSE(FileExists(tooLong + "\\" + LogName));
}

TEST(LoadLog, UnopenableFileIsAFailedAssertion)
{
    ScratchDirectory scratch;
    ASSERT_TRUE(MakeDirectories(scratch.path() + "\\" + LogName));  // a directory cannot be opened as a file
    const ChildResult child = RunChild("open_fails", [] {
        D2String::LogMsg("never written");
        // Reached only if LogMsg returns. The exit code 1 expected below therefore shows that the
        // failed assertion ended the process.
        std::exit(7);
    });
    EXPECT_EQ(child.exitCode, 1);
    ASSERT_EQ(child.boxes.size(), 1u);
    EXPECT_EQ(child.boxes[0].text, "D2String\n102\nFailed In Open File");
    EXPECT_EQ(child.boxes[0].title, "Assert Error");
    EXPECT_EQ(child.boxes[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
}

} // namespace
