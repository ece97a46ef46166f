#pragma once
// Game folders for the checker's tests: the stand-in game's folder (the tests run in it) and fresh copies
// of it under test-games/, with single bytes, exports or versions changed through the files' own
// section tables. Portable: the same tests run natively and under Wine.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The built stand-in game folder: the test's working directory.
std::filesystem::path StandInFolder();

// A fresh copy of the stand-in's Game.exe, GameNoVersion.exe and fifteen modules, without the files named
// in `without`, in test-games/check-<build>-<name> beside the stand-in folder.
std::filesystem::path CopyGameFolder(const std::string& name, const std::vector<std::string>& without = {});

// Writes bytes over a PE file at an RVA (a module offset).
void WriteAt(const std::filesystem::path& file, std::uint32_t rva, const std::vector<std::uint8_t>& bytes);
void WriteDwordAt(const std::filesystem::path& file, std::uint32_t rva, std::uint32_t value);
std::uint32_t DwordAt(const std::filesystem::path& file, std::uint32_t rva);

// The module stops exporting that ordinal: its address table entry becomes 0.
void RemoveExport(const std::filesystem::path& file, std::uint32_t ordinal);
// Sets the file version in an executable's fixed file information ("1.0.13.65").
void SetFixedFileVersion(const std::filesystem::path& file, const std::string& version);
// Cuts a file to its first size bytes.
void Truncate(const std::filesystem::path& file, std::uintmax_t size);
