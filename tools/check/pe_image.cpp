/*
 * Parses the headers of a 32-bit PE file and maps RVAs to file offsets for bounded reads.
 * ReadPeFile loads the bytes and hands them to ParsePeImage, which reads the headers by file
 * offset and fills in the section list. After that, reads go by RVA through FileOffsetOf, which
 * relies on the header size, the sections and the bytes stored in the image. The Read functions
 * return none for an RVA without file bytes, and the Require functions turn the same case into a
 * PeFormatError.
 */
#include "pe_image.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace gamecheck {

namespace {

constexpr std::uint32_t DosHeaderSize = 0x40;
constexpr std::uint32_t NewHeaderPointer = 0x3C;
constexpr std::uint32_t FileHeaderSize = 20;
constexpr std::uint32_t OptionalHeaderMinimum = 96;  // up to and including NumberOfRvaAndSizes
constexpr std::uint32_t SectionHeaderSize = 40;
constexpr std::uint32_t MaxSections = 96;
constexpr std::uint32_t MaxDirectories = 16;
constexpr std::uint32_t SectionExecutable = 0x20000000;
constexpr std::uint32_t SectionCode = 0x00000020;

// Works from the highest byte down, so the result does not depend on the byte order of the machine
// it runs on: the bytes 4D 5A give 0x5A4D. The result has room for four bytes.
std::uint32_t Little(const std::uint8_t* p, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | p[i];
    return value;
}

// Reads at a file offset, for the headers, before any RVA can be mapped.
std::uint32_t FileValue(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::size_t size,
                        std::string_view what)
{
    // The offset is 64 bits wide, so a header pointer near 0xFFFFFFFF cannot wrap the sum round to
    // a small value that would pass.
    if (offset + size > bytes.size())
        throw PeFormatError(std::string(what) + " lies beyond the end of the file (file offset " +
                            Hex(static_cast<std::uint32_t>(offset)) + ", file size " +
                            Hex(static_cast<std::uint32_t>(bytes.size())) + ")");
    return Little(bytes.data() + offset, size);
}

}  // namespace

bool PeSection::executable() const
{
    // Either flag is enough, so a section marked as code counts even without the execute flag.
    return (characteristics & (SectionExecutable | SectionCode)) != 0;
}

PeDataDirectory PeImage::directory(std::size_t index) const
{
    // An index past the stored directories gives an RVA of 0, the same as an empty entry, so
    // callers need a single test for an absent directory.
    return index < directories.size() ? directories[index] : PeDataDirectory{};
}

PeImage ParsePeImage(std::vector<std::uint8_t> bytes)
{
    PeImage image;
    // The size is tested first because the next two tests index the bytes directly.
    if (bytes.size() < DosHeaderSize || bytes[0] != 'M' || bytes[1] != 'Z')
        throw PeFormatError("not a PE file (no MZ header)");
    const std::uint32_t peHeader = FileValue(bytes, NewHeaderPointer, 4, "the PE header pointer");
    if (FileValue(bytes, peHeader, 4, "the PE signature") != 0x00004550)
        throw PeFormatError("not a PE file (no PE signature at file offset " + Hex(peHeader) + ")");

    const std::uint64_t fileHeader = std::uint64_t{peHeader} + 4;
    image.machine = static_cast<std::uint16_t>(FileValue(bytes, fileHeader, 2, "the machine type"));
    const std::uint32_t sectionCount = FileValue(bytes, fileHeader + 2, 2, "the section count");
    const std::uint32_t optionalSize = FileValue(bytes, fileHeader + 16, 2, "the optional header size");
    image.characteristics = static_cast<std::uint16_t>(FileValue(bytes, fileHeader + 18, 2, "the characteristics"));

    const std::uint64_t optional = fileHeader + FileHeaderSize;
    const std::uint32_t magic = FileValue(bytes, optional, 2, "the optional header");
    // Tested before the fields below are read, because a 64-bit optional header keeps its data
    // directories at other offsets.
    if (magic != PeMagic32)
        throw PeFormatError("not a 32-bit PE image (optional header magic " + Hex(magic) + ")");
    // This also keeps the subtraction in the directory count below from wrapping.
    if (optionalSize < OptionalHeaderMinimum)
        throw PeFormatError("optional header too short (" + std::to_string(optionalSize) + " bytes)");
    image.imageBase = FileValue(bytes, optional + 28, 4, "the image base");
    image.sizeOfImage = FileValue(bytes, optional + 56, 4, "the image size");
    image.sizeOfHeaders = FileValue(bytes, optional + 60, 4, "the header size");
    std::uint32_t directoryCount = FileValue(bytes, optional + 92, 4, "the data directory count");
    // Takes the least of the declared count, the limit of 16 and the entries that fit in the
    // optional header. A header of 200 bytes has room for (200 - 96) / 8 = 13, whatever count it
    // declares.
    directoryCount = std::min({directoryCount, MaxDirectories, (optionalSize - OptionalHeaderMinimum) / 8});
    for (std::uint32_t i = 0; i < directoryCount; ++i) {
        const std::uint64_t at = optional + OptionalHeaderMinimum + 8 * i;
        image.directories.push_back({FileValue(bytes, at, 4, "a data directory"),
                                     FileValue(bytes, at + 4, 4, "a data directory")});
    }

    if (sectionCount > MaxSections)
        throw PeFormatError("implausible section count " + std::to_string(sectionCount));
    // The section table follows the optional header's declared size, not the last directory read,
    // so skipped directories do not shift it.
    const std::uint64_t table = optional + optionalSize;
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::uint64_t at = table + std::uint64_t{SectionHeaderSize} * i;
        // Called for its bounds check alone: the name below is read through a raw pointer, so the
        // whole 40-byte header has to be in the file first.
        FileValue(bytes, at, SectionHeaderSize, "the section table");
        PeSection section;
        const char* name = reinterpret_cast<const char*>(bytes.data() + at);
        // A name of eight characters fills its field without a terminating zero, so the search
        // stops at the eighth byte.
        section.name.assign(name, std::find(name, name + 8, '\0'));
        section.virtualSize = FileValue(bytes, at + 8, 4, "a section header");
        section.virtualAddress = FileValue(bytes, at + 12, 4, "a section header");
        section.rawSize = FileValue(bytes, at + 16, 4, "a section header");
        section.rawOffset = FileValue(bytes, at + 20, 4, "a section header");
        section.characteristics = FileValue(bytes, at + 36, 4, "a section header");
        image.sections.push_back(section);
    }
    // Moved last, since the reads above still use the local vector.
    image.bytes = std::move(bytes);
    return image;
}

PeImage ReadPeFile(const std::filesystem::path& path)
{
    std::error_code error;
    // With the error code a failure becomes a PeFormatError instead of a filesystem exception. The
    // size is known and limited before the buffer is allocated.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw PeFormatError("cannot read the file: " + error.message());
    if (size > PeMaxFileSize)
        throw PeFormatError("file too large for a game module (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Covers a file that did not open and one that yields fewer bytes than its size promised. An
    // empty file gets past this and is rejected by ParsePeImage.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw PeFormatError("cannot read the file");
    return ParsePeImage(std::move(bytes));
}

const PeSection* SectionOf(const PeImage& image, std::uint32_t rva)
{
    for (const PeSection& section : image.sections) {
        // A virtual size of 0 falls back to the raw size; FileOffsetOf must use the same rule. If
        // sections overlap, the first in table order wins. The pointer returned leads into
        // image.sections, so it lasts no longer than that vector's contents.
        const std::uint32_t extent = section.virtualSize != 0 ? section.virtualSize : section.rawSize;
        if (rva >= section.virtualAddress && rva - section.virtualAddress < extent)
            return &section;
    }
    return nullptr;
}

std::optional<std::uint32_t> FileOffsetOf(const PeImage& image, std::uint32_t rva, std::uint32_t size)
{
    const std::uint64_t end = std::uint64_t{rva} + size;
    // Within the headers the RVA and the file offset are the same. A range that runs past the
    // headers' end is looked up in the sections instead.
    if (end <= image.sizeOfHeaders && end <= image.bytes.size())
        return rva;
    const PeSection* section = SectionOf(image, rva);
    if (section == nullptr)
        return std::nullopt;
    const std::uint64_t inside = rva - section->virtualAddress;
    const std::uint32_t extent = section->virtualSize != 0 ? section->virtualSize : section->rawSize;
    // A section can be larger in memory than in the file. With a raw size of 0x400 and a virtual
    // size of 0x1000, four bytes at 0x3FE would end at 0x402, so there is no offset for them.
    if (inside + size > std::min(section->rawSize, extent))
        return std::nullopt;  // beyond the bytes the file holds for the section
    const std::uint64_t offset = section->rawOffset + inside;
    // ParsePeImage stores the raw offset and size without comparing them with the file, so that
    // test has to happen here.
    if (offset + size > image.bytes.size())
        return std::nullopt;
    return static_cast<std::uint32_t>(offset);
}

std::optional<std::vector<std::uint8_t>> ReadBytesAt(const PeImage& image, std::uint32_t rva, std::uint32_t size)
{
    // An empty range has to map too: size 0 at an RVA outside the headers and sections gives none,
    // not an empty vector.
    const std::optional<std::uint32_t> offset = FileOffsetOf(image, rva, size);
    if (!offset)
        return std::nullopt;
    const auto first = image.bytes.begin() + *offset;
    return std::vector<std::uint8_t>(first, first + size);
}

std::optional<std::uint8_t> ReadByteAt(const PeImage& image, std::uint32_t rva)
{
    const std::optional<std::uint32_t> offset = FileOffsetOf(image, rva, 1);
    if (!offset)
        return std::nullopt;
    return image.bytes[*offset];
}

std::optional<std::uint32_t> ReadDwordAt(const PeImage& image, std::uint32_t rva)
{
    const std::optional<std::uint32_t> offset = FileOffsetOf(image, rva, 4);
    if (!offset)
        return std::nullopt;
    return Little(image.bytes.data() + *offset, 4);
}

std::uint16_t RequireWord(const PeImage& image, std::uint32_t rva, std::string_view what)
{
    const std::optional<std::uint32_t> offset = FileOffsetOf(image, rva, 2);
    if (!offset)
        throw PeFormatError(std::string(what) + " at RVA " + Hex(rva) + " is not in the file");
    return static_cast<std::uint16_t>(Little(image.bytes.data() + *offset, 2));
}

std::uint32_t RequireDword(const PeImage& image, std::uint32_t rva, std::string_view what)
{
    const std::optional<std::uint32_t> value = ReadDwordAt(image, rva);
    if (!value)
        throw PeFormatError(std::string(what) + " at RVA " + Hex(rva) + " is not in the file");
    return *value;
}

std::string RequireText(const PeImage& image, std::uint32_t rva, std::string_view what, std::size_t maxLength)
{
    std::string text;
    for (std::uint32_t at = rva;; ++at) {
        // Each character is mapped on its own, because the length is not known until the zero is
        // found.
        const std::optional<std::uint8_t> c = ReadByteAt(image, at);
        if (!c)
            throw PeFormatError(std::string(what) + " at RVA " + Hex(rva) + " runs out of the file");
        if (*c == 0)
            return text;
        // Tested after the zero, so a text of exactly maxLength characters is accepted: with 512,
        // the 513th character that is not zero throws.
        if (text.size() == maxLength)
            throw PeFormatError(std::string(what) + " at RVA " + Hex(rva) + " is longer than " +
                                std::to_string(maxLength) + " characters");
        text += static_cast<char>(*c);
    }
}

}  // namespace gamecheck
