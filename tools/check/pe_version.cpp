/*
 * Finds the fixed file information in a PE image's version resource and unpacks the file version
 * from it. FindFixedFileInfo goes down the resource tree through ReadDirectory and Subdirectory,
 * reaches the version block and checks its key, sizes and signature. ReadFileVersion starts from
 * the RVA it returns. A resource that is absent gives none, while a broken tree or key throws.
 */
#include "pe_version.h"

#include <iterator>
#include <vector>

namespace gamecheck {

namespace {

constexpr std::uint32_t VersionResourceType = 16;  // RT_VERSION
constexpr std::uint32_t SubdirectoryFlag = 0x80000000;
constexpr std::uint32_t NamedEntryFlag = 0x80000000;
constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t FixedInfoSize = 52;
constexpr char16_t VersionKey[] = u"VS_VERSION_INFO";

// Both fields are kept as read, flags included: the top bit of id marks a named entry, and the top
// bit of target marks a subdirectory.
struct ResourceEntry {
    std::uint32_t id;
    std::uint32_t target;  // offset from the resource directory's start
};

std::vector<ResourceEntry> ReadDirectory(const PeImage& image, std::uint32_t root, std::uint32_t offset)
{
    const std::uint32_t at = root + offset;
    // Named and numbered entries have separate counts but stand in one table, so the sum covers
    // both. Two 16-bit counts cannot overflow it.
    const std::uint32_t count = std::uint32_t{RequireWord(image, at + 12, "a resource directory")} +
                                RequireWord(image, at + 14, "a resource directory");
    std::vector<ResourceEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t entry = at + 16 + 8 * i;
        entries.push_back({RequireDword(image, entry, "a resource entry"),
                           RequireDword(image, entry + 4, "a resource entry")});
    }
    return entries;
}

// The directory an entry leads to; a data entry where a directory belongs is malformed.
std::uint32_t Subdirectory(const ResourceEntry& entry)
{
    if ((entry.target & SubdirectoryFlag) == 0)
        throw PeFormatError("the version resource's directory tree ends early");
    // Clearing the flag leaves the offset from the root: 0x80000018 leads to 0x18.
    return entry.target & ~SubdirectoryFlag;
}

}  // namespace

std::string FileVersion::text() const
{
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
           std::to_string(parts[3]);
}

std::optional<std::uint32_t> FindFixedFileInfo(const PeImage& image)
{
    const std::uint32_t root = image.directory(PeResourceDirectory).rva;
    if (root == 0)
        return std::nullopt;

    // Type, then name, then language: the first name and language of the version type, as Windows takes.
    std::uint32_t names = 0;
    // A separate flag, because 0 is also an offset that Subdirectory can return.
    bool found = false;
    for (const ResourceEntry& entry : ReadDirectory(image, root, 0)) {
        if ((entry.id & NamedEntryFlag) == 0 && entry.id == VersionResourceType) {
            names = Subdirectory(entry);
            found = true;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    const std::vector<ResourceEntry> nameEntries = ReadDirectory(image, root, names);
    if (nameEntries.empty())
        return std::nullopt;
    const std::vector<ResourceEntry> languages = ReadDirectory(image, root, Subdirectory(nameEntries.front()));
    if (languages.empty())
        return std::nullopt;
    if ((languages.front().target & SubdirectoryFlag) != 0)
        throw PeFormatError("the version resource's directory tree is too deep");

    // The data entry is found by its offset from the resource root, but the block address stored
    // in it is an RVA, so root is not added again.
    const std::uint32_t dataEntry = root + languages.front().target;
    const std::uint32_t block = RequireDword(image, dataEntry, "the version resource entry");
    const std::uint32_t size = RequireDword(image, dataEntry + 4, "the version resource entry");

    // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO", padding to 32 bits, then the
    // fixed file information.
    const std::uint32_t valueLength = RequireWord(image, block + 2, "the version block");
    // The array's size includes the terminating zero, so a longer key that merely starts the same
    // way is rejected.
    for (std::uint32_t i = 0; i < std::size(VersionKey); ++i) {
        if (RequireWord(image, block + 6 + 2 * i, "the version block's key") != VersionKey[i])
            throw PeFormatError("the version block at RVA " + Hex(block) + " has no VS_VERSION_INFO key");
    }
    // The key takes 16 words with its zero: 6 + 32 = 38 bytes, rounded up to 40. The rounding is
    // relative to the block's start.
    const std::uint32_t fixed = block + ((6 + 2 * std::size(VersionKey) + 3) & ~3u);
    // The information needs 52 bytes from byte 40 on, so a block shorter than 92 bytes holds none.
    if (valueLength < FixedInfoSize || fixed + FixedInfoSize > block + std::uint64_t{size})
        return std::nullopt;
    // A wrong signature means there is no fixed information, unlike a wrong key, which is an
    // error.
    if (RequireDword(image, fixed, "the fixed file information") != FixedInfoSignature)
        return std::nullopt;
    return fixed;
}

std::optional<FileVersion> ReadFileVersion(const PeImage& image)
{
    const std::optional<std::uint32_t> fixed = FindFixedFileInfo(image);
    if (!fixed)
        return std::nullopt;
    const std::uint32_t most = RequireDword(image, *fixed + 8, "the fixed file information");
    const std::uint32_t least = RequireDword(image, *fixed + 12, "the fixed file information");
    FileVersion version;
    version.parts = {static_cast<std::uint16_t>(most >> 16), static_cast<std::uint16_t>(most & 0xFFFF),
                     static_cast<std::uint16_t>(least >> 16), static_cast<std::uint16_t>(least & 0xFFFF)};
    return version;
}

}  // namespace gamecheck
