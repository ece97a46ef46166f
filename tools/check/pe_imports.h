#pragma once
// The import directory of a PE image: every imported routine with the module it comes from, imported by
// ordinal or by name, and the import slot (the address table entry that the loader fills with the
// routine's address, and that an import jump stub FF 25 <slot> jumps through).
#include <cstdint>
#include <string>
#include <vector>

#include "pe_image.h"

namespace gamecheck {

struct PeImport {
    std::string module;        // as the image names it ("D2gfx.dll")
    std::uint32_t slot = 0;    // RVA of the import slot
    bool byOrdinal = false;
    std::uint16_t ordinal = 0; // when byOrdinal
    std::string name;          // otherwise
};

struct PeImports {
    std::vector<std::string> modules;  // every imported module, in directory order
    std::vector<PeImport> routines;    // every imported routine, in directory order
};

// The image's imports; empty when it has no import directory. A malformed directory is a PeFormatError.
PeImports ReadImports(const PeImage& image);

// The import whose slot is at slot, or null.
const PeImport* ImportAtSlot(const PeImports& imports, std::uint32_t slot);

// "D2gfx.dll ordinal 10014" or "KERNEL32.dll GetTickCount".
std::string Describe(const PeImport& import);

}  // namespace gamecheck
