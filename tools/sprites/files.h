// Whole-file reads and writes for the sprite tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace sprites {

// Throws InputError naming the path when the file cannot be read.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

// Writes beside the target first and renames over it, so a failed write never leaves a half file or
// spoils an existing one. Creates missing parent folders. Throws InputError naming the path.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace sprites
