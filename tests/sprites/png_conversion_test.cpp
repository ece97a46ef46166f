// PNG frames to DC6 and back, through the library and through velmora-png2dc6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dc6.h"
#include "palette.h"
#include "png_io.h"
#include "rgba_image.h"
#include "sheet.h"
#include "sprites_fixture.h"

namespace {

// Frame i of a small set: palette colours, transparent pixels, and alpha on both sides of the limit.
dc6::Image PaintedFrame(int i, int width, int height)
{
    const dc6::Palette& p = dc6::project_palette();
    dc6::Image image = dc6::blank_image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The remainder is 0 to 254, so adding 1 gives an index from 1 to 255 and never the
            // transparent 0. For x = 2, y = 1, i = 1 the sum is 56 and the index 57. Exact palette
            // colours let the round trip be compared without any matching error.
            const dc6::Rgb c = p[1 + (x * 7 + y * 13 + i * 29) % 255];
            // The kind cycles through five values along a row, moves on by two per row and by one
            // per frame. Kinds 0 and 1 have alpha below 128 and must vanish; 2 to 4 must come back
            // opaque, though kind 2 starts at 200.
            const int kind = (x + 2 * y + i) % 5;
            const std::uint8_t alpha = kind == 0 ? 0 : kind == 1 ? 100 : kind == 2 ? 200 : 255;
            image.at(x, y) = {c.r, c.g, c.b, alpha};
        }
    return image;
}

// What a frame looks like after the trip: alpha below 128 transparent black, the rest opaque.
dc6::Image Expected(dc6::Image image)
{
    // An indexed frame keeps no colour under a transparent pixel, so the expected pixel is all
    // zero there instead of the painted colour with alpha 0.
    for (dc6::Rgba& px : image.pixels) px = px.a < dc6::kOpaqueAlpha ? dc6::Rgba{} : dc6::Rgba{px.r, px.g, px.b, 255};
    return image;
}

void ExpectSameImage(const dc6::Image& want, const dc6::Image& got, const std::string& what)
{
    // The sizes come first because the loops index both images by the wanted size. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(want.width, got.width) << what;
    ASSERT_EQ(want.height, got.height) << what;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (!(want.at(x, y) == got.at(x, y))) {
                // Stopping at the first difference keeps one bad frame from filling the log with a
                // failure per pixel.
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " differs";
                return;
            }
}

}  // namespace

TEST(PngConversion, SheetToDc6AndBackInTheLibrary)
{
    std::vector<dc6::Image> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(PaintedFrame(i, 13, 7));
    // Five 13x7 frames in two columns need three rows, hence a sheet of 26x21 whose sixth cell is
    // left over.
    const dc6::Image sheet = sprites::decode_png(sprites::encode_png(sprites::join_sheet(frames, 2)));
    EXPECT_EQ(sheet.width, 26);
    EXPECT_EQ(sheet.height, 21);

    dc6::CellFile file;
    // The count of 5 is passed along with the columns because the sheet's size alone would allow
    // six frames.
    for (const dc6::Image& f : sprites::split_sheet(sheet, 5, 2)) file.frames.push_back(dc6::to_frame(f, dc6::project_palette()));
    const dc6::CellFile back = dc6::decode(dc6::encode(file));
    ASSERT_EQ(back.frames.size(), 5u);
    for (int i = 0; i < 5; ++i)
        ExpectSameImage(Expected(frames[i]), dc6::to_image(back.frames[i], dc6::project_palette()),
                        "frame " + std::to_string(i));

    EXPECT_THROW(sprites::split_sheet(sheet, 4, 0), std::runtime_error);  // 26 wide: not 4 equal cells
    // Empty input has to be reported by an exception, not as an empty image.
    EXPECT_THROW(sprites::decode_png({}), std::runtime_error);
}

TEST(PngConversion, ToolRoundTripsASheetAndAListOfFrames)
{
    const auto dir = ScratchFolder();
    std::vector<dc6::Image> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(PaintedFrame(i, 11, 6));
    WriteBytes(dir / "sheet.png", sprites::encode_png(sprites::join_sheet(frames, 0)));
    for (int i = 0; i < 3; ++i) WriteBytes(dir / ("f" + std::to_string(i) + ".png"), sprites::encode_png(frames[i]));

    ProcessResult r = RunTool("velmora-png2dc6", {"--frames", "3", "-o", "sheet.dc6", "sheet.png"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = RunTool("velmora-png2dc6", {"--out=list.dc6", "f0.png", "f1.png", "f2.png"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Both routes must write the same bytes, so the trip back to PNG below needs to be made for
    // only one of the two files.
    EXPECT_EQ(ReadBytes(dir / "sheet.dc6"), ReadBytes(dir / "list.dc6"));

    r = RunTool("velmora-png2dc6", {"--to-png", "--columns", "2", "-o", "back.png", "sheet.dc6"}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const dc6::Image back = sprites::decode_png(ReadBytes(dir / "back.png"));
    // Asking for four cells rather than three also brings back the unused one, which must equal a
    // blank image.
    const std::vector<dc6::Image> cells = sprites::split_sheet(back, 4, 2);  // 3 frames in a 2x2 grid
    for (int i = 0; i < 3; ++i) ExpectSameImage(Expected(frames[i]), cells[i], "frame " + std::to_string(i));
    ExpectSameImage(dc6::blank_image(11, 6), cells[3], "unused cell");
}

// Bad command lines exit 2, bad files exit 1; either way the output file keeps what it had.
TEST(PngConversion, ToolErrorsKeepTheOutputFile)
{
    const auto dir = ScratchFolder();
    WriteBytes(dir / "frame.png", sprites::encode_png(PaintedFrame(0, 13, 7)));
    WriteBytes(dir / "not.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // The row data opens with a run of three pixels in a frame two wide, which gives the
    // "overflows width" error expected below.
    WriteBytes(dir / "bad.dc6", OneFrameFile(2, 1, 0, {3, 1, 2, 3, 0x80}));
    WriteBytes(dir / "short.pal", std::vector<std::uint8_t>(767));
    const std::vector<std::uint8_t> kept = {'k', 'e', 'p', 't'};

    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* says;
    };
    // With no arguments both names are missing, and the output is the one reported. The case of
    // --to-png with --frames names a broken DC6 file, yet expects 2 and not 1: the command line is
    // judged before the file's contents.
    const Case cases[] = {
        {{}, 2, "no output"},
        {{"-o", "out.file"}, 2, "no input"},
        {{"--bogus", "-o", "out.file", "frame.png"}, 2, "unknown option --bogus"},
        {{"--frames", "0", "-o", "out.file", "frame.png"}, 2, "--frames"},
        {{"--to-png", "--frames", "2", "-o", "out.file", "bad.dc6"}, 2, "--frames"},
        {{"--palette-order", "grb", "-o", "out.file", "frame.png"}, 2, "bgr or rgb"},
        {{"-o"}, 2, "needs a value"},
        {{"-o", "out.file", "missing.png"}, 1, "missing.png"},
        {{"-o", "out.file", "not.png"}, 1, "not.png: PNG"},
        {{"--frames", "4", "-o", "out.file", "frame.png"}, 1, "does not divide"},
        {{"--to-png", "-o", "out.file", "bad.dc6"}, 1, "overflows width"},
        {{"--palette", "short.pal", "-o", "out.file", "frame.png"}, 1, "767 bytes"},
    };
    for (const Case& c : cases) {
        // The file is written again for each case, so a run that spoils it fails its own case and
        // not the ones after it.
        WriteBytes(dir / "out.file", kept);
        const ProcessResult r = RunTool("velmora-png2dc6", c.args, dir);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.exitCode, c.exit_code) << line << "\n" << r.output;
        // The text is searched for as a part of the output, so the rest of the message may change
        // freely.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << line << "\n" << r.output;
        EXPECT_EQ(ReadBytes(dir / "out.file"), kept) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.file.part"));
}
