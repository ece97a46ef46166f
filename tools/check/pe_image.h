#pragma once
// A 32-bit PE file (an .exe or .dll) read from disk into memory, never loaded or run: its headers, its
// section table and bounded reads by relative virtual address (RVA, the distance from the image base,
// which is also the module offset the plug-in uses). Every read is checked against the file's size and
// the section it falls in; a malformed file gives a PeFormatError that says what and where.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hex_text.h"

namespace gamecheck {

struct PeFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PeSection {
    std::string name;
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawOffset = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t characteristics = 0;

    bool executable() const;
};

struct PeDataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// Indexes of the optional header's data directories used here.
constexpr std::size_t PeExportDirectory = 0;
constexpr std::size_t PeImportDirectory = 1;
constexpr std::size_t PeResourceDirectory = 2;

constexpr std::uint16_t PeMachineI386 = 0x014C;
constexpr std::uint16_t PeMagic32 = 0x010B;
constexpr std::uint16_t PeCharacteristicDll = 0x2000;

struct PeImage {
    std::vector<std::uint8_t> bytes;  // the whole file
    std::uint16_t machine = 0;
    std::uint16_t characteristics = 0;
    std::uint32_t imageBase = 0;      // the preferred load address; absolute addresses in the file assume it
    std::uint32_t sizeOfImage = 0;
    std::uint32_t sizeOfHeaders = 0;
    std::vector<PeSection> sections;
    std::vector<PeDataDirectory> directories;

    PeDataDirectory directory(std::size_t index) const;
};

// Files larger than this are not PE files of the game.
constexpr std::uintmax_t PeMaxFileSize = 256u * 1024 * 1024;

// The headers and section table of a 32-bit PE file held in bytes.
PeImage ParsePeImage(std::vector<std::uint8_t> bytes);
// The same from a file; a file that cannot be read is a PeFormatError too.
PeImage ReadPeFile(const std::filesystem::path& path);

// The section holding rva, or null (the headers and gaps between sections are in none).
const PeSection* SectionOf(const PeImage& image, std::uint32_t rva);
// Where the size bytes at rva lie in the file; none when any of them is not backed by file bytes.
std::optional<std::uint32_t> FileOffsetOf(const PeImage& image, std::uint32_t rva, std::uint32_t size);

// The bytes at rva, or none when they are not all in the file.
std::optional<std::vector<std::uint8_t>> ReadBytesAt(const PeImage& image, std::uint32_t rva, std::uint32_t size);
std::optional<std::uint8_t> ReadByteAt(const PeImage& image, std::uint32_t rva);
std::optional<std::uint32_t> ReadDwordAt(const PeImage& image, std::uint32_t rva);

// Reads that must succeed: a PeFormatError naming `what` and the RVA otherwise.
std::uint16_t RequireWord(const PeImage& image, std::uint32_t rva, std::string_view what);
std::uint32_t RequireDword(const PeImage& image, std::uint32_t rva, std::string_view what);
// A zero-terminated text of at most maxLength characters.
std::string RequireText(const PeImage& image, std::uint32_t rva, std::string_view what, std::size_t maxLength = 512);

}  // namespace gamecheck
