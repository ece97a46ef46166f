#pragma once
// The file version of a PE image, from the fixed file information (VS_FIXEDFILEINFO) of its version
// resource, as Windows' version functions give it to the plug-in.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pe_image.h"

namespace gamecheck {

struct FileVersion {
    std::array<std::uint16_t, 4> parts{};  // "1.0.13.60" is {1, 0, 13, 60}

    std::string text() const;
};

// Where the fixed file information lies (its RVA); none when the image has no version resource or the
// resource holds none. A malformed resource directory or version block is a PeFormatError.
std::optional<std::uint32_t> FindFixedFileInfo(const PeImage& image);

// The file version, from the fixed file information; none when there is none.
std::optional<FileVersion> ReadFileVersion(const PeImage& image);

}  // namespace gamecheck
