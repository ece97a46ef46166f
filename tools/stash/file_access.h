#pragma once
// The tool's reading and writing of files: bounded reads that tell a missing file, a folder and a file
// too large apart; writes through a temporary file moved over the old one in one step; and whether the
// game holds a file.
#include <cstdint>
#include <string>
#include <vector>

namespace stash_tool {

enum class ReadResult { Read, Missing, Folder, TooLarge, Unreadable };

ReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::vector<std::uint8_t>& bytes);
// The sentence a player reads for a failed read of path.
std::string ReadFailureText(ReadResult result, const std::string& path, std::size_t maxSize);

// Writes path + ".tmp", then moves it over path in one step; false (with the reason) when it could not.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);
// The two halves of that, for a save of several files that must happen in one order: the bytes written
// whole to path and flushed; then from moved over to in one step.
bool WriteFileFlushed(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);
bool MoveFileReplacing(const std::string& from, const std::string& to, std::string& reason);

// Every write, flush and move of a save is one file step. VELMORA_STASH_STOP_AT_STEP=N in the environment
// stops the tool at its Nth step as a crash would (a write half done, a flush or move not done), with exit
// code StoppedAtStepExit: the tests cut a save at each of its steps.
constexpr int StoppedAtStepExit = 97;

// Writes a new file; false when it exists already or cannot be written.
bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);

// True when another program (the game) has the file open so that it cannot be replaced now. Windows
// tells it by the file's sharing; elsewhere nothing tells it and the answer is false.
bool FileInUse(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace stash_tool
