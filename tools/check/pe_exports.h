#pragma once
// The export directory of a PE image: which ordinals it exports, where, and under which names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pe_image.h"

namespace gamecheck {

struct PeExportName {
    std::string name;
    std::uint32_t ordinal = 0;
};

struct PeExports {
    std::string moduleName;               // the name the module gives itself
    std::uint32_t base = 0;               // the ordinal of the first address table entry
    std::vector<std::uint32_t> addresses; // RVA by ordinal - base; 0 for an ordinal that is not exported
    std::vector<PeExportName> names;
    PeDataDirectory directory;            // an address inside it is a forwarder text, not code
};

// The image's exports; empty when it has no export directory. A malformed directory is a PeFormatError.
PeExports ReadExports(const PeImage& image);

// The RVA that an ordinal is exported at; none when the image does not export it.
std::optional<std::uint32_t> ExportedAt(const PeExports& exports, std::uint32_t ordinal);
// The ordinal exported under a name; none when no export has it.
std::optional<std::uint32_t> OrdinalOfName(const PeExports& exports, std::string_view name);

}  // namespace gamecheck
