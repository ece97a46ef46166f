/*
 * Walks the import directory module by module and flattens the imports into one list, in which
 * each routine carries its module's name and its own slot. ReadImports does the parsing and throws
 * on malformed tables. ImportAtSlot and Describe then work on its result without the image.
 */
#include "pe_imports.h"

namespace gamecheck {

namespace {

constexpr std::uint32_t DescriptorSize = 20;
constexpr std::uint32_t MaxDescriptors = 4096;
constexpr std::uint32_t MaxThunks = 0x10000;
constexpr std::uint32_t ImportByOrdinal = 0x80000000;

}  // namespace

PeImports ReadImports(const PeImage& image)
{
    PeImports imports;
    const std::uint32_t directory = image.directory(PeImportDirectory).rva;
    if (directory == 0)
        return imports;
    for (std::uint32_t d = 0;; ++d) {
        // The terminator counts towards the limit: it has to be among the first 4096 descriptors.
        if (d == MaxDescriptors)
            throw PeFormatError("the import directory does not end within " + std::to_string(MaxDescriptors) +
                                " modules");
        const std::uint32_t at = directory + DescriptorSize * d;
        const std::uint32_t lookup = RequireDword(image, at, "an import descriptor");
        const std::uint32_t nameRva = RequireDword(image, at + 12, "an import descriptor");
        const std::uint32_t slots = RequireDword(image, at + 16, "an import descriptor");
        // Three zero fields end the list; the two fields between lookup and name are not examined.
        if (lookup == 0 && nameRva == 0 && slots == 0)
            break;
        const std::string module = RequireText(image, nameRva, "an imported module name");
        imports.modules.push_back(module);
        // The lookup table names the imports; a file without one keeps the names in the slots themselves.
        const std::uint32_t thunks = lookup != 0 ? lookup : slots;
        for (std::uint32_t i = 0;; ++i) {
            if (i == MaxThunks)
                throw PeFormatError("the imports of " + module + " do not end within " +
                                    std::to_string(MaxThunks) + " entries");
            const std::uint32_t thunk = RequireDword(image, thunks + 4 * i, "an import lookup entry");
            if (thunk == 0)
                break;
            // The slot is taken from the address table even when the name comes from the lookup
            // table. The two run in parallel, so entry 3 has its slot at slots + 12.
            PeImport import;
            import.module = module;
            import.slot = slots + 4 * i;
            // The top bit selects the form: 0x8000271E is ordinal 10014, while an entry without
            // that bit is the RVA of a hint and name.
            if ((thunk & ImportByOrdinal) != 0) {
                import.byOrdinal = true;
                import.ordinal = static_cast<std::uint16_t>(thunk & 0xFFFF);
            } else {
                import.name = RequireText(image, thunk + 2, "an imported routine name");  // after its 16-bit hint
            }
            imports.routines.push_back(std::move(import));
        }
    }
    return imports;
}

const PeImport* ImportAtSlot(const PeImports& imports, std::uint32_t slot)
{
    for (const PeImport& import : imports.routines) {
        // Matches the start of a slot, not an address within it. The pointer returned leads into
        // imports.routines.
        if (import.slot == slot)
            return &import;
    }
    return nullptr;
}

std::string Describe(const PeImport& import)
{
    if (import.byOrdinal)
        return import.module + " ordinal " + std::to_string(import.ordinal);
    return import.module + " " + import.name;
}

}  // namespace gamecheck
