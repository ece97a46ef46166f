// velmora-sprites: writes the plug-in's six sprite files, drawn by the project, into a folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "sprite_set.h"
#include "tool_errors.h"
#include "tool_options.h"

namespace {

// The file list, frame counts, defaults and exit codes are written out by hand here, so a change
// to the art, to the defaults in run or to the kExit constants needs the same change in this text.
constexpr const char* kHelp =
    "Usage: velmora-sprites [--palette FILE] [--palette-order bgr|rgb] [--out DIR]\n"
    "\n"
    "Writes the plug-in's six sprite files (DC6, drawn by this tool) under DIR:\n"
    "  Sources/WR_PATH/StashBtns.dc6          12 frames, stash page buttons\n"
    "  Sources/WR_PATH/Orb/ManaOrb.dc6        68 frames, mana globe\n"
    "  Sources/WR_PATH/Orb/800ctrlpnl7.dc6     6 frames, panel pieces behind the globes\n"
    "  Sources/WR_PATH/Orb/overlap.dc6         2 frames, pieces over the panel\n"
    "  Sources/WR_PATH/Orb/LifeOrb.dc6        68 frames, life globe\n"
    "  Sources/WR_PATH/Orb/LifeOrbPoi.dc6     68 frames, life globe while poisoned\n"
    "\n"
    "  --palette FILE        match colours to this 768-byte palette (your game's pal.dat);\n"
    "                        without it the project's own palette is used\n"
    "  --palette-order ORD   byte order of the palette entries: bgr (default, as the game's\n"
    "                        pal.dat) or rgb (as .act files from paint programs)\n"
    "  --out DIR             folder to write into (default: the current folder); for the game\n"
    "                        this is the Diablo II folder\n"
    "  --help                this text\n"
    "\n"
    "Exit codes: 0 written, 1 bad input (palette unreadable or not 768 bytes, folder not\n"
    "writable), 2 wrong command line.\n";

// Reads the whole command line before loading the palette or writing, so a wrong option leaves the
// disk untouched. Failures leave as exceptions, which RunTool turns into exit codes.
int run(int argc, char** argv)
{
    sprites::ArgReader args = sprites::make_reader(argc, argv);
    std::optional<std::string> palette_path;
    dc6::ByteOrder order = dc6::ByteOrder::bgr;
    std::filesystem::path out = ".";
    // Every pass consumes an argument, returns or throws, so the loop ends. A repeated option
    // overwrites its earlier value.
    while (!args.done()) {
        // Help acts when it is reached: a bad argument before it still fails, and arguments after
        // it are not looked at.
        if (args.take_flag("--help") || args.take_flag("-h")) {
            std::fputs(kHelp, stdout);
            return sprites::kExitOk;
        }
        // An empty result means no match and leaves the argument for the next test. `--palette`
        // does not swallow `--palette-order`, because take_value accepts only the exact name or
        // the name followed by '='.
        if (auto v = args.take_value("--palette")) {
            palette_path = *v;
        } else if (auto o = args.take_value("--palette-order")) {
            order = sprites::parse_byte_order(*o);
        } else if (auto d = args.take_value("--out")) {
            out = *d;
        } else {
            // Unknown options already throw inside take_positional; what comes back is a plain
            // word or a lone "-", refused here.
            const std::string arg = args.take_positional();
            throw sprites::UsageError("unexpected argument '" + arg + "'");
        }
    }
    const dc6::Palette palette = sprites::load_palette(palette_path, order);
    // write_sprite_set returns after the last file, so nothing is printed if any write throws.
    for (const sprites::WrittenSprite& w : sprites::write_sprite_set(out, palette))
        std::printf("%s: %zu frames, %zu bytes\n", std::filesystem::path(w.path).make_preferred().string().c_str(),
                    w.frames, w.bytes);
    return sprites::kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    return sprites::RunTool("velmora-sprites", run, argc, argv);
}
