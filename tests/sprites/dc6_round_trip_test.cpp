// Encoding then decoding gives back every pixel, for the shapes where run-length coding goes wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dc6.h"
#include "sprites_fixture.h"

namespace {

struct Shape {
    const char* name;
    int width;
    int height;
    // May be null when width or height is 0, because Make then has no pixel to ask for.
    std::function<std::uint8_t(int x, int y)> pixel;  // 0 is transparent
};

const std::vector<Shape>& Shapes()
{
    // A run's length has seven bits, so 127 is the longest run. An opaque row of 300 therefore has
    // to be split, for example into 127 + 127 + 46, while the 254-wide shape holds one transparent
    // and one opaque run of exactly 127. In the second row of the long transparent shape, the
    // pixel at x = 128 leaves 128 transparent pixels before it, one over the limit. The opaque
    // formulas add 1 after the modulo so that they cannot yield 0, which would read as
    // transparent.
    static const std::vector<Shape> shapes = {
        {"empty frame", 0, 0, nullptr},
        {"width without rows", 5, 0, nullptr},
        {"rows without width", 0, 4, nullptr},
        {"single pixel", 1, 1, [](int, int) { return std::uint8_t{3}; }},
        {"all transparent", 7, 4, [](int, int) { return std::uint8_t{0}; }},
        {"a row of only transparent pixels", 5, 3, [](int x, int y) { return std::uint8_t(y == 1 ? 0 : 10 + x); }},
        {"transparent edges", 9, 3, [](int x, int) { return std::uint8_t(x == 0 || x == 8 ? 0 : 200); }},
        {"opaque run longer than the run limit", 300, 2, [](int x, int y) { return std::uint8_t(1 + (x + y) % 255); }},
        {"transparent run longer than the run limit", 300, 2,
         [](int x, int y) { return std::uint8_t(x == 299 || (y == 1 && x == 128) ? 255 : 0); }},
        {"runs of exactly the limit", 254, 1, [](int x, int) { return std::uint8_t(x < 127 ? 0 : 9); }},
        {"odd width checker", 129, 3, [](int x, int y) { return std::uint8_t((x + y) % 2 ? 0 : 1 + x % 255); }},
        {"every index", 255, 1, [](int x, int) { return std::uint8_t(x + 1); }},
    };
    return shapes;
}

dc6::Frame Make(const Shape& s)
{
    dc6::Frame f = dc6::blank_frame(s.width, s.height);
    // Pixels are stored row by row from the top, so (x, y) is at y * width + x. The cast makes the
    // multiplication run in size_t.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) f.pixels[static_cast<std::size_t>(y) * s.width + x] = s.pixel(x, y);
    return f;
}

// Uses EXPECT throughout, so one failing shape reports each field that differs; the name tells
// which shape it was.
void ExpectSameFrame(const dc6::Frame& want, const dc6::Frame& got, const std::string& name)
{
    EXPECT_EQ(want.width, got.width) << name;
    EXPECT_EQ(want.height, got.height) << name;
    EXPECT_EQ(want.offset_x, got.offset_x) << name;
    EXPECT_EQ(want.offset_y, got.offset_y) << name;
    EXPECT_EQ(want.pixels, got.pixels) << name;
}

}  // namespace

TEST(Dc6RoundTrip, EachShapeAloneAndAllInOneFile)
{
    dc6::CellFile all;
    for (const Shape& s : Shapes()) {
        dc6::CellFile one;
        one.frames.push_back(Make(s));
        const dc6::CellFile back = dc6::decode(dc6::encode(one));
        // Stops the test here, since the next line indexes frames[0].
        ASSERT_EQ(back.frames.size(), 1u) << s.name;
        ExpectSameFrame(one.frames[0], back.frames[0], s.name);
        all.frames.push_back(Make(s));
        // A negative x offset checks that the sign survives. The y offset is the frame's position
        // counted from 1, so it differs for each frame and frames that swap places are noticed.
        all.frames.back().offset_x = -3;
        all.frames.back().offset_y = static_cast<int>(all.frames.size());
    }
    const dc6::CellFile back = dc6::decode(dc6::encode(all));
    EXPECT_EQ(back.directions, 1);
    ASSERT_EQ(back.frames.size(), all.frames.size());
    // Frames were added in the order of Shapes(), so the same index finds the name.
    for (std::size_t i = 0; i < all.frames.size(); ++i) ExpectSameFrame(all.frames[i], back.frames[i], Shapes()[i].name);
}

TEST(Dc6RoundTrip, SeveralDirectionsKeepTheirFrameOrder)
{
    dc6::CellFile file;
    file.directions = 2;
    // Six frames make two directions of three. Widths run from 2 to 7 and first pixels from 1 to
    // 6, so a frame in the wrong place fails on both.
    for (int i = 0; i < 6; ++i) {
        file.frames.push_back(dc6::blank_frame(2 + i, 1));
        file.frames.back().pixels[0] = static_cast<std::uint8_t>(i + 1);
    }
    const dc6::CellFile back = dc6::decode(dc6::encode(file));
    EXPECT_EQ(back.directions, 2);
    ASSERT_EQ(back.frames.size(), 6u);
    for (int i = 0; i < 6; ++i) ExpectSameFrame(file.frames[i], back.frames[i], "frame " + std::to_string(i));

    file.frames.pop_back();  // 5 frames do not split into 2 directions
    EXPECT_THROW(dc6::encode(file), dc6::FormatError);
}

// The exact bytes of a small file, as the format lays them out: header with the frame pointer table,
// frame header, rows bottom-up with transparent and pixel runs, three terminator bytes.
TEST(Dc6Layout, SmallFileByteForByte)
{
    dc6::CellFile file;
    dc6::Frame f = dc6::blank_frame(3, 2);
    f.pixels = {5, 0, 7,  // top row
                0, 9, 9};
    f.offset_x = -1;
    f.offset_y = 4;
    file.frames.push_back(f);
    // The frame pointer is 24 + 4 = 28. The two rows take 5 + 6 = 11 bytes, and the next-frame
    // value is 28 + 32 + 11 + 3 = 74, the length of the whole file. The offset -1 is stored as
    // four 0xFF bytes. In the bottom row, 0x81 skips one pixel and 2 announces the two nines.
    const std::vector<std::uint8_t> want = {
        6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 1, 0, 0, 0, 1, 0, 0, 0,  // file header
        28, 0, 0, 0,                                                                           // frame pointer
        0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0,                // flip w h x y
        0, 0, 0, 0, 74, 0, 0, 0, 11, 0, 0, 0,                                                  // unknown next length
        0x81, 2, 9, 9, 0x80,                                                                   // bottom row
        1, 5, 0x81, 1, 7, 0x80,                                                                // top row
        0xEE, 0xEE, 0xEE};
    EXPECT_EQ(dc6::encode(file), want);
}

TEST(Dc6Layout, FlippedFrameRowsRunTopDown)
{
    // The first stored row decodes to 1, 2 and the second to 0, 3. With the flip field at 1 the
    // first stored row is the top one, giving 1, 2, 0, 3.
    const dc6::CellFile file = dc6::decode(OneFrameFile(2, 2, 1, {2, 1, 2, 0x80, 0x81, 1, 3, 0x80}));
    ASSERT_EQ(file.frames.size(), 1u);
    EXPECT_EQ(file.frames[0].pixels, (std::vector<std::uint8_t>{1, 2, 0, 3}));
    // The same row bytes with flip 0 fill the frame from the bottom, so the two rows change
    // places.
    const dc6::CellFile unflipped = dc6::decode(OneFrameFile(2, 2, 0, {2, 1, 2, 0x80, 0x81, 1, 3, 0x80}));
    EXPECT_EQ(unflipped.frames[0].pixels, (std::vector<std::uint8_t>{0, 3, 1, 2}));
}
