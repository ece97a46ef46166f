/*
 * Writes sprite frames to the DC6 format and reads them back. Both directions work through a table
 * of frame offsets, each leading to a frame header and its rows, which are stored as runs of clear
 * or solid pixels. encode checks every frame before it writes a byte and fills in offsets and
 * lengths once they are known. decode checks each size and offset before using it, and failures on
 * either side are thrown as FormatError.
 */
#include "dc6.h"

#include <cstddef>
#include <string>

namespace dc6 {
namespace {

constexpr std::uint32_t kVersion = 6;
constexpr std::size_t kFileHeaderSize = 24;
constexpr std::size_t kFrameHeaderSize = 32;
constexpr std::uint8_t kTerminator = 0xEE;
constexpr std::size_t kFrameTerminatorSize = 3;
// Alone this byte ends a row; with a count in its lower seven bits it is a run of clear pixels. A
// solid run has the bit unset, which limits both kinds to 127 pixels.
constexpr std::uint8_t kEndOfRow = 0x80;
constexpr int kMaxRun = 0x7F;

// Appends the value with its lowest byte first, whatever the machine's own order: 6 becomes 06 00
// 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes that must already exist; it fills in fields whose value was not known when
// their place was written.
void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Does no bounds check, so callers first make sure that four bytes remain. The casts come before
// the shifts because a byte would otherwise be widened to a signed int, and << 24 could reach its
// sign bit.
std::uint32_t get32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::int32_t get_signed32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int32_t>(get32(bytes, at));
}

[[noreturn]] void fail(const std::string& what) { throw FormatError("DC6: " + what); }

[[noreturn]] void fail_frame(std::size_t index, const std::string& what)
{
    fail("frame " + std::to_string(index) + ": " + what);
}

// The pixel count must match the size exactly, because encode_row reads by column and row and
// relies on each one being there.
void check_storable(const Frame& f, std::size_t index)
{
    if (f.width < 0 || f.height < 0 || f.width > kMaxSide || f.height > kMaxSide)
        fail_frame(index, "size " + std::to_string(f.width) + "x" + std::to_string(f.height) +
                              " outside 0.." + std::to_string(kMaxSide));
    if (f.pixels.size() != static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height))
        fail_frame(index, "holds " + std::to_string(f.pixels.size()) + " pixels, its size needs " +
                              std::to_string(f.width * f.height));
}

// Writes one row as alternating clear and solid runs, closed by the end-of-row byte. A wholly
// clear row is that single byte.
void encode_row(const Frame& f, int y, std::vector<std::uint8_t>& out)
{
    int x = 0;
    while (x < f.width) {
        int clear = 0;
        while (x + clear < f.width && f.at(x + clear, y) == kTransparentIndex) ++clear;
        if (x + clear == f.width) break;  // the end-of-row byte covers trailing transparency
        x += clear;
        // A long gap is split into full runs and a rest: 300 clear pixels give FF, FF and AE, that
        // is 127 + 127 + 46.
        for (; clear > 0; clear -= kMaxRun)
            out.push_back(static_cast<std::uint8_t>(kEndOfRow | (clear < kMaxRun ? clear : kMaxRun)));
        int solid = 0;
        while (x + solid < f.width && f.at(x + solid, y) != kTransparentIndex) ++solid;
        // Each piece is its count followed by that many palette indices, so 130 solid pixels are
        // written as 127 and then 3.
        while (solid > 0) {
            const int n = solid < kMaxRun ? solid : kMaxRun;
            out.push_back(static_cast<std::uint8_t>(n));
            for (int i = 0; i < n; ++i) out.push_back(f.at(x + i, y));
            x += n;
            solid -= n;
        }
    }
    out.push_back(kEndOfRow);
}

// Reads the frame whose header starts at `at`. The header's next-block field and the bytes after
// the rows are not read; the length field alone decides where the rows end.
Frame decode_frame(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t index, std::size_t pixels_left)
{
    // Testing `at` first keeps the unsigned subtraction from wrapping.
    if (at > bytes.size() || bytes.size() - at < kFrameHeaderSize)
        fail_frame(index, "header at " + std::to_string(at) + " runs past the end of the file (" +
                              std::to_string(bytes.size()) + " bytes)");
    const std::uint32_t flip = get32(bytes, at);
    const std::int32_t width = get_signed32(bytes, at + 4);
    const std::int32_t height = get_signed32(bytes, at + 8);
    const std::uint32_t length = get32(bytes, at + 28);
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        fail_frame(index, "size " + std::to_string(width) + "x" + std::to_string(height) + " outside 0.." +
                              std::to_string(kMaxSide));
    // Tested before blank_frame allocates, so a header claiming a huge size costs no memory.
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > pixels_left)
        fail_frame(index, "size " + std::to_string(width) + "x" + std::to_string(height) + " takes the file past " +
                              std::to_string(kMaxTotalPixels) + " pixels in all");
    const std::size_t data = at + kFrameHeaderSize;
    // The length is compared with what is left instead of being added to the position, so a large
    // value cannot overflow.
    if (length > bytes.size() - data)
        fail_frame(index, "truncated: " + std::to_string(length) + " bytes of rows, " +
                              std::to_string(bytes.size() - data) + " left in the file");

    Frame f = blank_frame(width, height);
    f.offset_x = get_signed32(bytes, at + 12);
    f.offset_y = get_signed32(bytes, at + 16);

    // Rows go bottom-up unless the frame is flipped; extra end-of-row bytes are harmless, but a run
    // outside the frame is not.
    const int step = flip ? 1 : -1;
    int y = flip ? 0 : height - 1;
    int x = 0;
    // Checks a run before x moves or a pixel is written, so x never exceeds the width. The row is
    // tested here and not at the end-of-row byte, which lets y step outside as long as no run
    // follows.
    const auto place = [&](std::size_t pos, int n, const char* kind) {
        if (y < 0 || y >= height)
            fail_frame(index, std::string(kind) + " run at byte " + std::to_string(pos) + " lies past the last of the " +
                                  std::to_string(height) + " rows");
        if (n > width - x)
            fail_frame(index, std::string(kind) + " run of " + std::to_string(n) + " at x " + std::to_string(x) +
                                  " overflows width " + std::to_string(width) + " (byte " + std::to_string(pos) + ")");
    };
    const std::size_t end = data + length;
    for (std::size_t pos = data; pos < end;) {
        const std::uint8_t b = bytes[pos++];
        // This case must come first: the end-of-row byte also has the clear-run bit set and would
        // otherwise pass as a run of zero pixels, leaving x and y unchanged.
        if (b == kEndOfRow) {
            x = 0;
            y += step;
        } else if (b & kEndOfRow) {
            const int n = b & kMaxRun;
            place(pos - 1, n, "transparent");
            // Clear pixels are just stepped over, since the frame started out filled with the
            // transparent index. Short rows and missing rows stay clear for the same reason.
            x += n;
        } else {
            const int n = b;
            // The count is held against the frame's own data, not the whole file, so a run cannot
            // draw its pixels from the bytes that follow the rows.
            if (static_cast<std::size_t>(n) > end - pos)
                fail_frame(index, "pixel run of " + std::to_string(n) + " at byte " + std::to_string(pos - 1) +
                                      " runs past the frame's " + std::to_string(length) + " bytes");
            place(pos - 1, n, "pixel");
            for (int i = 0; i < n; ++i)
                f.pixels[static_cast<std::size_t>(y) * width + x + i] = bytes[pos + i];
            x += n;
            pos += n;
        }
    }
    return f;
}

}  // namespace

Frame blank_frame(int width, int height)
{
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kTransparentIndex);
    return f;
}

// Frames are kept in one flat list, direction after direction, so their number must divide evenly:
// 12 frames fit 2 directions but not 5. No frames at all is accepted and gives a header with an
// empty table.
std::vector<std::uint8_t> encode(const CellFile& file)
{
    const std::size_t count = file.frames.size();
    if (file.directions < 1 || count % static_cast<std::size_t>(file.directions) != 0)
        fail(std::to_string(count) + " frames cannot be split into " + std::to_string(file.directions) +
             " directions");
    if (count > static_cast<std::size_t>(kMaxFrames))
        fail(std::to_string(count) + " frames, at most " + std::to_string(kMaxFrames));
    for (std::size_t i = 0; i < count; ++i) check_storable(file.frames[i], i);

    std::vector<std::uint8_t> out;
    put32(out, kVersion);
    put32(out, 1);  // flags, as the game's own files have them
    put32(out, 0);  // encoding
    for (int i = 0; i < 4; ++i) out.push_back(kTerminator);
    put32(out, static_cast<std::uint32_t>(file.directions));
    put32(out, static_cast<std::uint32_t>(count / static_cast<std::size_t>(file.directions)));
    // Reserves one offset per frame right after the 24-byte header; the loop fills them in. With
    // 12 frames the table takes 48 bytes and the first frame header starts at 72.
    const std::size_t table = out.size();
    out.resize(table + 4 * count);

    for (std::size_t i = 0; i < count; ++i) {
        const Frame& f = file.frames[i];
        const std::size_t header = out.size();
        set32(out, table + 4 * i, static_cast<std::uint32_t>(header));
        put32(out, 0);  // flip: rows bottom-up
        put32(out, static_cast<std::uint32_t>(f.width));
        put32(out, static_cast<std::uint32_t>(f.height));
        put32(out, static_cast<std::uint32_t>(f.offset_x));
        put32(out, static_cast<std::uint32_t>(f.offset_y));
        put32(out, 0);  // unknown
        put32(out, 0);  // next block, known once the rows are written
        put32(out, 0);  // length, likewise
        const std::size_t data = out.size();
        // The last row is written first, to agree with the flip value of 0 above; decode_frame
        // starts at height - 1 for such a frame.
        for (int y = f.height - 1; y >= 0; --y) encode_row(f, y, out);
        // Measured before the terminator is added, so the length covers the rows alone, while the
        // next-block offset set below points past the terminator.
        const std::size_t length = out.size() - data;
        for (std::size_t t = 0; t < kFrameTerminatorSize; ++t) out.push_back(kTerminator);
        set32(out, header + 24, static_cast<std::uint32_t>(out.size()));
        set32(out, header + 28, static_cast<std::uint32_t>(length));
    }
    return out;
}

// Accepts version 6 only, and takes just the direction and frame counts from the rest of the file
// header.
CellFile decode(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kFileHeaderSize)
        fail("truncated: " + std::to_string(bytes.size()) + " bytes, the header alone needs " +
             std::to_string(kFileHeaderSize));
    const std::uint32_t version = get32(bytes, 0);
    if (version != kVersion) fail("bad version " + std::to_string(version) + " (expected 6)");
    const std::uint32_t directions = get32(bytes, 16);
    const std::uint32_t per_direction = get32(bytes, 20);
    // The product is formed in 64 bits, so two large counts cannot wrap round to a small one and
    // pass. Zero frames per direction is allowed and gives an empty list.
    if (directions < 1 || directions > static_cast<std::uint32_t>(kMaxFrames) ||
        per_direction > static_cast<std::uint32_t>(kMaxFrames) ||
        static_cast<std::uint64_t>(directions) * per_direction > static_cast<std::uint64_t>(kMaxFrames))
        fail("unusable frame count: " + std::to_string(directions) + " directions of " +
             std::to_string(per_direction) + " frames");
    const std::size_t count = static_cast<std::size_t>(directions) * per_direction;
    const std::size_t table_end = kFileHeaderSize + 4 * count;
    if (bytes.size() < table_end)
        fail("truncated: the table of " + std::to_string(count) + " frame pointers needs " +
             std::to_string(table_end) + " bytes, the file has " + std::to_string(bytes.size()));

    CellFile file;
    file.directions = static_cast<int>(directions);
    file.frames.reserve(count);
    std::size_t total_pixels = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t at = get32(bytes, kFileHeaderSize + 4 * i);
        // A frame may not start inside the header or the table. Offsets need not rise and may
        // repeat, as each frame is decoded independently.
        if (at < table_end || at >= bytes.size())
            fail_frame(i, "pointer " + std::to_string(at) + " out of range " + std::to_string(table_end) + ".." +
                              std::to_string(bytes.size() - 1));
        // Each frame gets what earlier ones left of the pixel limit. decode_frame refuses anything
        // larger, so the total cannot pass the limit and the subtraction cannot wrap.
        file.frames.push_back(decode_frame(bytes, at, i, kMaxTotalPixels - total_pixels));
        total_pixels += file.frames.back().pixels.size();
    }
    return file;
}

}  // namespace dc6
