/*
 * Helpers here bind the game modules, turn recorded chat calls into comparable lines and give
 * tests a directory and file access of their own. SetUpTestSuite binds once, and SetUp then
 * empties the records before each test, so ChatCalls and ShownLines see only the current test's
 * calls. ScratchDirectory changes the current directory of the whole process until it is
 * destroyed.
 */
#include "messages_fixture.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "host/modules.h"
#include "child.h"
#include "process.h"

const char ChatRoutine[] = "D2Client::D2PrintGameString";
const char SendPacketProbe[] = "D2Game::VD2SendPacketToClient";

std::u16string Esc(char digit)
{
    return std::u16string{u'\u00FF', u'c', static_cast<char16_t>(digit)};
}

std::u16string U16(std::string_view ascii)
{
    // Each byte becomes one code unit without any decoding, which is right for ASCII only.
    return std::u16string(ascii.begin(), ascii.end());
}

void MessagesTest::SetUpTestSuite()
{
    D2Client::Init();
    D2Game::Init();
}

void MessagesTest::SetUp()
{
    ClearInProcessRecords();
}

std::vector<RecordedCall> MessagesTest::ChatCalls()
{
    return InProcessRecords().callsTo(ChatRoutine);
}

std::vector<std::u16string> MessagesTest::ShownLines()
{
    std::vector<std::u16string> lines;
    for (const RecordedCall& call : ChatCalls())
        lines.push_back(call.wide(0));
    return lines;
}

namespace {

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string full = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &entry));
        // The search handle keeps the directory in use, so it is closed before the directory is
        // removed.
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

} // namespace

ScratchDirectory::ScratchDirectory()
{
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    previous_ = current;
    // The path is built from the running test's names, so an object can only be made while a test
    // is running.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = DirectoryOf(ThisProgramPath()) + "\\scratch\\" + info->test_suite_name() + "." + info->name();
    // A child started by RunChild works in the directory its parent prepared.
    if (!InChildProcess())
        RemoveTree(path_);
    MakeDirectories(path_);
    SetCurrentDirectoryA(path_.c_str());
}

ScratchDirectory::~ScratchDirectory()
{
    SetCurrentDirectoryA(previous_.c_str());
}

void* VelmoraExport(const char* name)
{
    // Loaded on the first call and never freed, so addresses handed out stay valid for the rest of
    // the process.
    static HMODULE velmora = LoadLibraryA("Velmora.dll");
    if (velmora == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(velmora, name));
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so callers that care about the
    // difference use FileExists.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path)
{
    // True for a directory as well as for a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
