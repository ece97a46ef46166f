// The game's DC6 cell-file format: frames of palette indexes, rows run-length coded.
// Portable on purpose (no Windows API): the tools and the stand-in's renderer share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace dc6 {

// DC6 itself stores no transparent colour, only transparent runs. In decoded frames those pixels hold
// this index, and when encoding every pixel of this index becomes part of a transparent run. Index 0 is
// black in the game's palettes and never chosen for a visible pixel.
inline constexpr std::uint8_t kTransparentIndex = 0;

// One picture: width x height palette indexes, row-major, top row first. Offsets are the frame header's
// fields, kept as they are; the plug-in's sprites leave them at 0.
struct Frame {
    int width = 0;
    int height = 0;
    int offset_x = 0;
    int offset_y = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Frames of all directions, direction after direction; the plug-in's files have one direction.
struct CellFile {
    int directions = 1;
    std::vector<Frame> frames;
};

// A frame of the given size filled with the transparent index.
Frame blank_frame(int width, int height);

// Raised for every malformed input; what() says what is wrong and where.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Limits the decoder accepts, so that a few bytes of header cannot ask for gigabytes.
inline constexpr int kMaxSide = 4096;
inline constexpr int kMaxFrames = 65536;
inline constexpr std::size_t kMaxTotalPixels = std::size_t{1} << 26;  // all frames together (frames may share bytes)

// Encodes rows bottom-up (flip 0), with the usual header fields and 0xEE terminators.
// Throws FormatError for frames that cannot be stored (size out of range, pixel count wrong).
std::vector<std::uint8_t> encode(const CellFile& file);

// Decodes any version-6 file, flipped frames included. Never reads outside `bytes`.
CellFile decode(std::span<const std::uint8_t> bytes);

}  // namespace dc6
