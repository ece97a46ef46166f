#pragma once
// Shared ground of the message tests: the plug-in's bindings of the stand-in's D2Client.dll and
// D2Game.dll, the lines the stand-in's chat routine received, and a scratch directory per test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "records.h"

// The stand-in's routine at D2Client+0x7D850, reached both as D2ClientMsgTop and as D2PrintGameString.
extern const char ChatRoutine[];
// The stand-in's probe at D2Game+0x8A3E0, reached through the adapter D2Game::D2SendPacketToClient.
extern const char SendPacketProbe[];

// U+00FF, the game's colour escape, followed by "c" and the digit.
std::u16string Esc(char digit);
// The ASCII text as UTF-16 code units.
std::u16string U16(std::string_view ascii);

class MessagesTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Every call the chat routine received since the test began.
    static std::vector<RecordedCall> ChatCalls();
    // The wide texts of those calls.
    static std::vector<std::u16string> ShownLines();
};

// Makes a fresh, empty directory for the running test below the test program's folder and enters it;
// the previous current directory is restored at the end of the test. In a child of RunChild the
// directory is entered as the parent left it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& path() const { return path_; }

private:
    std::string previous_;
    std::string path_;
};

// An export of Velmora.dll, loaded into this process as the game loads it; null when missing.
void* VelmoraExport(const char* name);
template <class T>
T VelmoraFunction(const char* name)
{
    return reinterpret_cast<T>(VelmoraExport(name));
}

std::string ReadText(const std::string& path);  // text mode: line ends as "\n"
bool FileExists(const std::string& path);
