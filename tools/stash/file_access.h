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
// Writes a new file; false when it exists already or cannot be written.
bool WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);

// True when another program (the game) has the file open so that it cannot be replaced now. Windows
// tells it by the file's sharing; elsewhere nothing tells it and the answer is false.
bool FileInUse(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace stash_tool
