// velmora-png2dc6: PNG frames to one DC6 file, and a DC6 file back to a PNG sheet for checking.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "dc6.h"
#include "files.h"
#include "png_io.h"
#include "sheet.h"
#include "tool_errors.h"
#include "tool_options.h"

namespace {

// The frame side limit and palette size are spelled out in this text, so they need changing
// together with dc6::kMaxSide and dc6::kPaletteFileSize.
constexpr const char* kHelp =
    "Usage:\n"
    "  velmora-png2dc6 [options] -o OUT.dc6 FRAME.png [FRAME.png ...]\n"
    "  velmora-png2dc6 [options] --frames N [--columns C] -o OUT.dc6 SHEET.png\n"
    "  velmora-png2dc6 --to-png [options] [--columns C] -o OUT.png IN.dc6\n"
    "\n"
    "The first form makes one frame of each PNG, in the order given. The second cuts one sheet\n"
    "into N equal cells, C per row (default: all in one row), left to right, top to bottom.\n"
    "Pixels with alpha below 128 become transparent; the others take the nearest palette colour\n"
    "(never index 0, which stays for transparency). --to-png decodes a DC6 file into a sheet of\n"
    "its frames, each in a cell of the largest frame's size, sitting on the cell's bottom line.\n"
    "\n"
    "  --palette FILE        a 768-byte palette (your game's pal.dat); default: the project's own\n"
    "  --palette-order ORD   bgr (default, as the game's pal.dat) or rgb (as .act files)\n"
    "  -o, --out FILE        the file to write; it is replaced only once the whole result is ready\n"
    "  --frames N            the input is one sheet of N frames\n"
    "  --columns C           cells per row of the sheet\n"
    "  --to-png              DC6 to PNG instead\n"
    "  --help                this text\n"
    "\n"
    "Exit codes: 0 written, 1 bad input (unreadable or malformed file, sheet that does not\n"
    "divide, frame larger than 4096 pixels), 2 wrong command line.\n";

// The command line after parsing. A set frames value selects sheet cutting, and columns 0 means
// the option was not given, which works because parse asks for a minimum of 1.
struct Request {
    std::optional<std::string> palette_path;
    dc6::ByteOrder order = dc6::ByteOrder::bgr;
    std::optional<std::string> out;
    std::optional<int> frames;
    int columns = 0;
    bool to_png = false;
    std::vector<std::string> inputs;
};

// Prefixes errors of one input file with its name.
template <typename Step>
auto for_file(const std::string& path, Step step)
{
    // Both error types leave as InputError, so callers see one kind of failure for a bad file.
    // Other exceptions pass through unchanged.
    try {
        return step();
    } catch (const sprites::InputError& e) {
        throw sprites::InputError(path + ": " + e.what());
    } catch (const dc6::FormatError& e) {
        throw sprites::InputError(path + ": " + e.what());
    }
}

// Reads the arguments in one pass and checks combinations afterwards. When help is set, the
// returned request is incomplete and must not be used.
Request parse(int argc, char** argv, bool& help)
{
    sprites::ArgReader args = sprites::make_reader(argc, argv);
    Request r;
    while (!args.done()) {
        if (args.take_flag("--help") || args.take_flag("-h")) {
            // Returns before the checks below, so help works without an output or input file.
            help = true;
            return r;
        }
        if (args.take_flag("--to-png")) {
            // Each name declared in a condition stays in scope for the rest of the chain, which is
            // why the branches use different ones.
            r.to_png = true;
        } else if (auto p = args.take_value("--palette")) {
            r.palette_path = *p;
        } else if (auto o = args.take_value("--palette-order")) {
            r.order = sprites::parse_byte_order(*o);
        } else if (auto out = args.take_value("--out", "-o")) {
            r.out = *out;
        } else if (auto n = args.take_value("--frames")) {
            r.frames = sprites::parse_count("--frames", *n, 1, dc6::kMaxFrames);
        } else if (auto c = args.take_value("--columns")) {
            r.columns = sprites::parse_count("--columns", *c, 1, dc6::kMaxFrames);
        } else {
            // Tried last, once every known option has been ruled out.
            r.inputs.push_back(args.take_positional());
        }
    }
    // These checks wait for the end of the loop because options may come in any order: --columns
    // may stand before the --frames it depends on.
    if (!r.out) throw sprites::UsageError("no output file given (-o FILE)");
    if (r.inputs.empty()) throw sprites::UsageError("no input file given");
    if (r.to_png && r.frames) throw sprites::UsageError("--frames does not go with --to-png");
    if ((r.to_png || r.frames) && r.inputs.size() != 1)
        throw sprites::UsageError(r.to_png ? "--to-png takes one DC6 file" : "--frames takes one sheet");
    if (r.columns && !r.to_png && !r.frames) throw sprites::UsageError("--columns goes with --frames or --to-png");
    return r;
}

// Both directions build the complete result in memory before calling write_file, so a bad input
// throws while an existing output is still untouched.
int run(int argc, char** argv)
{
    bool help = false;
    const Request r = parse(argc, argv, help);
    if (help) {
        std::fputs(kHelp, stdout);
        return sprites::kExitOk;
    }
    // Needed in both directions: to_image looks colours up by index, and to_frame finds indexes
    // for colours.
    const dc6::Palette palette = sprites::load_palette(r.palette_path, r.order);

    if (r.to_png) {
        // parse has made sure that --to-png comes with exactly one input.
        const std::string& in = r.inputs.front();
        // Decoding runs inside the wrapper so that a format error names the DC6 file.
        const dc6::CellFile file = for_file(in, [&] { return dc6::decode(sprites::read_file(in)); });
        std::vector<dc6::Image> frames;
        for (const dc6::Frame& f : file.frames) frames.push_back(dc6::to_image(f, palette));
        sprites::write_file(*r.out, sprites::encode_png(sprites::join_sheet(frames, r.columns)));
        std::printf("%s: %zu frames from %s\n", r.out->c_str(), frames.size(), in.c_str());
        return sprites::kExitOk;
    }

    std::vector<dc6::Image> images;
    for (const std::string& in : r.inputs) {
        dc6::Image png = for_file(in, [&] { return sprites::decode_png(sprites::read_file(in)); });
        if (r.frames) {
            // Assigning replaces nothing of value, since parse allows a single input with
            // --frames. Columns may be 0 here, which stands for one row.
            images = for_file(in, [&] { return sprites::split_sheet(png, *r.frames, r.columns); });
        } else {
            images.push_back(std::move(png));
        }
    }
    dc6::CellFile file;
    // Frames keep the order of the inputs or cells, and the cell file keeps its default of one
    // direction.
    for (const dc6::Image& image : images) file.frames.push_back(dc6::to_frame(image, palette));
    // Throws for a frame that cannot be stored, which is why it comes before the write.
    const std::vector<std::uint8_t> bytes = dc6::encode(file);
    sprites::write_file(*r.out, bytes);
    std::printf("%s: %zu frames, %zu bytes\n", r.out->c_str(), file.frames.size(), bytes.size());
    return sprites::kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    // run returns a code only on success and reports every problem by throwing, so it is handed
    // over as a function instead of being called here.
    return sprites::RunTool("velmora-png2dc6", run, argc, argv);
}
