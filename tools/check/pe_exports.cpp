/*
 * Copies a module's export directory out of the image into plain vectors and answers lookups on
 * that copy. ReadExports reads the address table first, then ties names to addresses through the
 * ordinal table, so the two lookups need its result but not the image. Malformed tables throw
 * there, while a failed lookup gives an empty optional.
 */
#include "pe_exports.h"

namespace gamecheck {

namespace {

constexpr std::uint32_t ExportDirectorySize = 40;
constexpr std::uint32_t MaxOrdinals = 0x10000;  // ordinals are 16-bit

}  // namespace

PeExports ReadExports(const PeImage& image)
{
    PeExports exports;
    exports.directory = image.directory(PeExportDirectory);
    const std::uint32_t at = exports.directory.rva;
    if (at == 0)
        return exports;
    if (!FileOffsetOf(image, at, ExportDirectorySize))
        throw PeFormatError("the export directory at RVA " + Hex(at) + " is not in the file");

    const std::uint32_t nameRva = RequireDword(image, at + 12, "the export directory");
    exports.base = RequireDword(image, at + 16, "the export directory");
    const std::uint32_t functionCount = RequireDword(image, at + 20, "the export directory");
    const std::uint32_t nameCount = RequireDword(image, at + 24, "the export directory");
    const std::uint32_t functions = RequireDword(image, at + 28, "the export directory");
    const std::uint32_t names = RequireDword(image, at + 32, "the export directory");
    const std::uint32_t nameOrdinals = RequireDword(image, at + 36, "the export directory");
    // Both counts come straight from the file, so they are bounded before they size the
    // reservation and drive the loops.
    if (functionCount > MaxOrdinals || nameCount > MaxOrdinals)
        throw PeFormatError("implausible export counts (" + std::to_string(functionCount) + " addresses, " +
                            std::to_string(nameCount) + " names)");
    if (nameRva != 0)
        exports.moduleName = RequireText(image, nameRva, "the exported module name");

    exports.addresses.reserve(functionCount);
    for (std::uint32_t i = 0; i < functionCount; ++i)
        exports.addresses.push_back(RequireDword(image, functions + 4 * i, "the export address table"));

    for (std::uint32_t i = 0; i < nameCount; ++i) {
        const std::uint32_t text = RequireDword(image, names + 4 * i, "the export name table");
        const std::uint16_t index = RequireWord(image, nameOrdinals + 2 * i, "the export ordinal table");
        // The ordinal table holds indexes into the address table, counted from 0, not ordinals:
        // with base 10000, index 14 stands for ordinal 10014. An index past the address table
        // would leave the name without an address.
        if (index >= functionCount)
            throw PeFormatError("export name " + std::to_string(i) + " refers to address " + std::to_string(index) +
                                " of " + std::to_string(functionCount));
        exports.names.push_back({RequireText(image, text, "an export name"), exports.base + index});
    }
    return exports;
}

std::optional<std::uint32_t> ExportedAt(const PeExports& exports, std::uint32_t ordinal)
{
    // The order of the tests keeps the subtraction from wrapping. With base 10 and three
    // addresses, ordinals 10 to 12 pass and 13 does not.
    if (ordinal < exports.base || ordinal - exports.base >= exports.addresses.size())
        return std::nullopt;
    const std::uint32_t rva = exports.addresses[ordinal - exports.base];
    if (rva == 0)
        return std::nullopt;
    return rva;
}

std::optional<std::uint32_t> OrdinalOfName(const PeExports& exports, std::string_view name)
{
    for (const PeExportName& entry : exports.names) {
        // The match is exact, case included, and the first entry wins if a name occurs twice.
        if (entry.name == name)
            return entry.ordinal;
    }
    return std::nullopt;
}

}  // namespace gamecheck
