#pragma once
// Shared ground of the sprite tests: scratch folders, the sprite tools' programs, hand-made DC6 bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

// A fresh, empty folder for the running test, below the test program's folder.
std::filesystem::path ScratchFolder();

// The folder of the test program: the stand-in game folder, where the build put the sprite set.
std::filesystem::path GameFolder();

// Runs bin/<tool>.exe of the build with the arguments (each quoted as needed) in `workDir`.
ProcessResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A one-direction, one-frame DC6 file with the given frame header fields and row bytes, so a test can
// write rows no encoder would write.
std::vector<std::uint8_t> OneFrameFile(int width, int height, std::uint32_t flip, const std::vector<std::uint8_t>& rows);

// Little-endian 32-bit write into a byte buffer.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
