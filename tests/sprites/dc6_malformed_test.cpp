// Malformed DC6 files are refused with a message that says what is wrong; nothing is read out of bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dc6.h"
#include "sprites_fixture.h"

namespace {

// Builds the sound file that the malformed cases start from: three frames 4, 5 and 6 pixels wide,
// each 3 high. Every third pixel, starting with the first, is 0, so the rows mix transparent and
// opaque runs. The offsets patched below depend on there being exactly three frames.
std::vector<std::uint8_t> ValidFile()
{
    dc6::CellFile file;
    for (int i = 0; i < 3; ++i) {
        dc6::Frame f = dc6::blank_frame(4 + i, 3);
        for (std::size_t p = 0; p < f.pixels.size(); ++p) f.pixels[p] = static_cast<std::uint8_t>(p % 3 ? 40 + p : 0);
        file.frames.push_back(f);
    }
    return dc6::encode(file);
}

struct Malformed {
    const char* name;
    // A function, so each file is built only when its case runs.
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* says;  // part of the error message
};

// Overwrites one 32-bit field of the valid file and leaves its length alone, so a refusal can be
// traced to that field.
std::vector<std::uint8_t> Patched(std::size_t at, std::uint32_t value)
{
    std::vector<std::uint8_t> b = ValidFile();
    Put32(b, at, value);
    return b;
}

// This comes to 36. Within the frame header, width is at +4, height at +8 and the number of row
// bytes at +28.
constexpr std::size_t kFirstFrame = 24 + 3 * 4;  // file header, then three frame pointers

const std::vector<Malformed>& Cases()
{
    // In the row bytes, a value below 0x80 says how many pixel bytes follow, 0x80 plus n skips n
    // transparent pixels, and 0x80 alone ends the row. So {0x81, 2, 1, 2, 0x80} skips one pixel
    // and then stores two, three in a width of 2. {5, 1, 2} announces five pixels with two bytes
    // left, and {0x80, 1, 4} ends the only row and then draws in another.
    static const std::vector<Malformed> cases = {
        {"empty file", [] { return std::vector<std::uint8_t>{}; }, "truncated"},
        {"header cut short",
         [] {
             std::vector<std::uint8_t> b = ValidFile();
             // The file header takes 24 bytes, so this is one byte short.
             b.resize(23);
             return b;
         },
         "truncated"},
        {"version 5", [] { return Patched(0, 5); }, "bad version 5"},
        {"no directions", [] { return Patched(16, 0); }, "frame count"},
        {"absurd frame count", [] { return Patched(20, 0x7FFFFFFF); }, "frame count"},
        {"pointer table beyond the end", [] { return Patched(20, 5000); }, "truncated"},
        {"pointer into the header", [] { return Patched(24, 20); }, "out of range"},
        {"pointer past the end", [] { return Patched(28, static_cast<std::uint32_t>(ValidFile().size())); },
         "out of range"},
        {"frame header cut short",
         [] {
             std::vector<std::uint8_t> b = ValidFile();
             // Offset 32 holds the third frame pointer. It now leaves 10 bytes for a frame header
             // that needs 32.
             Put32(b, 32, static_cast<std::uint32_t>(b.size() - 10));
             return b;
         },
         "past the end"},
        {"row bytes past the end", [] { return Patched(kFirstFrame + 28, 100000); }, "truncated"},
        {"negative width", [] { return Patched(kFirstFrame + 4, 0xFFFFFFFF); }, "outside"},
        {"huge height", [] { return Patched(kFirstFrame + 8, 100000); }, "outside"},
        {"frames too large together",
         [] {
             // 8 pointers to one 4096x4096 frame header: each frame fits, all of them do not.
             std::vector<std::uint8_t> b = OneFrameFile(4096, 4096, 0, {});
             // Only the 24-byte file header is kept; the pointer table after it is rebuilt for
             // eight frames.
             std::vector<std::uint8_t> many(b.begin(), b.begin() + 24);
             Put32(many, 20, 8);
             // The table ends at 24 + 8 * 4 = 56, which is where the shared frame header lands.
             for (int i = 0; i < 8; ++i) many.insert(many.end(), {56, 0, 0, 0});
             // Starts at 28 to skip the single pointer of the original file. Together the frames
             // claim 8 * 4096 * 4096 = 134,217,728 pixels.
             many.insert(many.end(), b.begin() + 28, b.end());
             return many;
         },
         "pixels in all"},
        {"pixel run overflows the width", [] { return OneFrameFile(2, 1, 0, {3, 1, 2, 3, 0x80}); }, "overflows width"},
        {"transparent run overflows the width", [] { return OneFrameFile(2, 1, 0, {0x81, 2, 1, 2, 0x80}); },
         "overflows width"},
        {"run in a frame of no width", [] { return OneFrameFile(0, 1, 0, {0x81, 0x80}); }, "overflows width"},
        {"pixel run past the row bytes", [] { return OneFrameFile(8, 1, 0, {5, 1, 2}); }, "runs past"},
        {"pixels below the last row", [] { return OneFrameFile(2, 1, 0, {0x80, 1, 4}); }, "past the last of the 1 rows"},
        {"pixels above the last flipped row", [] { return OneFrameFile(2, 1, 1, {0x80, 1, 4}); }, "past the last of the 1 rows"},
    };
    return cases;
}

}  // namespace

TEST(Dc6Malformed, EachCaseIsRefusedWithItsReason)
{
    // The unpatched file must decode, otherwise the refusals below would prove nothing about the
    // patches.
    ASSERT_NO_THROW(dc6::decode(ValidFile()));
    for (const Malformed& c : Cases()) {
        try {
            dc6::decode(c.bytes());
            // Reached only when decode returns without throwing.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const dc6::FormatError& e) {
            // Looks for a part of the message, so its remaining wording may change without failing
            // the test.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// Cutting the file anywhere before the last frame's terminator bytes loses row bytes or headers.
TEST(Dc6Malformed, EveryTruncationIsRefused)
{
    const std::vector<std::uint8_t> full = ValidFile();
    // The longest cut is four bytes short of the full file, losing the three terminator bytes and
    // the last row byte. Cuts within the terminator alone are not tried. Adding 3 to n, instead of
    // subtracting it from the size, avoids unsigned wraparound.
    for (std::size_t n = 0; n + 3 < full.size(); ++n) {
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(dc6::decode(cut), dc6::FormatError) << n << " of " << full.size() << " bytes";
    }
}

// Frames the format cannot hold are refused when encoding, not written half.
TEST(Dc6Malformed, EncoderRefusesFramesItCannotStore)
{
    dc6::CellFile wrong_count;
    wrong_count.frames.push_back(dc6::blank_frame(3, 3));
    // Leaves 8 pixels for a 3 by 3 frame.
    wrong_count.frames[0].pixels.pop_back();
    EXPECT_THROW(dc6::encode(wrong_count), dc6::FormatError);

    dc6::CellFile too_wide;
    // One pixel over the side limit, with a height of 1 so that the width alone is at fault.
    too_wide.frames.push_back(dc6::blank_frame(dc6::kMaxSide + 1, 1));
    EXPECT_THROW(dc6::encode(too_wide), dc6::FormatError);
}
